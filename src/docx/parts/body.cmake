# The body's parts: sections as the pre-scan finds them, the run and paragraph properties the body
# reads, and the reader context that dispatches every part but the body.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/body_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_reader_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_section.cpp
)
