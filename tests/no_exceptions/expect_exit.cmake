# Runs a Windows program under Wine and requires its exit code:
#   cmake -DWINE=<wine> -DPROGRAM=<exe> -DARG=<argument> -DEXPECT=<code> -P expect_exit.cmake
# A program that shows a dialog instead of ending would wait for ever: the time limit makes that
# a failure too.
execute_process(COMMAND ${WINE} ${PROGRAM} ${ARG} RESULT_VARIABLE code TIMEOUT 60
  OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT "${code}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "${PROGRAM} ${ARG}: exit code ${code}, expected ${EXPECT}\n${out}")
endif()
message(STATUS "${PROGRAM} ${ARG}: exit code ${code}")
