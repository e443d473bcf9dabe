kx_test(kx_doc_structure_tests
  ../graphics/sheet_writer.cpp
  doc_fixture.cpp
  section_pages_test.cpp
  shape_frames_test.cpp
  shape_geometry_test.cpp
  structure_build_test.cpp
  table_frame_test.cpp
  unfinished_row_test.cpp
  drawn_page_test.cpp
  drawn_doc_page.cpp
)
target_link_libraries(kx_doc_structure_tests PRIVATE PNG::PNG)
