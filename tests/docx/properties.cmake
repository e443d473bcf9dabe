kx_test(kx_docx_props_tests
  docx_colors_test.cpp
  docx_lists_test.cpp
  docx_paragraph_properties_test.cpp
  docx_run_properties_test.cpp
  docx_section_test.cpp
  docx_styles_test.cpp
)
