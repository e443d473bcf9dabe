kx_test(kx_wordproc_output_tests
  ${CMAKE_CURRENT_LIST_DIR}/page_output_test.cpp
)
