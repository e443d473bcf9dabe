target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_custom_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_shape_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_vml_path.cpp
)
