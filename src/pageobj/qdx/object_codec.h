// The stored form of page objects and images inside page-container records.
//
// Saving answers false when a value does not fit its stored field (the record would not read back
// as it was); loading answers null for an object that is cut off, damaged, or refers to a format,
// glyph or line format that the document lacks, and the caller skips it.
#pragma once

#include "base/byte_reader.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/qdx/chunk_reader.h"
#include "pageobj/qdx/record_writer.h"

namespace kx {

// Picture sources are named by their registry id only in records that stay within the open
// document (the page cache); a page container's records name none.
struct CodecContext {
    const PageObjectDocument& document;
    const PictureSourceRegistry* sources = nullptr;
};

void SaveObject(const PageObject& object, RecordWriter& out);
PageObjectPtr LoadObject(const Chunk& chunk, const CodecContext& context);

// A 'Q' picture chunk. A damaged one loads as an empty image, so that later indexes still hold.
void SaveImage(const PageImage& image, RecordWriter& out, const PictureSourceRegistry* sources);
PageImagePtr LoadImage(const Chunk& chunk, const CodecContext& context);
// A u16 count, then that many 'Q' chunks.
void SaveImageList(const Vector<PageImagePtr>& images, RecordWriter& out,
                   const PictureSourceRegistry* sources);
void LoadImageList(ByteReader in, Vector<PageImagePtr>& images, const CodecContext& context);

}  // namespace kx
