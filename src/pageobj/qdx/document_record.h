// The document record of the page container (the document's information and tables) and its
// image-list record.
#pragma once

#include <cstdint>

#include "base/byte_reader.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/qdx/record_writer.h"

namespace kx {

// Append the whole record, header included; false (and `out` failed) when a table cannot be stored.
bool WriteDocumentRecord(const PageObjectDocument& document, RecordWriter& out);
bool WriteImageListRecord(const PageObjectDocument& document, RecordWriter& out);

// Replaces the document's information and tables with those of an inflated document record.
void LoadDocumentRecord(PageObjectDocument& document, ByteReader payload);

}  // namespace kx
