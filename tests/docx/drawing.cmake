kx_test(kx_docx_drawing_tests
  ${CMAKE_CURRENT_LIST_DIR}/docx_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_build_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_codes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ooxml/zip_builder.cpp
)
target_link_libraries(kx_docx_drawing_tests PRIVATE ZLIB::ZLIB PNG::PNG)

kx_test(kx_docx_drawing_page_tests
  ${CMAKE_CURRENT_LIST_DIR}/docx_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_page_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_modes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../ooxml/zip_builder.cpp
)
target_link_libraries(kx_docx_drawing_page_tests PRIVATE ZLIB::ZLIB PNG::PNG)
