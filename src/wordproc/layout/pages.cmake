# The page layout: the driver and the paragraph step, the moves along the flow, the page chain,
# footnote areas, headers and footers, keep rules, and the frames anchored in the text.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/anchor_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/anchored_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/floating_table_anchor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flow_moves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/footnote_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_clone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header_footer_fit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keep_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_chain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_table_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paragraph_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_frame_fit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_wrap.cpp
)

