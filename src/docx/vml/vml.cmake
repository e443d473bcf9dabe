# VML drawings of Word documents: the records of w:pict and w:object, their style, fills, strokes,
# shadows, paths and text boxes, and the frames built from them.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_page_background.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_vml_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_fill_pattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_picture_handler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_text_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vml_values.cpp
)
