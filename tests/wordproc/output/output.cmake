kx_test(kx_wordproc_output_tests
  ${CMAKE_CURRENT_LIST_DIR}/anchor_lifetime_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/laid_out_document_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules_and_tables_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_sheet_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_source_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../graphics/sheet_writer.cpp
)
target_link_libraries(kx_wordproc_output_tests PRIVATE PNG::PNG)
