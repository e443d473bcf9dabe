# The property parts: run and paragraph properties, numbering, styles, the font table and settings,
# the properties of tables and table styles, and the store that keeps what they read; the colour
# values and the value tables that the conversions and drawings share.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_attribute_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_colors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_font_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_numbering.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_on_off.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_paragraph_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_property_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_run_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_styles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_table_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_value_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paragraph_frame_props.cpp
)
