# The line layout's tests.
kx_test(kx_wordproc_line_tests
  ${CMAKE_CURRENT_LIST_DIR}/char_measuring_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_breaks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_tables_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_wrap_test.cpp
)
