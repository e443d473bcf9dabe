# The line layout's tests.
kx_test(kx_wordproc_line_tests
  ${CMAKE_CURRENT_LIST_DIR}/line_breaks_test.cpp
)
