target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bullet_shape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/embedded_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/char_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_numbers_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rules_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vertical_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wp_picture_source.cpp
)
