# What must not build, and must say why: a record layout that does not fit
# its items, a layer that reaches up (by an include or by a call), a program
# that names no platform. The cases (tests/compile_cases) are a project of
# their own, configured once with this build's compiler, standard and
# flags, so that they are judged as the program's own code is: its compile
# options too, the warnings the program's libraries ask for included.
set(compile_cases_dir ${PROJECT_BINARY_DIR}/compile_cases)
set(compile_cases_options
  -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
  "-DCASE_COMPILE_OPTIONS=$<JOIN:$<TARGET_PROPERTY:velkoran,COMPILE_OPTIONS>, >"
  "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
  "-DCMAKE_SHARED_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS}"
  -DCMAKE_CXX_STANDARD=${CMAKE_CXX_STANDARD}
  -DCMAKE_CXX_STANDARD_REQUIRED=${CMAKE_CXX_STANDARD_REQUIRED}
  -DCMAKE_CXX_EXTENSIONS=${CMAKE_CXX_EXTENSIONS}
  -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR})
if(CMAKE_BUILD_TYPE)
  string(TOUPPER ${CMAKE_BUILD_TYPE} config)
  list(APPEND compile_cases_options -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
       "-DCMAKE_CXX_FLAGS_${config}=${CMAKE_CXX_FLAGS_${config}}")
endif()
add_test(NAME compile_case.configure
  COMMAND ${CMAKE_COMMAND} --fresh
          -S ${PROJECT_SOURCE_DIR}/tests/compile_cases -B ${compile_cases_dir}
          -G ${CMAKE_GENERATOR} -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} ${compile_cases_options})
set_tests_properties(compile_case.configure PROPERTIES FIXTURES_SETUP compile_cases)

include(${PROJECT_SOURCE_DIR}/tests/compile_cases/cases.cmake)
set(kinds_seen)
while(compile_cases)
  list(POP_FRONT compile_cases case diagnosis)
  string(REGEX MATCH "^[a-z]+" kind ${case})
  if(NOT kind IN_LIST kinds_seen)
    if(diagnosis)
      message(FATAL_ERROR "The first compile case of the kind ${kind} must be one that builds")
    endif()
    list(APPEND kinds_seen ${kind})
  endif()
  add_test(NAME compile_case.${case}
    COMMAND ${CMAKE_COMMAND} --build ${compile_cases_dir} --target ${case})
  # One build folder: its builds take turns.
  set_tests_properties(compile_case.${case} PROPERTIES
    FIXTURES_REQUIRED compile_cases RESOURCE_LOCK compile_cases)
  if(diagnosis)
    set_tests_properties(compile_case.${case} PROPERTIES PASS_REGULAR_EXPRESSION ${diagnosis})
  endif()
endwhile()
