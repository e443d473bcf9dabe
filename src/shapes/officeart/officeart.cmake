# The OfficeArt record format that the Word and slide readers share.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/officeart_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/officeart_records.cpp
)
