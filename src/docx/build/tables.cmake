# The value tables shared by the conversions, and the table handlers with their builder.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_anchor_position.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_table_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_table_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_value_codes.cpp
)
