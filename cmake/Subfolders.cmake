# Adds every direct subfolder of `parent` that has a CMakeLists.txt, in name
# order, so a new folder joins the build without editing its parent.
function(velvetine_add_subfolders parent)
  file(GLOB children LIST_DIRECTORIES true ${parent}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
