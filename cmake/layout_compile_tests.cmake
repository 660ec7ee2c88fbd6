# A layout that does not fit its items must not build, and must say why.
# The cases are built as a project of their own (tests/layout_compile),
# configured once with this build's compiler, standard and flags, so that
# they are judged as the program's own layouts are: its compile options
# too, the warnings the program's libraries ask for included.
set(layout_compile_dir ${PROJECT_BINARY_DIR}/layout_compile)
set(layout_compile_options
  -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
  "-DLAYOUT_COMPILE_OPTIONS=$<JOIN:$<TARGET_PROPERTY:velkoran,COMPILE_OPTIONS>, >"
  "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
  -DCMAKE_CXX_STANDARD=${CMAKE_CXX_STANDARD}
  -DCMAKE_CXX_STANDARD_REQUIRED=${CMAKE_CXX_STANDARD_REQUIRED}
  -DCMAKE_CXX_EXTENSIONS=${CMAKE_CXX_EXTENSIONS}
  -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR})
if(CMAKE_BUILD_TYPE)
  string(TOUPPER ${CMAKE_BUILD_TYPE} config)
  list(APPEND layout_compile_options -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
       "-DCMAKE_CXX_FLAGS_${config}=${CMAKE_CXX_FLAGS_${config}}")
endif()
add_test(NAME layout_compile.configure
  COMMAND ${CMAKE_COMMAND} --fresh
          -S ${PROJECT_SOURCE_DIR}/tests/layout_compile -B ${layout_compile_dir}
          -G ${CMAKE_GENERATOR} -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} ${layout_compile_options})
set_tests_properties(layout_compile.configure PROPERTIES FIXTURES_SETUP layout_compile)

include(${PROJECT_SOURCE_DIR}/tests/layout_compile/cases.cmake)
list(GET layout_cases 1 first_diagnosis)
if(first_diagnosis)
  message(FATAL_ERROR "The first layout compile case must be one that builds")
endif()
while(layout_cases)
  list(POP_FRONT layout_cases case diagnosis)
  add_test(NAME layout_compile.${case}
    COMMAND ${CMAKE_COMMAND} --build ${layout_compile_dir} --target layout_case_${case})
  # One build folder: its builds take turns.
  set_tests_properties(layout_compile.${case} PROPERTIES
    FIXTURES_REQUIRED layout_compile RESOURCE_LOCK layout_compile)
  if(diagnosis)
    set_tests_properties(layout_compile.${case} PROPERTIES PASS_REGULAR_EXPRESSION ${diagnosis})
  endif()
endwhile()
