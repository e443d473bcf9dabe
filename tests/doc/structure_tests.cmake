kx_test(kx_doc_structure_tests
  section_pages_test.cpp
  shape_frames_test.cpp
  table_frame_test.cpp
)
