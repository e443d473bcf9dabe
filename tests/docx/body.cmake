kx_test(kx_docx_body_tests
  ${CMAKE_CURRENT_LIST_DIR}/docx_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_content_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_pages_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hostile_package_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ooxml/zip_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../wordproc/model/tree_dump.cpp
)
target_link_libraries(kx_docx_body_tests PRIVATE ZLIB::ZLIB)
