# The body's parts: sections as the pre-scan finds them and the run and paragraph properties the
# body reads.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/body_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/docx_section.cpp
)
