# The property parts: run and paragraph properties, numbering, styles, the font table and settings,
# and the store that keeps what they read.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_attribute_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_font_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_numbering.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_paragraph_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_property_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_run_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_styles.cpp
)
