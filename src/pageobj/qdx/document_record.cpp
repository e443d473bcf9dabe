#include "pageobj/qdx/document_record.h"

#include <algorithm>

#include "pageobj/qdx/codec_parts.h"
#include "pageobj/qdx/page_record.h"
#include "pageobj/qdx/record_compression.h"

namespace kx {

namespace {

enum DocumentTag : uint8_t {
    kInfo = '2',
    kCharFormat = '3',
    kLineFormat = '4',
    kGridFormat = '5',
    kHyperlink = 'M',
    kWordPair = 'S',
    kGlyph = '_',
    kPictures = 'a',
};

constexpr uint64_t kMinDeflateBuffer = 1024;

template <class Table, class Put>
void PutTable(RecordWriter& out, uint8_t tag, const Table& table, Put&& put) {
    if (table.empty()) return out.EmptyChunk(tag);
    for (const auto& entry : table)
        out.Chunk(tag, [&] { put(entry); });
}

void PutTables(const PageObjectDocument& d, RecordWriter& out) {
    out.Chunk(kInfo, [&] {
        out.Put(d.info.sourceKind), out.Put(d.info.pageCount), out.Put(d.info.resolution);
        out.Put(d.info.firstSlideNumber);
        PutText(out, d.info.charset);
    });
    PutTable(out, kCharFormat, d.charFormats, [&](const CharFormatRecord& f) { PutFields(out, f); });
    PutTable(out, kLineFormat, d.lineFormats, [&](const LineFormatRecord& f) { PutFields(out, f); });
    PutTable(out, kGridFormat, d.gridFormats, [&](const GridCellFormat& f) { PutFields(out, f); });
    PutTable(out, kHyperlink, d.hyperlinks, [&](const HyperlinkRecord& link) {
        out.Put(link.linkType);
        PutText(out, link.target);
        out.Put(link.linkValue);
    });
    PutTable(out, kWordPair, d.wordPairs,
             [&](const DocumentWordPair& p) { out.Put(p.first), out.Put(p.second); });
    PutTable(out, kGlyph, d.glyphs, [&](const PageGlyph& g) {
        out.Put(g.width), out.Put(g.height);
        out.PutCount<int16_t>(g.bits.size());
        out.PutBytes(g.bits);
    });
    out.Chunk(kPictures, [&] { SaveImageList(d.pictures, out, nullptr); });
}

void LoadInfo(DocumentInfo& info, const Chunk& chunk) {
    // Older writers declared this chunk six bytes short: the name is read to the record's end.
    ByteReader in = chunk.extended;
    info.sourceKind = in.u8(), info.pageCount = in.i32(), info.resolution = in.i32();
    info.firstSlideNumber = in.i32();
    const uint16_t n = in.u16();
    WString charset;
    if (!in.failed() && GetText(in, n, charset)) info.charset = charset;
}

CharFormatRecord ZeroedCharFormat() {
    CharFormatRecord f;
    f.widthPercent = 0;
    f.backgroundColor = f.shadowColor = 0;
    return f;
}

void LoadChunk(PageObjectDocument& d, const Chunk& chunk, const CodecContext& context) {
    ByteReader in = chunk.payload;
    switch (chunk.tag) {
        case kInfo:
            return LoadInfo(d.info, chunk);
        case kCharFormat: {
            CharFormatRecord f = ZeroedCharFormat();
            GetFields(in, f);
            if (d.charFormats.size() < kMaxTableEntries) d.charFormats.push_back(f);
            return;
        }
        case kLineFormat: {
            LineFormatRecord f;
            GetFields(in, f);
            if (d.lineFormats.size() < kMaxTableEntries) d.lineFormats.push_back(f);
            return;
        }
        case kGridFormat: {
            GridCellFormat f;
            GetFields(in, f);
            if (d.gridFormats.size() < kMaxTableEntries) d.gridFormats.push_back(f);
            return;
        }
        case kHyperlink: {
            HyperlinkRecord link;
            link.linkType = in.u8();
            const uint16_t n = in.u16();
            if (in.failed() || !GetText(in, n, link.target)) return;
            link.targetLength = n;
            FieldReader{in}(link.linkValue);
            if (d.hyperlinks.size() < kMaxTableEntries) d.hyperlinks.push_back(std::move(link));
            return;
        }
        case kWordPair: {
            DocumentWordPair pair{in.i16(), in.i16()};
            if (!in.failed()) d.wordPairs.push_back(pair);
            return;
        }
        case kGlyph: {
            PageGlyph glyph;
            glyph.width = in.i16(), glyph.height = in.i16();
            const uint16_t n = in.u16();
            const auto bits = in.bytes(n);
            if (in.failed() || d.glyphs.size() >= kMaxTableEntries) return;
            glyph.bits.assign(bits.begin(), bits.end());
            d.glyphs.push_back(std::move(glyph));
            return;
        }
        case kPictures:
            d.pictures.clear();
            return LoadImageList(in, d.pictures, context);
        default:
            return;
    }
}

}  // namespace

bool WriteDocumentRecord(const PageObjectDocument& document, RecordWriter& out) {
    RecordWriter tables;
    PutTables(document, tables);
    if (tables.failed() || tables.size() > UINT32_MAX) {
        out.Fail();
        return false;
    }
    const auto raw = tables.bytes();
    // Room for 120 % of the tables: data that deflate cannot shrink is stored raw.
    const uint64_t capacity = std::max<uint64_t>(kMinDeflateBuffer, (uint64_t(raw.size()) * 120 + 50) / 100);
    const auto deflated = DeflateInto(raw, capacity);
    const auto stored = deflated ? std::span<const uint8_t>(*deflated) : raw;
    PutRecordHeader(out, QdxRecordType::Document, 0, uint32_t(stored.size()), uint32_t(raw.size()));
    out.PutBytes(stored);
    return true;
}

bool WriteImageListRecord(const PageObjectDocument& document, RecordWriter& out) {
    RecordWriter payload;
    SaveImageList(document.imageList, payload, nullptr);
    if (payload.failed()) {
        out.Fail();
        return false;
    }
    PutRecordHeader(out, QdxRecordType::ImageList, 0, uint32_t(payload.size()), uint32_t(payload.size()));
    out.PutBytes(payload.bytes());
    return true;
}

void LoadDocumentRecord(PageObjectDocument& document, ByteReader in) {
    document.charFormats.clear();
    document.glyphs.clear();
    document.lineFormats.clear();
    document.gridFormats.clear();
    const CodecContext context{document, nullptr};
    while (auto chunk = NextChunk(in))
        if (chunk->payload.size() != 0) LoadChunk(document, *chunk, context);
    document.ResetInterning();
}

}  // namespace kx
