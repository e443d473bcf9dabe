kx_test(kx_doc_text_tests
  doc_fixture.cpp
  doc_text_test.cpp
  doc_paging_test.cpp
)
