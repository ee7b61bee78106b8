# Read into FreeType's own build (CMAKE_PROJECT_INCLUDE): its module list is
# ours, velvetine_ftmodule.h beside this file.
include_directories(BEFORE ${CMAKE_CURRENT_LIST_DIR})
add_compile_definitions("FT_CONFIG_MODULES_H=<velvetine_ftmodule.h>")
