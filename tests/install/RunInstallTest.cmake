# Runs as a script (cmake -P). Every step must succeed; the consumer's output
# must show that both libraries were linked and work.
foreach(var BUILD_DIR CONSUMER_DIR WORK_DIR GENERATOR CXX_COMPILER)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "install test: ${var} is not set")
  endif()
endforeach()
if(NOT BUILD_TYPE)
  set(BUILD_TYPE RelWithDebInfo)
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run_step name)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "install test: ${name} failed (${result}):\n${output}")
  endif()
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

run_step("install" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(expected include/stage/Log.h include/stage/SettingsStore.h include/stage/plugins/PurchasePlugin.h
                 lib/cmake/Velvetine/VelvetineConfig.cmake)
  if(NOT EXISTS "${prefix}/${expected}")
    message(FATAL_ERROR "install test: ${expected} was not installed")
  endif()
endforeach()

set(cross_arguments)
if(TOOLCHAIN_FILE)
  set(cross_arguments "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}" "-DVELVETINE_CROSS_SYSROOT=${CROSS_SYSROOT}")
endif()
run_step("configure the consumer" ${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build"
  -G "${GENERATOR}"
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON
  "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}"
  ${cross_arguments})
run_step("build the consumer" ${CMAKE_COMMAND} --build "${WORK_DIR}/build")
run_step("run the consumer" ${EMULATOR} "${WORK_DIR}/build/velvetine_consumer" "${WORK_DIR}/data")
message(STATUS "${step_output}")
if(NOT step_output MATCHES "consumer: engine ok")
  message(FATAL_ERROR "install test: the consumer did not report a working engine:\n${step_output}")
endif()
