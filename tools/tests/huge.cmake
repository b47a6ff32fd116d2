# Runs TOOL over invocations whose keys are 10 MB on one line, and expects an
# error or a stop (exit status 1 or 2), never a crash, each reported in a few
# lines: the source line is cut around the key, a note shows a key by its
# start and end.
cmake_minimum_required(VERSION 3.25)
# ZUK_EXPAND in the environment names another build of the tool to check
# (the packaging test's, installed by cargo).
if(DEFINED ENV{ZUK_EXPAND})
  set(TOOL $ENV{ZUK_EXPAND})
endif()
string(REPEAT "a" 10000000 text)
set(cases
    # a duplicated key
    "zuk_set! { \"${text}\", \"${text}\" }"
    # a string that never ends
    "zuk_set! { \"a\", \"${text}"
    # a text and a byte string of the same bytes, named in a note each
    "zuk_set! { \"${text}\", b\"${text}\" }")
set(input ${CMAKE_CURRENT_BINARY_DIR}/huge.rs)
foreach(case ${cases})
  file(WRITE ${input} "${case}\n")
  execute_process(COMMAND ${TOOL} ${input} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE status)
  string(LENGTH "${out}${err}" printed)
  if(NOT (status EQUAL 1 OR status EQUAL 2) OR printed GREATER 2000)
    string(SUBSTRING "${out}${err}" 0 2000 start)
    message(FATAL_ERROR "exit status ${status}, ${printed} bytes printed:\n${start}")
  endif()
endforeach()
