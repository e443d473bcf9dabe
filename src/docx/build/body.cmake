# The builder, the reader context that dispatches every part but the body, and the body's handlers:
# paragraphs, runs and the tables that hold them.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/builder_body.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builder_links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builder_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builder_page_borders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builder_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builder_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_paragraph_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_reader_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_run_handler.cpp
)
