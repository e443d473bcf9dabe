# The document's records: fonts, fields, lists, styles, pages and their setup, sections, page numbers,
# notes, the view and the cursor, and the small records of layout.
target_sources(kxcore PRIVATE
  builtin_styles.cpp
  cell_list.cpp
  cursor.cpp
  doc_view.cpp
  document_progress.cpp
  field_table.cpp
  font_table.cpp
  list_definition.cpp
  list_number.cpp
  note_number.cpp
  note_settings.cpp
  page_numbers.cpp
  page_setup.cpp
  section_break.cpp
  style_table.cpp
  view_option_bits.cpp
  wp_page.cpp
  wrap_region_list.cpp
)
