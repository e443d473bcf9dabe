# The document manager, the plain-text reader and the engine driver with its entry functions.
target_sources(kxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/document_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_paging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/relayout_after_change.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/word_readers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wp_engine.cpp
)
