# cmake -P: fails, naming every fault, unless LIBRARY has no text relocations,
# needs only the libraries named in ALLOWED_NEEDS (comma-separated:
# lib<name>.so, with a version suffix where glibc stands in for bionic) and
# exports only ALLOWED_EXPORTS (comma-separated). READELF and NM are the
# target's tools. With GLIBC_LOADER on, glibc's dynamic loader counts as part
# of its libc (glibc keeps the stack guard and the unwinder's object lookup
# there; bionic keeps them in libc and libdl).
cmake_policy(VERSION 3.25)
string(REPLACE "," ";" ALLOWED_NEEDS "${ALLOWED_NEEDS}")
string(REPLACE "," ";" ALLOWED_EXPORTS "${ALLOWED_EXPORTS}")
execute_process(COMMAND "${READELF}" -d "${LIBRARY}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read ${LIBRARY}")
endif()
execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY}")
endif()

set(faults "")
set(needs "")
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]+\\]" needed_lines "${dynamic}")
foreach(line IN LISTS needed_lines)
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" soname "${line}")
  list(APPEND needs "${soname}")
  string(REGEX REPLACE "^lib(.+)\\.so(\\.[0-9]+)*$" "\\1" name "${soname}")
  if(GLIBC_LOADER AND soname MATCHES "^ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+$")
    continue()
  endif()
  if(name STREQUAL soname OR NOT name IN_LIST ALLOWED_NEEDS)
    string(APPEND faults "needs ${soname}, which a phone does not provide\n")
  endif()
endforeach()

# Android refuses to load a library whose code must be patched when loaded.
if(dynamic MATCHES "TEXTREL")
  string(APPEND faults "has text relocations, which Android refuses\n")
endif()

set(exports "")
string(REPLACE "\n" ";" symbol_lines "${symbols}")
foreach(line IN LISTS symbol_lines)
  # "address type name[@version]"; the version definitions (type A) are not code.
  if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^@ ]+)")
    set(type "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    if(NOT type STREQUAL "A")
      list(APPEND exports "${symbol}")
      if(NOT symbol IN_LIST ALLOWED_EXPORTS)
        string(APPEND faults "exports ${symbol}\n")
      endif()
    endif()
  endif()
endforeach()

list(JOIN needs " " needs_text)
list(JOIN exports " " exports_text)
message(STATUS "${LIBRARY}\n  needs: ${needs_text}\n  exports: ${exports_text}")
if(NOT faults STREQUAL "")
  message(FATAL_ERROR "${faults}")
endif()
if(NOT "JNI_OnLoad" IN_LIST exports)
  message(FATAL_ERROR "does not export JNI_OnLoad")
endif()
