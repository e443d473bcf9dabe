kx_test(kx_wordproc_drawing_tests
  ${CMAKE_CURRENT_LIST_DIR}/drawing_objects_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_records_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preset_outline_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_test.cpp
)
