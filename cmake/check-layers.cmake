# The engine's folders are its pipeline, and its includes say so: a stage
# includes its own headers and those of the stages it builds on, never one
# above it, and a stage's `internal/` headers are its own (and its tests').
# zuk-expand uses the stages' public headers only. Run by ctest as
# `engine_layers` (cmake -P); a break names the file, the include and what
# the file may include.
cmake_minimum_required(VERSION 3.25)

get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(engine ${root}/macros/engine)

# What each folder may include; `.` is the engine's root (the pipeline).
set(may_diagnostics diagnostics)
set(may_tokens tokens diagnostics)
set(may_lex lex tokens diagnostics)
set(may_parse parse tokens diagnostics)
set(may_keys keys parse tokens diagnostics)
set(may_generate generate diagnostics)
set(may_emit emit keys parse tokens diagnostics generate)
set(may_root . emit keys parse tokens diagnostics generate)
set(may_abi abi . emit keys parse tokens diagnostics generate)
set(stages tokens diagnostics lex parse keys generate emit abi)

# The folder of an engine include ("parse/parser.h" -> parse, "pipeline.h"
# -> .), or "" for another library's (the key hash's, the standard's).
function(folder_of include out)
  if(include MATCHES "^([a-z_]+)/")
    set(folder ${CMAKE_MATCH_1})
    if(folder IN_LIST stages)
      set(${out} ${folder} PARENT_SCOPE)
      return()
    endif()
  elseif(EXISTS ${engine}/${include})
    set(${out} . PARENT_SCOPE)
    return()
  endif()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(problems "")
file(GLOB_RECURSE files RELATIVE ${engine} ${engine}/*.h ${engine}/*.cpp)
list(FILTER files EXCLUDE REGEX "^(tests|bench)/")
foreach(file IN LISTS files)
  if(file MATCHES "^([a-z_]+)/")
    set(own ${CMAKE_MATCH_1})
    set(allowed ${may_${own}})
  else()
    set(own .)
    set(allowed ${may_root})
  endif()
  file(STRINGS ${engine}/${file} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*$" "\\1" include "${line}")
    folder_of(${include} folder)
    if(folder STREQUAL "")
      continue()
    endif()
    if(NOT folder IN_LIST allowed)
      list(JOIN allowed ", " may)
      string(APPEND problems "\n  macros/engine/${file} includes \"${include}\", a stage above it (it may include ${may})")
    elseif(include MATCHES "^[a-z_]+/internal/" AND NOT folder STREQUAL own)
      string(APPEND problems "\n  macros/engine/${file} includes \"${include}\", another stage's internal header")
    endif()
  endforeach()
endforeach()

file(GLOB tool_files RELATIVE ${root} ${root}/tools/*.h ${root}/tools/*.cpp)
foreach(file IN LISTS tool_files)
  file(STRINGS ${root}/${file} includes REGEX "^#include \"[a-z_]+/internal/")
  foreach(line IN LISTS includes)
    string(APPEND problems "\n  ${file}: ${line}: the engine's internal headers are its own")
  endforeach()
endforeach()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "Includes that cross the engine's stages the wrong way:${problems}")
endif()
