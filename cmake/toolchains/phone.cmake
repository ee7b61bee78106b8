# The phone library's toolchain, chosen by VELVETINE_PHONE_ABI (arm64-v8a,
# armeabi-v7a or x86_64). With ANDROID_NDK_HOME set it is Android's own (API
# level 24, the C++ runtime linked in); without it, Debian's compiler for the
# same processor, glibc standing in for bionic, so that the library's shape
# (what it needs, what it exports) can be built and checked on any machine.
if(NOT VELVETINE_PHONE_ABI)
  message(FATAL_ERROR "VELVETINE_PHONE_ABI is not set (arm64-v8a, armeabi-v7a or x86_64)")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELVETINE_PHONE_ABI)

if(DEFINED ENV{ANDROID_NDK_HOME} AND NOT "$ENV{ANDROID_NDK_HOME}" STREQUAL "")
  set(ANDROID_ABI ${VELVETINE_PHONE_ABI})
  set(ANDROID_PLATFORM android-24)
  set(ANDROID_STL c++_static)
  include("$ENV{ANDROID_NDK_HOME}/build/cmake/android.toolchain.cmake")
elseif(VELVETINE_PHONE_ABI STREQUAL "arm64-v8a")
  include(${CMAKE_CURRENT_LIST_DIR}/arm64.cmake)
elseif(VELVETINE_PHONE_ABI STREQUAL "armeabi-v7a")
  include(${CMAKE_CURRENT_LIST_DIR}/armhf.cmake)
elseif(VELVETINE_PHONE_ABI STREQUAL "x86_64")
  # This machine's own compiler and libraries.
else()
  message(FATAL_ERROR "no phone toolchain for ABI ${VELVETINE_PHONE_ABI}")
endif()
