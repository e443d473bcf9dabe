kx_test(kx_wordproc_tree_tests
  ${CMAKE_CURRENT_LIST_DIR}/frames_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/groups_and_tables_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paragraphs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/property_pools_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_dump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/whole_document_test.cpp
)
