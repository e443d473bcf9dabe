# Page layout: the driver and the paragraph step, moves along the flow, the page chain, footnote
# areas, headers and footers, keep rules and anchored frames.
kx_test(kx_wordproc_page_tests
  ${CMAKE_CURRENT_LIST_DIR}/anchor_placement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/anchor_relayout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow_moves_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_driver_test.cpp
)
