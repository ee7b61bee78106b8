include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS velvetine_engine velvetine_game
  EXPORT VelvetineTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/stage DESTINATION include)
foreach(dir IN LISTS VELVETINE_GAME_DIRS)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${dir} DESTINATION include/velvetine
    FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT VelvetineTargets
  NAMESPACE Velvetine::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velvetine)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelvetineConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VelvetineConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velvetine)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VelvetineConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VelvetineConfig.cmake ${PROJECT_BINARY_DIR}/VelvetineConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Velvetine)
