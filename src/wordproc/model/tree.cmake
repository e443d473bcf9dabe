# The document tree: the document and its frames, paragraphs, cells, tables and pictures, with the
# interned character and paragraph properties and the engine-wide defaults.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/intern_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_attr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wp_document.cpp
)
