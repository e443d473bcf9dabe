/*
 * Encodes a page as a record payload and decodes it again. A payload is one header chunk followed
 * by sub-records, each under a 14-byte header whose stored and raw sizes differ when the body is
 * deflated. Writing goes through PutPagePayload, whose sub-records are deflated at once or left
 * raw for DeflateDeferredSubRecords to finish later. LoadPageRecord walks the same layout and
 * hands each body to the loader for its type. The immediate and deferred paths must choose and
 * encode sub-records alike, or their bytes would differ.
 */
#include "pageobj/qdx/page_record.h"

#include "pageobj/qdx/record_compression.h"

namespace kx {

namespace {

constexpr uint8_t kPageHeaderTag = '6';
// ReadRecordHeader hands this byte back, but the loaders here do not test it.
constexpr uint8_t kRecordFlag = 1;
constexpr size_t kRawSubRecordLimit = 1024;
// A deflated length equal to the raw one is stored with this added to the raw size, so that
// readers still see two sizes and inflate.
constexpr uint32_t kEqualSizeMarker = 32;

// Background stays raw at any size because LoadPageRecord reads it straight from the stored bytes.
// For the other types a body of 1024 bytes stays raw and one of 1025 is deflated.
bool DeflatesWhenWritten(QdxRecordType type, size_t rawBytes) {
    return type != QdxRecordType::Background && rawBytes > kRawSubRecordLimit;
}

// Writes a body that already exists in memory, as DeflateDeferredSubRecords has it. Its choices
// mirror those of SubRecord, so a change to either belongs in both. When the deflate yields
// nothing, the body is stored raw with equal sizes.
void PutSubRecord(RecordWriter& out, QdxRecordType type, std::span<const uint8_t> raw,
                  SubRecordDeflate deflate) {
    if (raw.size() > UINT32_MAX) return out.Fail();
    if (deflate == SubRecordDeflate::Now && DeflatesWhenWritten(type, raw.size())) {
        // Leaves room for data that grows when deflated: 5000 raw bytes get 5017. A result longer
        // than the raw body is still stored deflated, since the sizes differ.
        const uint64_t capacity = raw.size() + 12 + raw.size() / 1000;
        if (auto deflated = DeflateInto(raw, capacity, DeflateEffort::Fastest)) {
            // If 2000 bytes deflate to exactly 2000, the raw size is stored as 2032. Inflating
            // then gets a buffer 32 bytes too large and returns the 2000 bytes really produced.
            const uint32_t rawSize =
                uint32_t(raw.size()) + (deflated->size() == raw.size() ? kEqualSizeMarker : 0);
            PutRecordHeader(out, type, 0, uint32_t(deflated->size()), rawSize);
            out.PutBytes(*deflated);
            return;
        }
    }
    PutRecordHeader(out, type, 0, uint32_t(raw.size()), uint32_t(raw.size()));
    out.PutBytes(raw);
}

// The sizes' place in a record header: after the type, the flag and the id.
constexpr size_t kStoredSizeOffset = 6;
// Type and flag take 1 byte each and the id 4, which puts the stored size at 6 and the raw size 4
// further on. Both offsets follow the order in PutRecordHeader.
constexpr size_t kRawSizeOffset = 10;

void PutRecordSizes(RecordWriter& out, size_t header, uint32_t stored, uint32_t raw) {
    out.PutAt(header + kStoredSizeOffset, stored), out.PutAt(header + kRawSizeOffset, raw);
}

// The body is written in place after its header, and deflated from there when it is to be.
template <class Fill>
void SubRecord(RecordWriter& out, QdxRecordType type, SubRecordDeflate deflate, Fill&& fill) {
    // Kept as an offset, not a pointer, because the writer's block may move while the body grows.
    const size_t header = out.size();
    // Both sizes are placeholders until PutRecordSizes overwrites them.
    PutRecordHeader(out, type, 0, 0, 0);
    const size_t start = out.size();
    fill(out);
    const size_t raw = out.size() - start;
    if (raw > UINT32_MAX) return out.Fail();
    if (deflate == SubRecordDeflate::Now && DeflatesWhenWritten(type, raw)) {
        const uint64_t capacity = raw + 12 + raw / 1000;
        if (auto deflated = DeflateInto(out.bytes().subspan(start), capacity, DeflateEffort::Fastest)) {
            const uint32_t rawSize = uint32_t(raw) + (deflated->size() == raw ? kEqualSizeMarker : 0);
            // The raw body may be dropped only now: DeflateInto read it from this same block and
            // returned its own copy.
            out.Truncate(start);
            PutRecordSizes(out, header, uint32_t(deflated->size()), rawSize);
            out.PutBytes(*deflated);
            return;
        }
    }
    PutRecordSizes(out, header, uint32_t(raw), uint32_t(raw));
}

// The header chunk has to come first, since both readers of a payload take it before any
// sub-record. Failures are not tested here; they stay set in the writer for the caller to check.
void PutPagePayload(const PageObjectPage& page, RecordWriter& out, const PictureSourceRegistry* sources,
                    SubRecordDeflate deflate) {
    out.Chunk(kPageHeaderTag, [&] {
        const PageHeader& h = page.header;
        out.Put(h.width), out.Put(h.height), out.Put(h.pageFlags), out.Put(h.headerWord), out.Put(h.masterId);
    });
    // A page without objects gives an empty body with raw size 0, which LoadPageRecord skips.
    SubRecord(out, QdxRecordType::PageObjects, deflate, [&](RecordWriter& body) {
        for (const auto& object : page.objects)
            SaveObject(*object, body);
    });
    SubRecord(out, QdxRecordType::Images, deflate,
              [&](RecordWriter& body) { SaveImageList(page.images, body, sources); });
    SubRecord(out, QdxRecordType::ListImages, deflate,
              [&](RecordWriter& body) { SaveImageList(page.listImages, body, sources); });
    // The leading u16 says whether a picture follows, so a page without a background still has a
    // two-byte body.
    SubRecord(out, QdxRecordType::Background, deflate, [&](RecordWriter& body) {
        body.Put(uint16_t(page.background ? 1 : 0));
        if (page.background) SaveImage(*page.background, body, sources);
    });
    SubRecord(out, QdxRecordType::ExtraImages, deflate,
              [&](RecordWriter& body) { SaveImageList(page.extraImages, body, sources); });
}

// Fields are read in the order PutPagePayload puts them; a change to one side needs the same
// change in the other.
void LoadHeader(PageObjectPage& page, ByteReader in) {
    PageHeader& h = page.header;
    h.width = in.i32(), h.height = in.i32();
    const FieldReader read{in};
    read(h.pageFlags), read(h.headerWord), read(h.masterId);
}

// A skipped object leaves no gap, so the objects after it move up one index.
void LoadObjects(PageObjectPage& page, ByteReader in, const CodecContext& context) {
    while (auto chunk = NextChunk(in))
        if (auto object = LoadObject(*chunk, context)) page.objects.push_back(std::move(object));
}

void LoadSubRecord(PageObjectPage& page, QdxRecordType type, ByteReader in, const CodecContext& context) {
    switch (type) {
        case QdxRecordType::PageObjects:
            return LoadObjects(page, in, context);
        case QdxRecordType::Images:
            return LoadImageList(in, page.images, context);
        case QdxRecordType::ListImages:
            return LoadImageList(in, page.listImages, context);
        case QdxRecordType::ExtraImages:
            return LoadImageList(in, page.extraImages, context);
        // Types with no list on the page are ignored, and loading goes on with the next
        // sub-record.
        default:
            return;
    }
}

}  // namespace

void PutRecordHeader(RecordWriter& out, QdxRecordType type, uint32_t id, uint32_t stored, uint32_t raw) {
    out.Put(uint8_t(type)), out.Put(kRecordFlag), out.Put(id), out.Put(stored), out.Put(raw);
}

std::optional<QdxRecordHeader> ReadRecordHeader(ByteReader& in) {
    // Braced initialisers run from left to right, so the fields are read in stored order. One test
    // afterwards covers all five reads.
    QdxRecordHeader h{
        .type = in.u8(), .flag = in.u8(), .id = in.u32(), .storedSize = in.u32(), .rawSize = in.u32()};
    if (in.failed()) return std::nullopt;
    return h;
}

// The payload is built in a writer of its own because its length goes into the header before it.
// Both sizes are equal, as deflating is done per sub-record and not on the page record as a whole.
// On failure nothing is appended to `out`.
bool WritePageRecord(const PageObjectPage& page, uint32_t id, RecordWriter& out,
                     const PictureSourceRegistry* sources) {
    RecordWriter payload;
    if (!WritePagePayload(page, payload, sources, SubRecordDeflate::Now)) {
        out.Fail();
        return false;
    }
    const auto length = uint32_t(payload.size());
    PutRecordHeader(out, QdxRecordType::Page, id, length, length);
    out.PutBytes(payload.bytes());
    return true;
}

bool WritePagePayload(const PageObjectPage& page, RecordWriter& out, const PictureSourceRegistry* sources,
                      SubRecordDeflate deflate) {
    // The writer may already hold other bytes, so only what this call adds counts against the
    // 32-bit limit.
    const size_t start = out.size();
    PutPagePayload(page, out, sources, deflate);
    if (out.size() - start > UINT32_MAX) out.Fail();
    return !out.failed();
}

std::optional<uint32_t> WritePageRecord(const PageObjectPage& page, uint32_t id, DataStream& out,
                                        const PictureSourceRegistry* sources) {
    RecordWriter record;
    // The record is complete in memory before the stream is touched, so a page that cannot be
    // stored writes nothing.
    if (!WritePageRecord(page, id, record, sources)) return std::nullopt;
    if (out.Write(record.bytes().data(), record.size()) != record.size()) return std::nullopt;
    return uint32_t(record.size());
}

std::optional<Vector<uint8_t>> DeflateDeferredSubRecords(std::span<const uint8_t> payload) {
    ByteReader in(payload);
    // Taking the header chunk moves `in` past it, and the position then tells how many bytes to
    // copy unchanged.
    if (!NextChunk(in)) return std::nullopt;
    RecordWriter out;
    out.PutBytes(payload.first(in.position()));
    bool deferred = false;
    while (in.remaining() > 0) {
        const size_t start = in.position();
        const auto sub = ReadRecordHeader(in);
        if (!sub || sub->storedSize > in.remaining()) return std::nullopt;
        const auto stored = in.bytes(sub->storedSize);
        const auto type = QdxRecordType(sub->type);
        // Equal sizes mark a raw body. An objects sub-record of 5000/5000 is deflated here, while
        // one of 900/900, one already deflated and a background are copied with their headers as
        // they stand.
        if (sub->storedSize == sub->rawSize && DeflatesWhenWritten(type, stored.size())) {
            PutSubRecord(out, type, stored, SubRecordDeflate::Now);
            deferred = true;
        } else {
            out.PutBytes(payload.subspan(start, in.position() - start));
        }
    }
    if (!deferred || out.failed()) return std::nullopt;
    return out.CopyBytes();
}

bool LoadPageRecord(PageObjectPage& page, ByteReader in, const CodecContext& context) {
    const auto header = NextChunk(in);
    if (!header) return false;
    LoadHeader(page, header->payload);
    while (in.remaining() > 0) {
        const auto sub = ReadRecordHeader(in);
        // A sub-record that is cut off ends the loading, but the page keeps what was read before
        // it and the result is still true.
        if (!sub || sub->storedSize > in.remaining()) break;
        const auto stored = in.bytes(sub->storedSize);
        if (sub->rawSize == 0) continue;
        const auto type = QdxRecordType(sub->type);
        if (type == QdxRecordType::Background) {
            ByteReader body(stored);
            if (body.u16() == 0) continue;
            if (const auto chunk = NextChunk(body)) page.background = LoadImage(*chunk, context);
            continue;
        }
        // A sub-record that does not inflate is read as it is stored.
        std::optional<Vector<uint8_t>> inflated;
        // Equal sizes mean the body was stored raw, so no inflate is tried.
        if (sub->storedSize != sub->rawSize) inflated = InflateRecord(stored, sub->rawSize);
        LoadSubRecord(page, type, inflated ? ByteReader(*inflated) : ByteReader(stored), context);
    }
    return true;
}

}  // namespace kx
