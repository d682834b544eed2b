# GoogleTest: Debian's package for the native build, built from /usr/src/googletest for Windows.
if(WIN32)
  set(NETGLANCE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources, built for the target")
  if(NOT EXISTS "${NETGLANCE_GTEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR
      "GoogleTest sources for the target are missing in ${NETGLANCE_GTEST_SOURCE} "
      "(Debian's googletest package): run scripts/bootstrap")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory("${NETGLANCE_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

# netglance_add_test(NAME SOURCES... LIBS...): one test binary, registered with ctest. Under the
# win32 configuration ctest runs it through Wine.
function(netglance_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  # Shared test helpers are included as "support/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
endfunction()
