# The compile-fail cases of src/records/layout_compile_check.cpp: each case
# is a LAYOUT_CASE_ macro of that file and the diagnostic its compile must
# name. The first is a correct one, so a broken harness cannot pass for a
# rejection.
set(layout_cases
  accepted ""
  syntax layout_syntax_error
  kind layout_field_does_not_fit_its_item
  count layout_field_count_differs_from_item_count
  literal_in_input layout_is_not_an_input_layout
  too_long layout_record_is_too_long)
