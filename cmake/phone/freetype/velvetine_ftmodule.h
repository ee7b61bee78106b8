/* The FreeType modules the phone library keeps: TrueType fonts and
 * collections (every font the game ships), their hinting and the auto-hinter,
 * anti-aliased rendering. Other font formats are left out. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
