# The conversions of what the property parts read into character attributes, paragraph records, list
# definitions, font records and styles.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_drawing_paragraphs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_drawing_text_attr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_font_table_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_list_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_para_props_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_text_attr_conversion.cpp
)
