kx_test(kx_wordproc_tree_tests
  ${CMAKE_CURRENT_LIST_DIR}/tree_headers_test.cpp
)
