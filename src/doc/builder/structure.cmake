# The document's structure: tables, pages and sections with their headers, footers and notes, and the
# frames of drawings, pictures, text boxes and positioned paragraphs.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frame_position.cpp
  ${CMAKE_CURRENT_LIST_DIR}/section_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structure_drawings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structure_notes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structure_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/structure_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_frame.cpp
)
