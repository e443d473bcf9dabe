target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/output_layout.cpp
)
