# What the phone library links, piece by piece (versions as scripts/setup pins
# them). The Android system gives libc, libm, libdl, liblog, libz, libEGL and
# libGLESv2; the rest is inside the library.

# Android's log: the NDK's liblog, or here a stand-in of the same name and
# interface that writes to standard error, as glibc stands in for bionic.
if(NOT ANDROID)
  add_subdirectory(${PROJECT_SOURCE_DIR}/hosts/android/standin-liblog ${PROJECT_BINARY_DIR}/standin-liblog)
endif()

find_package(ZLIB REQUIRED)

# SQLite: Debian's static library carries full-text search, R-trees, JSON
# and more, a megabyte of the library the game never calls. It is built here
# from the same source package with the core alone, as Debian configures it
# otherwise (secure delete on), less loadable extensions and what is deprecated.
velvetine_phone_sqlite_amalgamation(sqlite3 3.40.1-2+deb12u2 phone_sqlite)
add_library(velvetine_phone_sqlite STATIC ${phone_sqlite}/sqlite3.c)
target_include_directories(velvetine_phone_sqlite SYSTEM PUBLIC ${phone_sqlite})
target_compile_definitions(velvetine_phone_sqlite PRIVATE SQLITE_THREADSAFE=1 SQLITE_SECURE_DELETE
  SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_DEPRECATED SQLITE_OMIT_SHARED_CACHE SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(velvetine_phone_sqlite PRIVATE -Os)
target_link_libraries(velvetine_phone_sqlite PRIVATE m Threads::Threads)
add_library(SQLite::SQLite3 ALIAS velvetine_phone_sqlite)

# libpng: Debian's static library fits where its compiler leaves it fit for a
# shared library (arm64 and armhf: the code reaches data through the GOT); its
# x86_64 one is not, and Android's toolchain has none. There it is built from
# the same source package.
if(ANDROID OR CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(phone_debian_png_default OFF)
else()
  set(phone_debian_png_default ON)
endif()
option(VELVETINE_PHONE_DEBIAN_PNG "Link Debian's static libpng" ${phone_debian_png_default})
if(VELVETINE_PHONE_DEBIAN_PNG)
  velvetine_phone_debian_static(PNG::PNG libpng16.a png.h ZLIB::ZLIB m)
else()
  velvetine_phone_build(libpng libpng1.6 1.6.39-2+deb12u5
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF -Dld-version-script=OFF)
  set(phone_png_build libpng)
  add_library(PNG::PNG STATIC IMPORTED GLOBAL)
  set_target_properties(PNG::PNG PROPERTIES
    IMPORTED_LOCATION "${phone_prefix}/lib/libpng16.a"
    INTERFACE_INCLUDE_DIRECTORIES "${phone_prefix}/include"
    INTERFACE_LINK_LIBRARIES "ZLIB::ZLIB;m")
endif()
get_target_property(phone_png_library PNG::PNG IMPORTED_LOCATION)
get_target_property(phone_png_include PNG::PNG INTERFACE_INCLUDE_DIRECTORIES)

# HTTPS: curl with mbedTLS (far smaller than OpenSSL), HTTP and HTTPS only,
# certificates from the system's folder of them.
velvetine_phone_build(mbedtls mbedtls 2.28.3-1
  -DENABLE_PROGRAMS=OFF -DENABLE_TESTING=OFF -DMBEDTLS_FATAL_WARNINGS=OFF
  -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON)
if(ANDROID)
  set(phone_ca_path /system/etc/security/cacerts)
else()
  set(phone_ca_path /etc/ssl/certs)
endif()
velvetine_phone_build(curl curl 7.88.1-10+deb12u15
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCURL_DISABLE_INSTALL=OFF
  -DHTTP_ONLY=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_MBEDTLS=ON
  "-DMBEDTLS_INCLUDE_DIRS=${phone_prefix}/include"
  "-DMBEDTLS_LIBRARY=${phone_prefix}/lib/libmbedtls.a"
  "-DMBEDX509_LIBRARY=${phone_prefix}/lib/libmbedx509.a"
  "-DMBEDCRYPTO_LIBRARY=${phone_prefix}/lib/libmbedcrypto.a"
  -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF
  -DCURL_USE_GSSAPI=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF
  -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_NTLM=ON
  -DCURL_CA_BUNDLE=none "-DCURL_CA_PATH=${phone_ca_path}" -DCURL_CA_FALLBACK=OFF
  -DPICKY_COMPILER=OFF
  DEPENDS mbedtls)

# SDL: only what the engine uses off a window: surfaces, the software
# renderer, RWops, timers. No window system, audio, input devices or GL (the
# phone's render host draws with EGL and GLES itself).
if(ANDROID)
  # On Android SDL brings its own JNI_OnLoad for its Java activity, which this
  # library does not use: renamed, it stays a hidden function of its own.
  set(phone_sdl_flags -DJNI_OnLoad=SDL_unused_JNI_OnLoad)
endif()
velvetine_phone_build(sdl2 libsdl2 2.26.5+dfsg-1 C_FLAGS "${phone_sdl_flags}"
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF
  -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
  -DSDL_DUMMYVIDEO=ON -DSDL_OFFSCREEN=OFF -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF
  -DSDL_RPI=OFF -DSDL_VIVANTE=OFF -DSDL_DIRECTFB=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF
  -DSDL_VULKAN=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBUDEV=OFF -DSDL_LIBSAMPLERATE=OFF
  -DSDL_SYSTEM_ICONV=OFF -DSDL_RPATH=OFF)

# SDL_image: PNG alone, through libpng (the game's pictures are PNG files).
velvetine_phone_build(sdl2-image libsdl2-image 2.6.3+dfsg-1
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  "-DPNG_LIBRARY=${phone_png_library}" "-DPNG_PNG_INCLUDE_DIR=${phone_png_include}"
  DEPENDS sdl2 ${phone_png_build})

# FreeType for SDL_ttf: TrueType fonts only (cmake/phone/freetype), no
# compressed fonts, no HarfBuzz (the desktop's SDL_ttf does not shape text
# either).
file(SHA256 ${PROJECT_SOURCE_DIR}/cmake/phone/freetype/velvetine_ftmodule.h phone_ft_modules)
velvetine_phone_build(freetype freetype 2.12.1+dfsg-5+deb12u4
  "-DCMAKE_PROJECT_INCLUDE=${PROJECT_SOURCE_DIR}/cmake/phone/freetype/Modules.cmake"
  "-DVELVETINE_FT_MODULES=${phone_ft_modules}"
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON
  -DFT_DISABLE_BROTLI=ON)
velvetine_phone_build(sdl2-ttf libsdl2-ttf 2.20.1+dfsg-2
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
  DEPENDS sdl2 freetype)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(CURL REQUIRED CONFIG)
foreach(phone_target SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf)
  if(NOT TARGET ${phone_target})
    add_library(${phone_target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${phone_target} PROPERTIES INTERFACE_LINK_LIBRARIES ${phone_target}-static)
  endif()
endforeach()

# RapidJSON is headers alone, from its source package: Android's toolchain
# must not see this machine's /usr/include.
velvetine_phone_unpack(rapidjson 1.1.0+dfsg2-7.1 phone_rapidjson)
add_library(RapidJSON::RapidJSON INTERFACE IMPORTED GLOBAL)
set_target_properties(RapidJSON::RapidJSON PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${phone_rapidjson}/include")

# tinyxml2 and libunibreak are a few plain sources each: built in this tree.
velvetine_phone_unpack(tinyxml2 9.0.0+dfsg-3.1 phone_tinyxml2)
add_library(velvetine_phone_tinyxml2 STATIC ${phone_tinyxml2}/tinyxml2.cpp)
target_include_directories(velvetine_phone_tinyxml2 SYSTEM PUBLIC ${phone_tinyxml2})
add_library(tinyxml2::tinyxml2 ALIAS velvetine_phone_tinyxml2)

# libunibreak is trixie's 6.1 (bookworm's 1.1 source is no longer on the
# mirrors); its line-breaking interface is the same.
velvetine_phone_unpack(libunibreak 6.1-3 phone_unibreak)
file(GLOB phone_unibreak_sources ${phone_unibreak}/src/*.c)
list(FILTER phone_unibreak_sources EXCLUDE REGEX "/tests\\.c$")
add_library(velvetine_phone_unibreak STATIC ${phone_unibreak_sources})
target_include_directories(velvetine_phone_unibreak SYSTEM PUBLIC ${phone_unibreak}/src)
add_library(PkgConfig::UNIBREAK ALIAS velvetine_phone_unibreak)

# The system's EGL and GLES 2.
find_library(VELVETINE_PHONE_EGL EGL REQUIRED)
find_library(VELVETINE_PHONE_GLES GLESv2 REQUIRED)
find_path(VELVETINE_PHONE_GLES_INCLUDE GLES2/gl2.h REQUIRED)
add_library(PkgConfig::GLES INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::GLES PROPERTIES
  INTERFACE_LINK_LIBRARIES "${VELVETINE_PHONE_EGL};${VELVETINE_PHONE_GLES}"
  INTERFACE_INCLUDE_DIRECTORIES "${VELVETINE_PHONE_GLES_INCLUDE}")
