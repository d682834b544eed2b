# The Windows target's third-party libraries as imported targets: zlib from Debian's MinGW
# package, libpng as scripts/build-win32-deps builds it into NETGLANCE_WIN32_DEPS. A missing one
# stops the configuration here, with what to run, rather than at the first #include <png.h>.
set(NETGLANCE_WIN32_DEPS "${CMAKE_SOURCE_DIR}/build/deps/win32" CACHE PATH "Target libraries")

# The toolchain searches the MinGW tree only; the deps prefix is searched as a second such tree.
list(PREPEND CMAKE_FIND_ROOT_PATH "${NETGLANCE_WIN32_DEPS}")
# libz.a, not the import library libz.dll.a: the exe may need no zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

find_package(ZLIB QUIET)
if(NOT TARGET ZLIB::ZLIB)
  message(FATAL_ERROR
    "zlib for the target (libz.a of libz-mingw-w64-dev) is missing: run scripts/bootstrap")
endif()

find_package(PNG QUIET)
if(NOT TARGET PNG::PNG)
  message(FATAL_ERROR
    "libpng for the target is missing in ${NETGLANCE_WIN32_DEPS}: run scripts/bootstrap, then "
    "scripts/build-win32-deps (scripts/build runs the second)")
endif()
# The exe links the read-only libpng of cmake/libpng-read.dfa; a full one left over from an
# older build would link and work, only larger.
file(STRINGS "${PNG_PNG_INCLUDE_DIR}/pnglibconf.h" png_write_supported REGEX "define PNG_WRITE_SUPPORTED")
if(png_write_supported)
  message(FATAL_ERROR
    "libpng in ${NETGLANCE_WIN32_DEPS} was built with its writing side: run scripts/build-win32-deps")
endif()
