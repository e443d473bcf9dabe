target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_anchor_position.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_custom_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_drawing_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_frame_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_shape_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paragraph_frame.cpp
)
