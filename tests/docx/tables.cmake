kx_test(kx_docx_table_tests
  ${CMAKE_CURRENT_LIST_DIR}/value_codes_test.cpp
)
