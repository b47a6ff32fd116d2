# Runs TOOL over values nested 100 000 levels deep, one recursive form of the
# grammar each, and expects each to stop with the nesting error (exit status
# 1), never a crash. A form is five parts separated by `@`: what stands
# before the nesting, what opens a level, the innermost value, what closes a
# level, and what stands after; `%` stands for `;`, `«` and `»` for `[`
# and `]` (which a CMake list does not split inside).
cmake_minimum_required(VERSION 3.25)
# ZUK_EXPAND in the environment names another build of the tool to check
# (the packaging test's, installed by cargo).
if(DEFINED ENV{ZUK_EXPAND})
  set(TOOL $ENV{ZUK_EXPAND})
endif()
set(depth 100000)
set(forms
    # expressions
    "@(@1@)@"
    "@-@1@@"
    "@f(@1@)@"
    "@S { a: @1@ }@"
    # blocks and statements
    "@{@1@}@"
    "{ @let Some(x) = y else { @loop {}@ }%@ 1 }"
    "{ @fn f() { @@}@ 1 }"
    # generic arguments
    "@{ a::<@{}@> }@"
    "{ let x: @V<@u8@>@% 1 }"
    # patterns and types
    "{ let @(@x@)@ = 1% 1 }"
    "{ let x: @&@u8@@% 1 }"
    # attributes
    "@#«a = @x@» x@"
    # closures
    "@|x| @1@@"
    "@|| {@1@}@")
foreach(form IN LISTS forms)
  string(REPLACE "@" ";" parts "${form}")
  list(GET parts 0 before)
  list(GET parts 1 open)
  list(GET parts 2 inner)
  list(GET parts 3 close)
  list(GET parts 4 after)
  foreach(name before open inner close after)
    string(REPLACE "%" ";" ${name} "${${name}}")
    string(REPLACE "«" "[" ${name} "${${name}}")
    string(REPLACE "»" "]" ${name} "${${name}}")
  endforeach()
  string(REPEAT "${open}" ${depth} opens)
  string(REPEAT "${close}" ${depth} closes)
  set(input ${CMAKE_CURRENT_BINARY_DIR}/deep_input.txt)
  file(WRITE ${input} "\"k\" => ${before}${opens}${inner}${closes}${after}")
  execute_process(COMMAND ${TOOL} zuk_map ${input}
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status)
  string(FIND "${err}" "error: expression nests too deeply" at)
  if(NOT status EQUAL 1 OR NOT at EQUAL 0)
    string(SUBSTRING "${err}" 0 300 err)
    message(FATAL_ERROR "`${form}` nested ${depth} deep: exit ${status}\n${err}")
  endif()
endforeach()
