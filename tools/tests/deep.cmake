# Runs TOOL over values nested 100 000 levels deep, one recursive form of the
# grammar each, and expects each to stop with the nesting error (exit status
# 1), never a crash. In each form `@` separates what opens a level, the
# innermost value and what closes a level; `%` stands for `;`.
cmake_minimum_required(VERSION 3.25)
set(depth 100000)
set(forms
    "(@1@)"
    "-@1@"
    "{ a::<@{}@> }"
    "{ let Some(x) = y else { @loop {}@ }% 1 }"
    "|x| @1@"
    "|| {@1@}"
    "S { a: @1@ }")
foreach(form IN LISTS forms)
  string(REPLACE "@" ";" parts "${form}")
  list(GET parts 0 open)
  list(GET parts 1 inner)
  list(GET parts 2 close)
  string(REPLACE "%" ";" close "${close}")
  string(REPEAT "${open}" ${depth} opens)
  string(REPEAT "${close}" ${depth} closes)
  set(input ${CMAKE_CURRENT_BINARY_DIR}/deep_input.txt)
  file(WRITE ${input} "\"k\" => ${opens}${inner}${closes}")
  execute_process(COMMAND ${TOOL} zuk_map ${input}
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status)
  string(FIND "${err}" "error: expression nests too deeply" at)
  if(NOT status EQUAL 1 OR NOT at EQUAL 0)
    string(SUBSTRING "${err}" 0 300 err)
    message(FATAL_ERROR "`${form}` nested ${depth} deep: exit ${status}\n${err}")
  endif()
endforeach()
