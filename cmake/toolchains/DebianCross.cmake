# Shared by the cross toolchain files: Debian's cross compilers, the target's
# multiarch libraries (dpkg --add-architecture), qemu-user to run what is built
# (tests, and the tools the build itself runs), and the build's sysroot for the
# packages that cannot be installed beside this machine's (scripts/setup --cross).
# Expects VELVETINE_CROSS_TRIPLET, VELVETINE_CROSS_PROCESSOR, VELVETINE_CROSS_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VELVETINE_CROSS_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${VELVETINE_CROSS_TRIPLET})
set(CMAKE_C_COMPILER ${VELVETINE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VELVETINE_CROSS_TRIPLET}-g++)

find_program(VELVETINE_CROSS_EMULATOR_PATH ${VELVETINE_CROSS_EMULATOR})
if(NOT VELVETINE_CROSS_EMULATOR_PATH)
  message(FATAL_ERROR "${VELVETINE_CROSS_EMULATOR} not found: run scripts/setup --cross <arch>")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${VELVETINE_CROSS_EMULATOR_PATH})

# pkg-config reads only the target's files, then the sysroot's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${VELVETINE_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
if(VELVETINE_CROSS_SYSROOT)
  set(ENV{PKG_CONFIG_PATH} "${VELVETINE_CROSS_SYSROOT}/usr/lib/pkgconfig")
endif()
