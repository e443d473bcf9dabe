# The table handlers with their builder.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_table_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_table_reader.cpp
)
