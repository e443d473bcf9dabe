# The document's records: fonts, fields, lists, styles, pages and their setup, page numbers, notes, the
# view and the cursor, and the small records of layout.
target_sources(kxcore PRIVATE
  field_table.cpp
  font_table.cpp
  list_number.cpp
  note_settings.cpp
  page_numbers.cpp
  page_setup.cpp
  view_option_bits.cpp
  wrap_region_list.cpp
)
