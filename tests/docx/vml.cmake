kx_test(kx_docx_vml_tests
  ${CMAKE_CURRENT_LIST_DIR}/docx_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_drawing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ooxml/zip_builder.cpp
)
target_link_libraries(kx_docx_vml_tests PRIVATE ZLIB::ZLIB)
kx_test(kx_docx_vml_page_tests
  ${CMAKE_CURRENT_LIST_DIR}/docx_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_pages_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ooxml/zip_builder.cpp
)
target_link_libraries(kx_docx_vml_page_tests PRIVATE ZLIB::ZLIB PNG::PNG)
