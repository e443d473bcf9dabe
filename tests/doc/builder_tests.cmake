kx_test(kx_doc_builder_tests
  doc_fixture.cpp
  doc_builder_test.cpp
)
