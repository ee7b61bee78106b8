# Warnings for the project's own targets only; third-party headers are system includes.
add_library(velvetine_warnings INTERFACE)
target_compile_options(velvetine_warnings INTERFACE -Wall -Wextra)
if(VELVETINE_WERROR)
  target_compile_options(velvetine_warnings INTERFACE -Werror)
endif()
