# Line layout: the per-line protocol and its state, filling a line, the break rules, cell
# measurement and line metrics, placement and wrap around objects, alignment, forced breaks and
# character measuring.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cell_measure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cell_metrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/char_advance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fill_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forced_break.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_alignment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_break_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_layout_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_nodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_note_refs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_wrap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paragraph_geometry.cpp
)
