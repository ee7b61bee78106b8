include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS velvetine_engine velvetine_game
  EXPORT VelvetineTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/stage DESTINATION include)
# The list of game folders is set in src/, a scope this file does not share.
get_directory_property(game_dirs DIRECTORY ${PROJECT_SOURCE_DIR}/src DEFINITION VELVETINE_GAME_DIRS)
if(NOT game_dirs)
  message(FATAL_ERROR "Install.cmake: src/ did not define VELVETINE_GAME_DIRS")
endif()
foreach(dir IN LISTS game_dirs)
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
