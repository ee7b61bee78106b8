# 32-bit arm phones, hard-float ABI (scripts/setup --cross armhf): long is
# 32 bits and plain char is unsigned.
set(VELVETINE_CROSS_TRIPLET arm-linux-gnueabihf)
set(VELVETINE_CROSS_PROCESSOR armv7l)
set(VELVETINE_CROSS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
# GCC's notes that arm parameter passing changed in GCC 7.1 concern only
# linking with code built before it.
set(CMAKE_C_FLAGS_INIT -Wno-psabi)
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
