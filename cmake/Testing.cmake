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
  # Warnings are errors in our code (the presets), not in GoogleTest's: a newer compiler's
  # warning there is not ours to fix.
  set_target_properties(gtest gtest_main gmock gmock_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# netglance_test_lanes(VARIABLE): how many lanes the Windows tests get: NETGLANCE_TEST_LANES, or
# else twice the CPUs this configure may use (nproc, which a taskset confines, as it will the
# tests), at most 20. A row mostly waits for the program's one-second timer, so lanes beyond the
# CPUs pay: on two CPUs beside two busy loops, 2 lanes took 10.5 min, 4 took 6, and at 8 rows
# failed, their looks at a held tick too slow (tests/harness/README.md). With 15 CPUs the suite
# is bound by its longest tests (about a minute each) from about 16 lanes on, while every lane
# more costs half a second of copying at the start and half a gigabyte for the disk to write.
function(netglance_test_lanes variable)
  set(lanes "${NETGLANCE_TEST_LANES}")
  if(lanes STREQUAL "")
    execute_process(COMMAND nproc OUTPUT_VARIABLE cpus OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT cpus MATCHES "^[0-9]+$")
      set(cpus 1)
    endif()
    math(EXPR lanes "2 * ${cpus}")
    if(lanes GREATER 20)
      set(lanes 20)
    endif()
  endif()
  if(NOT lanes MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "NETGLANCE_TEST_LANES is a number of lanes, 1 or more, not '${lanes}'")
  endif()
  set(${variable} ${lanes} PARENT_SCOPE)
endfunction()

if(WIN32)
  # The Windows tests run in one test session, which ctest owns: the fixture "wine_session"
  # (scripts/lib/test-session) starts a private Xvfb, this build's Wine prefix with a warm
  # wineserver and its desktop, and the session's DLLs; the last test stops it all again and puts
  # back whatever the runs changed in the prefix. Every Windows program runs through a wrapper
  # that takes the session's display and prefix (cmake/wine-in-session.in).
  #
  # Beside the prefix the session makes lanes: copies of it, each with an Xvfb, a wineserver and
  # a desktop of its own. A test that replaces the prefix's system DLLs, looks at the screen or
  # uses the notification area asks ctest for a lane (the resource "lane", netglance_test_
  # properties' LANE), so that such tests run side by side and never two in one lane; ctest hands
  # out the lanes of the resource file written here, and the wrapper reads which one a test got.
  set(NETGLANCE_TEST_WINEPREFIX "${CMAKE_SOURCE_DIR}/build/wineprefix" CACHE PATH
    "The Wine prefix of the tests (scripts/run uses it too)")
  set(NETGLANCE_TEST_LANES "" CACHE STRING
    "How many lanes the Windows tests run in side by side; empty: from the number of CPUs")
  set(NETGLANCE_TEST_SESSION "${CMAKE_BINARY_DIR}/test-session.env")
  # Where scripts/lib/test-session makes them: beside the session file, named after it.
  set(NETGLANCE_TEST_LANES_DIR "${CMAKE_BINARY_DIR}/test-session-lanes")
  netglance_test_lanes(netglance_lanes)
  set(lane_list "")
  foreach(lane RANGE 1 ${netglance_lanes})
    math(EXPR id "${lane} - 1")
    list(APPEND lane_list "{\"id\": \"${id}\", \"slots\": 1}")
  endforeach()
  list(JOIN lane_list ", " lane_list)
  # Set here, the variable goes into the build's CTestTestfile.cmake, so that a plain ctest in
  # the build directory hands out the lanes too; the test presets name the file as well.
  set(CTEST_RESOURCE_SPEC_FILE "${CMAKE_BINARY_DIR}/test-lanes.json")
  file(CONFIGURE OUTPUT "${CTEST_RESOURCE_SPEC_FILE}"
    CONTENT "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"lane\": [${lane_list}]}]}\n")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-in-session.in ${CMAKE_BINARY_DIR}/wine-in-session @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-in-session)
  set(netglance_session_command bash ${CMAKE_SOURCE_DIR}/scripts/lib/test-session)
  set(netglance_session_args ${CMAKE_BINARY_DIR} ${NETGLANCE_TEST_WINEPREFIX} ${NETGLANCE_TEST_SESSION})
  add_test(NAME session_start COMMAND ${netglance_session_command} start ${netglance_session_args} ${netglance_lanes})
  # A cold prefix is made here (10 to 60 s), and a cold desktop has taken 30 s to come up.
  set_tests_properties(session_start PROPERTIES FIXTURES_SETUP wine_session TIMEOUT 600)
  add_test(NAME session_stop COMMAND ${netglance_session_command} stop ${netglance_session_args})
  set_tests_properties(session_stop PROPERTIES FIXTURES_CLEANUP wine_session TIMEOUT 120)
endif()

# netglance_test_properties(TEST... [TIMEOUT seconds] [LANE] [SLOW] [COST seconds]): what every
# test gets. Under Windows it needs the test session. LANE: it looks at the screen or the
# notification area, or replaces or relies on the DLLs of the prefix's system directory, so it
# runs in a lane of the session's, alone there (a test without one runs in the session's own
# prefix, beside any other). SLOW: minutes rather than seconds, labelled "slow" so that
# `ctest -LE slow` leaves it out. COST: about how long it takes, so that ctest starts it early,
# before the many short tests, when it has no times of its own yet (ctest records them in
# Testing/Temporary/CTestCostData.txt and goes by those afterwards). Every test has a time-out:
# a hang fails it.
function(netglance_test_properties)
  cmake_parse_arguments(T "LANE;SLOW" "TIMEOUT;COST" "" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(properties TIMEOUT ${T_TIMEOUT})
  if(WIN32)
    list(APPEND properties FIXTURES_REQUIRED wine_session)
    if(T_LANE)
      list(APPEND properties RESOURCE_GROUPS lane:1)
    endif()
  endif()
  if(T_SLOW)
    list(APPEND properties LABELS slow)
  endif()
  if(T_COST)
    list(APPEND properties COST ${T_COST})
  endif()
  set_tests_properties(${T_UNPARSED_ARGUMENTS} PROPERTIES ${properties})
endfunction()

# netglance_add_test(NAME SOURCES... LIBS... [TIMEOUT seconds] [LANE]): one test binary,
# registered with ctest. Under the win32 configuration ctest runs it through Wine. A leak is
# shown in a thousand rounds by counting what the process holds (tests/support/gdi_objects.h),
# not by running it out of handles, so no test binary needs a slow tier of its own.
function(netglance_add_test name)
  cmake_parse_arguments(T "LANE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  # Shared test helpers are included as "support/...".
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set(lane)
  if(T_LANE)
    set(lane LANE)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  netglance_test_properties(${name} TIMEOUT ${T_TIMEOUT} ${lane})
endfunction()
