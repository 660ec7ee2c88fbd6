find_package(GTest REQUIRED)
include(GoogleTest)

# Unit tests live beside the code they test, all in one program: each test
# hands the units the platform it runs on, real files or files in memory.
file(GLOB_RECURSE VELKORAN_UNIT_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*_test.cpp)
add_executable(velkoran_tests ${VELKORAN_UNIT_TESTS})
target_link_libraries(velkoran_tests PRIVATE velkoran_run velkoran_test_support velkoran_warnings
                      GTest::gtest_main)
target_compile_definitions(velkoran_tests PRIVATE VELKORAN_PROGRAM="$<TARGET_FILE:velkoran>"
                           VELKORAN_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
                           VELKORAN_VERSION="${PROJECT_VERSION}")
add_dependencies(velkoran_tests velkoran)
gtest_discover_tests(velkoran_tests DISCOVERY_TIMEOUT 60)

include(${CMAKE_CURRENT_LIST_DIR}/compile_cases.cmake)

# Whole runs: each folder under tests/cases is one case.
file(GLOB VELKORAN_CASES LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/cases/*)
foreach(case_dir IN LISTS VELKORAN_CASES)
  if(IS_DIRECTORY ${case_dir})
    get_filename_component(case ${case_dir} NAME)
    add_test(NAME case.${case}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/run_case.sh $<TARGET_FILE:velkoran> ${case_dir})
    set_tests_properties(case.${case} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
endforeach()

# Two of them again with the case's folder, whose name holds blanks, as the
# program's one argument: a run there and one started there are alike.
foreach(case example bad_numeric_field)
  add_test(NAME case.${case}.as_folder_argument
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/run_case.sh $<TARGET_FILE:velkoran> ${PROJECT_SOURCE_DIR}/tests/cases/${case})
  set_tests_properties(case.${case}.as_folder_argument PROPERTIES ENVIRONMENT CASE_AS_FOLDER=1)
endforeach()

# The example's spectra.svg as a browser and librsvg draw it: the curves
# must be in the pixels. Each skips, and says why, without its renderer.
foreach(renderer chromium rsvg)
  add_test(NAME plot.drawn_by_${renderer}
    COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/plot/render_check.py $<TARGET_FILE:velkoran>
            ${PROJECT_SOURCE_DIR}/examples ${renderer})
  set_tests_properties(plot.drawn_by_${renderer} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
add_test(NAME plot.guide_picture_is_current
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/plot/guide_picture.sh $<TARGET_FILE:velkoran>
          ${PROJECT_SOURCE_DIR}/examples ${PROJECT_SOURCE_DIR}/docs/example_picture.svg)

include(${CMAKE_CURRENT_LIST_DIR}/format_test.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/tidy_test.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/install_tests.cmake)
