# The checked-in source lists (macros/sources.txt, tools/sources.txt), which
# cargo's build scripts read too, so every build compiles the same files.

# zuk_listed_sources(LIST LIBRARY OUT): the sources LIST names under
# `[LIBRARY]`, as absolute paths, in OUT.
function(zuk_listed_sources list library out)
  get_filename_component(base ${list} DIRECTORY)
  file(STRINGS ${list} lines)
  set(current "")
  set(sources "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    elseif(line MATCHES "^\\[([A-Za-z0-9_-]+)\\]")
      set(current ${CMAKE_MATCH_1})
    elseif(current STREQUAL library)
      string(REGEX REPLACE "[ \t].*$" "" path "${line}")
      list(APPEND sources ${base}/${path})
    endif()
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "${list} lists no sources under [${library}]")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
