# The loader: the entry of the reader and its load steps.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/docx_loader.cpp
)
