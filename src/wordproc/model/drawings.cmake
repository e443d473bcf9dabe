# Drawing objects, the word-processing shapes with their preset text rectangles, and the line,
# arrow-head, fill and shadow records that they carry.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/arrow_heads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fill_props.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_props.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preset_outline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_factory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_geometry_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shape_path.cpp
)
