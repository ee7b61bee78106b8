# 64-bit arm phones (scripts/setup --cross arm64).
set(VELVETINE_CROSS_TRIPLET aarch64-linux-gnu)
set(VELVETINE_CROSS_PROCESSOR aarch64)
set(VELVETINE_CROSS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
