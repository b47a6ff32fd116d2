# Every .cpp file of the engine, the generator and zuk-expand is listed once
# in its source list, and every listed file exists: a file the lists miss
# would be compiled by no build (or, worse, by some builds only). Included by
# CMakeLists.txt, so configuring fails at once, and run by ctest as
# `source_lists` (cmake -P).
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

function(zuk_check_sources root)
  # The folders each list covers: every .cpp below them, tests, benchmarks
  # and the tool's fixtures aside.
  set(trees "macros/sources.txt:macros/engine" "tools/sources.txt:tools")

  # Configuring again when a file is added or removed runs the check again.
  set(glob_flags "")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(glob_flags CONFIGURE_DEPENDS)
  endif()

  set(problems "")
  set(listed "")
  foreach(tree IN LISTS trees)
    string(REPLACE ":" ";" parts "${tree}")
    list(POP_FRONT parts list)
    get_filename_component(base ${list} DIRECTORY)
    file(STRINGS ${root}/${list} lines)
    set(library "")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      if(line STREQUAL "" OR line MATCHES "^#")
        continue()
      elseif(line MATCHES "^\\[([A-Za-z0-9_-]+)\\]")
        set(library ${CMAKE_MATCH_1})
        continue()
      endif()
      string(REGEX REPLACE "[ \t].*$" "" path "${line}")
      set(file ${base}/${path})
      if(library STREQUAL "")
        string(APPEND problems "\n  ${list}: ${path} stands before any [library] line")
      elseif(NOT EXISTS ${root}/${file})
        string(APPEND problems "\n  ${file} is listed under [${library}] in ${list} but does not exist: remove it there")
      elseif(file IN_LIST listed)
        string(APPEND problems "\n  ${file} is listed twice in ${list}: keep it under one [library]")
      endif()
      list(APPEND listed ${file})
      # A folder's files go where its other files are.
      get_filename_component(folder ${file} DIRECTORY)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      set(library_of_${key} ${library})
    endforeach()

    foreach(dir IN LISTS parts)
      file(GLOB_RECURSE found RELATIVE ${root} ${glob_flags} ${root}/${dir}/*.cpp)
      # Tests, benchmarks and the tool's fixtures are built on their own.
      list(FILTER found EXCLUDE REGEX "^(tools|macros/engine)/(tests|bench)/")
      foreach(file IN LISTS found)
        if(file IN_LIST listed)
          continue()
        endif()
        get_filename_component(folder ${file} DIRECTORY)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        file(RELATIVE_PATH path ${root}/${base} ${root}/${file})
        if(DEFINED library_of_${key})
          string(APPEND problems "\n  ${file} is in no source list: add the line `${path}` under [${library_of_${key}}] in ${list}")
        else()
          string(APPEND problems "\n  ${file} is in no source list: add the line `${path}` under the [library] it belongs to in ${list}")
        endif()
      endforeach()
    endforeach()
  endforeach()

  if(NOT problems STREQUAL "")
    message(FATAL_ERROR "The source lists and the source files disagree:${problems}")
  endif()
endfunction()

get_filename_component(zuk_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
zuk_check_sources(${zuk_root})
