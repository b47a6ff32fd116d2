# Formatting and lint checks, run by ctest like every other check.
find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
if(CLANG_FORMAT)
  add_test(NAME clang_format
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/check-format.sh ${CLANG_FORMAT}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
else()
  message(WARNING "clang-format not found (Debian: clang-format); the format check is not run")
endif()

if(ZUK_CARGO_TESTS)
  add_test(NAME rustfmt COMMAND ${CARGO} fmt --all --check WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  add_test(NAME clippy
           COMMAND ${CARGO} clippy --workspace --all-targets --locked -- -D warnings
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(clippy PROPERTIES TIMEOUT 3600 RUN_SERIAL TRUE)
endif()

find_program(CLANG_TIDY NAMES clang-tidy clang-tidy-14)
if(CLANG_TIDY)
  add_test(NAME clang_tidy
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/check-tidy.sh ${CLANG_TIDY} ${CMAKE_BINARY_DIR}
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(clang_tidy PROPERTIES TIMEOUT 1800)
else()
  message(WARNING "clang-tidy not found (Debian: clang-tidy); the lint check is not run")
endif()
