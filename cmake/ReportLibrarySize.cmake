# Runs after the native library links (cmake -P): strips a copy, as an app
# ships it, and reports its size for the processor. Takes STRIP, LIBRARY,
# PROCESSOR and OUTPUT, the file that keeps "<processor> <bytes>".
get_filename_component(name "${LIBRARY}" NAME)
get_filename_component(folder "${LIBRARY}" DIRECTORY)
set(stripped "${folder}/stripped/${name}")
file(MAKE_DIRECTORY "${folder}/stripped")
execute_process(COMMAND "${STRIP}" --strip-all -o "${stripped}" "${LIBRARY}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not strip ${LIBRARY}")
endif()
file(SIZE "${stripped}" bytes)
math(EXPR kib "(${bytes} + 512) / 1024")
message(STATUS "${name} for ${PROCESSOR}, stripped: ${kib} KiB (${bytes} bytes)")
file(WRITE "${OUTPUT}" "${PROCESSOR} ${bytes}\n")
