# The compile cases: each is a target of this project and the diagnostic
# its build must name, "" for one that must build. The first case of each
# kind builds, so that a broken harness cannot pass for a rejection.
#
#   layout_*    layout_check.cpp: a record layout that does not fit its
#               items does not build, and says why.
#   layering_*  layering_check.cpp, planted in a layer on top of units,
#               layout or os (the second word): an include of a layer above,
#               by its name or by a relative path, does not compile, and a
#               call of a layer above, declared by hand, does not link; the
#               same call from a layer on top of store links.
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
  layering_units_accepted ""
  layering_store_call_from_above ""
  layering_units_upward_include "store/measurement_set\\.h: No such file"
  layering_units_upward_call "undefined reference to `velkoran::reserve_measurement_set"
  layering_units_relative_include "relative include out of its layer"
  layering_layout_accepted ""
  layering_layout_upward_include "units/units\\.h: No such file"
  layering_layout_upward_call "undefined reference to `velkoran::name_to_open"
  layering_os_accepted ""
  layering_os_upward_include "layout/layout\\.h: No such file"
  layering_os_upward_call "undefined reference to `velkoran::name_to_open"
  program_accepted ""
  program_without_platform "run_program\\(.*Platform&")
