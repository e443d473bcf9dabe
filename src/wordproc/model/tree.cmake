# The document tree: the document and its frames, paragraphs, cells, tables and pictures, with the
# interned character and paragraph properties and the engine-wide defaults.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/anchor_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/char_cell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_flow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_tree_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/group_transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/intern_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/para_props.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paragraph_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paragraph_node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_props.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_cell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_content.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_attr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wp_defaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wp_document.cpp
)
