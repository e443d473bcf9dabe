kx_test(kx_docx_table_tests
  ${CMAKE_CURRENT_LIST_DIR}/docx_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_codes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ooxml/zip_builder.cpp
)
target_link_libraries(kx_docx_table_tests PRIVATE ZLIB::ZLIB)
