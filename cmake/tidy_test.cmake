# No mutable variable at namespace scope in the program: the state of a run
# belongs to the objects that a run makes and hands down, so that two runs
# can share a process. clang-tidy's check of global variables over every
# source of src/ (the Windows side aside, which needs that system's
# headers), with the compile commands of this build.
find_program(VELKORAN_CLANG_TIDY NAMES clang-tidy-14)
file(GLOB_RECURSE tidy_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
list(FILTER tidy_sources EXCLUDE REGEX "(_test|_windows)\\.cpp$")
if(VELKORAN_CLANG_TIDY)
  add_test(NAME tidy.global_variables
    COMMAND ${VELKORAN_CLANG_TIDY} -p ${PROJECT_BINARY_DIR} --quiet
            --checks=-*,cppcoreguidelines-avoid-non-const-global-variables --warnings-as-errors=*
            ${tidy_sources})
else()
  add_test(NAME tidy.global_variables COMMAND ${CMAKE_COMMAND} -E echo "SKIP: clang-tidy-14 was not found")
  set_tests_properties(tidy.global_variables PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP:")
endif()
