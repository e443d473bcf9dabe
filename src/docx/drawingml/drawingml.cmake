target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_drawing_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_drawing_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_shape_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_anchor_handler.cpp
)
