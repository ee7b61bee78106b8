# The phone library's dependencies. A phone has none of the desktop's shared
# libraries, so everything but the Android system libraries is linked in
# statically with its symbols hidden. Each piece is either Debian's own static
# library of the target (where it fits as shipped) or built here from Debian's
# source package with only what the phone needs. The source packages are
# downloaded by `scripts/setup --phone <abi>` (nothing is downloaded at build
# time); the builds are cached under this build folder, redone only when a
# version or a setting changes.
#
# Gives the same targets the desktop build finds, so the engine and the game
# link the same way on both.
include(ProcessorCount)

set(VELVETINE_PHONE_SOURCES "${PROJECT_SOURCE_DIR}/build-phone-sources" CACHE PATH
  "Where scripts/setup --phone put the Debian source packages")
set(phone_deps "${PROJECT_BINARY_DIR}/deps")
set(phone_prefix "${phone_deps}/install")
list(PREPEND CMAKE_PREFIX_PATH "${phone_prefix}")
# Android's toolchain searches below its sysroot only; the prefix is a root too.
list(APPEND CMAKE_FIND_ROOT_PATH "${phone_prefix}")
ProcessorCount(phone_jobs)
if(phone_jobs EQUAL 0)
  set(phone_jobs 2)
endif()

# Unpacks source package `package` at `version` (once) and sets `out` to its folder.
function(velvetine_phone_unpack package version out)
  string(REGEX REPLACE "^[0-9]+:" "" file_version "${version}")
  set(dsc "${VELVETINE_PHONE_SOURCES}/${package}_${file_version}.dsc")
  set(folder "${phone_deps}/src/${package}-${file_version}")
  if(NOT EXISTS "${folder}/.unpacked")
    if(NOT EXISTS "${dsc}")
      message(FATAL_ERROR "${dsc} is missing: run scripts/setup --phone <abi> first")
    endif()
    file(REMOVE_RECURSE "${folder}")
    file(MAKE_DIRECTORY "${phone_deps}/src")
    # The checksums in the .dsc are checked; the signature check needs keys
    # this machine may not have, and apt already checked the download.
    execute_process(COMMAND dpkg-source --no-check -x "${dsc}" "${folder}"
      OUTPUT_QUIET RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "could not unpack ${dsc}")
    endif()
    file(TOUCH "${folder}/.unpacked")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Builds and installs a CMake-built source package into the prefix with the
