# The compile cases: each is a target of this project and the diagnostic
# its build must name, "" for one that must build. The first case of each
# kind builds, so that a broken harness cannot pass for a rejection.
#
#   layout_*    layout_check.cpp: a record layout that does not fit its
#               items does not build, and says why.
#   layering_*  layering_check.cpp, planted in a layer on top of records:
#               an include of a layer above does not compile, and a call
#               of a layer above, declared by hand, does not link; the same
#               call from a layer on top of store links.
#   program_*   program_check.cpp: a program that names no platform does
#               not build.
set(compile_cases
  layout_accepted ""
  layout_syntax layout_syntax_error
  layout_kind layout_field_does_not_fit_its_item
  layout_count layout_field_count_differs_from_item_count
  layout_literal_in_input layout_is_not_an_input_layout
  layout_too_long layout_record_is_too_long
  layout_too_many_elements layout_has_too_many_elements
  layering_accepted ""
  layering_call_from_above ""
  layering_upward_include "store/measurement_set\\.h: No such file"
  layering_upward_call "undefined reference to `velkoran::reserve_measurement_set"
  program_accepted ""
  program_without_platform "run_program\\(.*Platform&")
