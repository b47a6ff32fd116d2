# Runs TOOL with ARGS (separated by spaces), and the file STDIN if given as
# its standard input, and compares what it prints, and its exit status, with
# the file EXPECTED (or rewrites that file when ZUK_UPDATE=1 is in the
# environment).
# ZUK_EXPAND in the environment names another build of the tool to check
# (the packaging test's, installed by cargo).
if(DEFINED ENV{ZUK_EXPAND})
  set(TOOL $ENV{ZUK_EXPAND})
endif()
separate_arguments(args UNIX_COMMAND "${ARGS}")
set(stdin /dev/null)
if(STDIN)
  set(stdin ${STDIN})
endif()
execute_process(COMMAND ${TOOL} ${args} INPUT_FILE ${stdin}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(actual "${out}${err}[exit ${status}]\n")
if("$ENV{ZUK_UPDATE}" STREQUAL "1")
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "no expected output ${EXPECTED}; got:\n${actual}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "zuk-expand ${ARGS} printed:\n${actual}\nexpected:\n${expected}")
endif()