# phone's toolchain, static and position independent, symbols hidden, unless a
# build with the same version and settings is already there. The arguments
# after the version are its CMake settings; C_FLAGS adds compiler flags;
# DEPENDS, last, names the earlier builds it is built against, whose change
# rebuilds it too.
function(velvetine_phone_build name package version)
  cmake_parse_arguments(PARSE_ARGV 3 phone "" "C_FLAGS" "DEPENDS")
  velvetine_phone_unpack(${package} ${version} source)
  set(build_dir "${phone_deps}/build/${name}")
  set(log "${phone_deps}/logs/${name}.log")
  set(arguments
    -G "${CMAKE_GENERATOR}"
    "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}"
    "-DVELVETINE_PHONE_ABI=${VELVETINE_PHONE_ABI}"
    -DCMAKE_BUILD_TYPE=MinSizeRel
    "-DCMAKE_INSTALL_PREFIX=${phone_prefix}"
    "-DCMAKE_PREFIX_PATH=${phone_prefix}"
    "-DCMAKE_FIND_ROOT_PATH=${phone_prefix}"
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DBUILD_SHARED_LIBS=OFF
    "-DCMAKE_C_FLAGS=-fvisibility=hidden -ffunction-sections -fdata-sections ${phone_C_FLAGS}"
    "-DCMAKE_CXX_FLAGS=-fvisibility=hidden -ffunction-sections -fdata-sections ${phone_C_FLAGS}"
    ${phone_UNPARSED_ARGUMENTS})
  set(stamp "${phone_deps}/stamps/${name}")
  set(upstream "")
  foreach(dependency IN LISTS phone_DEPENDS)
    file(READ "${phone_deps}/stamps/${dependency}" built)
    string(APPEND upstream "${built}")
  endforeach()
  string(SHA256 wanted "${version};${arguments};${CMAKE_C_COMPILER};${upstream}")
  if(EXISTS "${stamp}")
    file(READ "${stamp}" built)
    if(built STREQUAL wanted)
      return()
    endif()
  endif()
  message(STATUS "Phone dependency ${name} ${version}: building (log in ${log})")
  file(REMOVE_RECURSE "${build_dir}")
  file(MAKE_DIRECTORY "${phone_deps}/logs" "${phone_deps}/stamps")
  foreach(step configure build install)
    if(step STREQUAL "configure")
      set(command "${CMAKE_COMMAND}" -S "${source}" -B "${build_dir}" ${arguments})
    elseif(step STREQUAL "build")
      set(command "${CMAKE_COMMAND}" --build "${build_dir}" -j ${phone_jobs})
    else()
      set(command "${CMAKE_COMMAND}" --install "${build_dir}")
    endif()
    execute_process(COMMAND ${command} OUTPUT_FILE "${log}.${step}" ERROR_FILE "${log}.${step}"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      file(READ "${log}.${step}" output)
      string(LENGTH "${output}" length)
      if(length GREATER 4000)
        math(EXPR start "${length} - 4000")
        string(SUBSTRING "${output}" ${start} -1 output)
      endif()
      message(FATAL_ERROR "phone dependency ${name}: ${step} failed:\n${output}")
    endif()
  endforeach()
  file(WRITE "${stamp}" "${wanted}")
endfunction()

# SQLite's single-file source (sqlite3.c and sqlite3.h), made once from source
# package `package` at `version` by this machine's compiler and tclsh, as
# SQLite's own build makes it; sets `out` to the folder that holds it.
function(velvetine_phone_sqlite_amalgamation package version out)
  velvetine_phone_unpack(${package} ${version} source)
  set(folder "${phone_deps}/build/${package}-amalgamation")
  set(stamp "${phone_deps}/stamps/${package}-amalgamation")
  if(NOT EXISTS "${stamp}" OR NOT EXISTS "${folder}/sqlite3.c")
    message(STATUS "Phone dependency ${package} ${version}: making its single-file source")
    file(REMOVE_RECURSE "${folder}")
    file(MAKE_DIRECTORY "${folder}" "${phone_deps}/logs" "${phone_deps}/stamps")
    find_program(VELVETINE_TCLSH NAMES tclsh tclsh8.6 REQUIRED)
    set(log "${phone_deps}/logs/${package}-amalgamation.log")
    execute_process(COMMAND env -u CC -u CFLAGS "${source}/configure" --disable-tcl --disable-readline
      WORKING_DIRECTORY "${folder}" OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE result)
    if(result EQUAL 0)
      execute_process(COMMAND make -j ${phone_jobs} sqlite3.c
        WORKING_DIRECTORY "${folder}" OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE result)
    endif()
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "phone dependency ${package}: its single-file source was not made (log in ${log})")
    endif()
    file(WRITE "${stamp}" "${version}")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# A static library Debian ships for the target, as an imported target.
function(velvetine_phone_debian_static target file header)
  find_library(VELVETINE_PHONE_${file} NAMES ${file} NO_CACHE)
  find_path(VELVETINE_PHONE_${file}_INCLUDE NAMES ${header} NO_CACHE)
  if(NOT VELVETINE_PHONE_${file} OR NOT VELVETINE_PHONE_${file}_INCLUDE)
    message(FATAL_ERROR "${file} not found for the phone's processor: run scripts/setup --phone <abi>")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${VELVETINE_PHONE_${file}}"
    INTERFACE_INCLUDE_DIRECTORIES "${VELVETINE_PHONE_${file}_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

include(cmake/phone/PhoneLibraries.cmake)
