# The code follows .clang-format; a change that does not fails here. One
# version is pinned: each version lays some code out a little differently,
# so whichever happened to be on PATH could fail code that another passed.
find_program(VELKORAN_CLANG_FORMAT NAMES clang-format-14)
if(VELKORAN_CLANG_FORMAT)
  file(GLOB_RECURSE VELKORAN_SOURCES CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
       ${PROJECT_SOURCE_DIR}/fuzz/*.cpp ${PROJECT_SOURCE_DIR}/fuzz/*.h
       ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h)
  add_test(NAME format COMMAND ${VELKORAN_CLANG_FORMAT} --dry-run -Werror ${VELKORAN_SOURCES})
else()
  add_test(NAME format COMMAND ${CMAKE_COMMAND} -E echo "SKIP: clang-format-14 was not found")
  set_tests_properties(format PROPERTIES SKIP_REGULAR_EXPRESSION "SKIP:")
endif()
