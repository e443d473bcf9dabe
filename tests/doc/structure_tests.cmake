kx_test(kx_doc_structure_tests
  doc_fixture.cpp
  section_pages_test.cpp
  shape_frames_test.cpp
  shape_geometry_test.cpp
  structure_build_test.cpp
  table_frame_test.cpp
)
