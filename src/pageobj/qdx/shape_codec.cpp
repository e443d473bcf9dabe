/*
 * Writes shapes and shape groups as tagged chunks and reads them back. A shape is a fixed head
 * followed by a chunk for each property, and a group is a fixed head followed by a chunk for each
 * child. Saving visits the value a property record holds; loading makes an empty record from the
 * chunk's tag and then fills it, so both visitors must treat the fields in the same order. Custom
 * geometry nests a second level of chunks inside its property.
 */
#include "pageobj/qdx/codec_parts.h"

namespace kx {

namespace {

using K = ShapePropertyKind;

// The slots of a custom-geometry record, as its sub-chunks are tagged.
enum class GeometrySlot : uint8_t {
    // The number becomes the top byte of the slot's header word, so changing one would make
    // geometry already saved load into the wrong field.
    Box = 0,
    Guides = 1,
    Vertices = 2,
    Segments = 3,
    StretchX = 4,
    StretchY = 5,
    Shades = 6
};

constexpr uint8_t kAdjustSlots = 10;

// An absent list writes nothing, while a present but empty one writes a chunk with a count of
// zero. GetList keeps the difference, because it creates the list before sizing it.
template <class List, class PutEntry>
void PutList(RecordWriter& out, GeometrySlot slot, const std::optional<List>& list, PutEntry&& put) {
    if (!list) return;
    out.Chunk(uint8_t(slot), [&] {
        out.PutCount<uint32_t>(list->size());
        for (const auto& entry : *list)
            put(entry);
    });
}

void SaveCustomGeometry(const ShapeKeyedValues& g, RecordWriter& out) {
    if (g.box)
        out.Chunk(uint8_t(GeometrySlot::Box), [&] {
            for (int32_t v : *g.box)
                out.Put(v);
        });
    PutList(out, GeometrySlot::Guides, g.guides, [&](const GuideFormula& f) {
        out.Put(f.opWord);
        for (int16_t operand : f.operand)
            out.Put(operand);
    });
    PutList(out, GeometrySlot::Vertices, g.vertices, [&](const PathVertex& v) {
        out.PutNarrow<int16_t>(uint16_t(v.x.kind)), out.Put(v.x.value);
        out.PutNarrow<int16_t>(uint16_t(v.y.kind)), out.Put(v.y.value);
    });
    PutList(out, GeometrySlot::Segments, g.segments,
            [&](const PathSegment& s) { out.Put(uint16_t(s.command)), out.Put(s.count); });
    if (g.stretchX) out.Chunk(uint8_t(GeometrySlot::StretchX), [&] { out.Put(*g.stretchX); });
    if (g.stretchY) out.Chunk(uint8_t(GeometrySlot::StretchY), [&] { out.Put(*g.stretchY); });
    PutList(out, GeometrySlot::Shades, g.shades, [&](SubpathShade shade) { out.Put(uint32_t(shade)); });
}

// Moves the caller's reader forward. entryBytes must equal what get consumes for one entry, since
// it bounds the count.
template <class Entry, class GetEntry>
bool GetList(ByteReader& in, size_t entryBytes, std::optional<Vector<Entry>>& list, GetEntry&& get) {
    const uint32_t n = in.u32();
    // The count is checked before memory is taken for it. With 20 bytes left and entries of 8
    // bytes, 20 / 8 gives 2, so a count of 3 fails and the list stays as it was.
    if (in.failed() || n > in.remaining() / entryBytes) return false;
    list.emplace();
    list->resize(n);
    for (Entry& entry : *list)
        get(entry);
    return true;
}

// Each known slot is read from where the previous one's entries ended: older writers declared six
// bytes per segment while writing four.
bool LoadCustomGeometry(ShapeKeyedValues& g, ByteReader in) {
    // Up to three bytes left at the end are too few for a header word and are ignored. A slot that
    // occurs twice replaces the earlier one.
    while (in.remaining() >= 4) {
        // The top byte is the slot and the rest the length. Two vertices take 4 + 2 * 12 = 28
        // bytes, so their word is 0x0200001C.
        const uint32_t word = in.u32();
        bool ok = true;
        switch (GeometrySlot(word >> 24)) {
            case GeometrySlot::Box:
                g.box.emplace();
                for (int32_t& v : *g.box)
                    v = in.i32();
                break;
            case GeometrySlot::Guides:
                ok = GetList(in, 8, g.guides, [&](GuideFormula& f) {
                    f.opWord = in.u16();
                    for (int16_t& operand : f.operand)
                        operand = in.i16();
                });
                break;
            case GeometrySlot::Vertices:
                ok = GetList(in, 12, g.vertices, [&](PathVertex& v) {
                    v.x.kind = ValueKind(in.u16()), v.x.value = in.i32();
                    v.y.kind = ValueKind(in.u16()), v.y.value = in.i32();
                });
                break;
            // Three segments from such an older writer declare 18 bytes of entries but hold 12, so
            // stepping by the declared length would start the next slot 6 bytes too late.
            case GeometrySlot::Segments:
                ok = GetList(in, 4, g.segments,
                             [&](PathSegment& s) { s.command = PathCommand(in.u16()), s.count = in.u16(); });
                break;
            case GeometrySlot::StretchX:
                g.stretchX = in.i32();
                break;
            case GeometrySlot::StretchY:
                g.stretchY = in.i32();
                break;
            case GeometrySlot::Shades:
                ok = GetList(in, 4, g.shades, [&](SubpathShade& s) { s = SubpathShade(in.u32()); });
                break;
            default:  // an unknown slot: its length is the word's low 24 bits
                in.skip(word & 0xFFFFFF);
                break;
        }
        // ok speaks for the lists alone; the box and the stretch values have no count to test, so
        // running out of data shows in failed().
        if (!ok || in.failed()) return false;
    }
    return true;
}

// The type held in the variant chooses the layout, while kind only supplies the tag, so the two
// must agree for the record to load again.
void SaveProperty(const ShapePropertyRecord& record, RecordWriter& out) {
    out.Chunk(uint8_t(record.kind), [&] {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, PathPointsProperty>) {
                    out.Put(value.closed);
                    out.PutCount<uint16_t>(value.points.size());
                    for (const Point& p : value.points)
                        out.Put(p.x), out.Put(p.y);
                    out.Put(value.extra);
                } else if constexpr (std::is_same_v<T, TextEffectProperty>) {
                    out.Put(value.option);
                    // The face goes without a count because the loader fills value.face to its
                    // fixed end; the text below varies in length and carries a 16-bit count.
                    out.PutUnits(value.face);
                    out.Put(value.pointSize);
                    for (uint8_t s : value.style)
                        out.Put(s);
                    out.Put(value.color);
                    out.PutCount<uint16_t>(value.text.size());
                    for (uint16_t unit : value.text)
                        out.Put(unit);
                    out.Put(value.flag);
                } else if constexpr (std::is_same_v<T, SegmentWordsProperty>) {
                    out.PutCount<uint16_t>(value.words.size());
                    for (uint32_t w : value.words)
                        out.Put(w);
                } else if constexpr (std::is_same_v<T, ShapeKeyedValues>) {
                    SaveCustomGeometry(value, out);
                } else {
                    // Types without a layout of their own come here and load through GetFields. A
                    // type given its own branch needs the matching one in LoadPropertyValue.
                    PutFields(out, value);
                }
            },
            record.value);
    });
}

// The record must already hold the alternative to fill, as std::visit picks the branch from the
// value present.
bool LoadPropertyValue(ShapePropertyRecord& record, ByteReader in) {
    return std::visit(
        [&](auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, PathPointsProperty>) {
                value.closed = in.u8();
                const uint16_t n = in.u16();
                // A point takes 8 bytes, two 32-bit coordinates, so 17 bytes left allow at most 2
                // points.
                if (in.failed() || n > in.remaining() / 8) return false;
                value.points.resize(n);
                for (Point& p : value.points)
                    p.x = in.i32(), p.y = in.i32();
                FieldReader{in}(value.extra);
                return true;
            } else if constexpr (std::is_same_v<T, TextEffectProperty>) {
                value.option = in.u16();
                for (char16_t& unit : value.face)
                    unit = in.u16();
                value.pointSize = in.i16();
                for (uint8_t& s : value.style)
                    s = in.u8();
                value.color = in.i32();
                const uint16_t n = in.u16();
                if (in.failed() || !GetUnits(in, n, value.text)) return false;
                FieldReader{in}(value.flag);
                return true;
            } else if constexpr (std::is_same_v<T, SegmentWordsProperty>) {
                const uint16_t n = in.u16();
                if (in.failed() || n > in.remaining() / 4) return false;
                value.words.resize(n);
                for (uint32_t& w : value.words)
                    w = in.u32();
                return true;
            } else if constexpr (std::is_same_v<T, ShapeKeyedValues>) {
                return LoadCustomGeometry(value, in);
            } else {
                GetFields(in, value);
                return true;
            }
        },
        record.value);
}

}  // namespace

void SaveShapeBody(const PageShape& shape, RecordWriter& out) {
    out.Put(shape.type);
    PutBounds(out, shape.bounds);
    out.Put(shape.drawingMLSource), out.Put(shape.keepBoxOnRotation), out.Put(shape.hyperlink);
    for (const auto& record : shape.properties)
        SaveProperty(*record, out);
}

// A shape whose adjust record names a slot the geometry lacks is damaged, and is skipped.
bool LoadShapeBody(PageShape& shape, ByteReader in) {
    // The head is 2 bytes of type, 16 of bounds, 1 for each of the next two fields and 2 for the
    // hyperlink.
    constexpr size_t kFixedBytes = 22;
    if (in.remaining() < kFixedBytes) return false;
    shape.type = in.u16();
    GetBounds(in, shape.bounds);
    shape.drawingMLSource = in.u8(), shape.keepBoxOnRotation = in.u8(), shape.hyperlink = in.i16();
    while (auto chunk = NextChunk(in)) {
        auto record = MakeShapeProperty(chunk->tag);
        // An unknown tag makes no record and its chunk is passed over, so the shape still loads,
        // but saving it again drops that property.
        if (!record) continue;
        if (!LoadPropertyValue(*record, chunk->payload)) return false;
        if (record->kind == K::Adjust && record->As<K::Adjust>().slot >= kAdjustSlots) return false;
        shape.properties.push_back(std::move(record));
    }
    return true;
}

void SaveGroupBody(const PageShapeGroup& group, RecordWriter& out) {
    out.Put(group.bounds.width), out.Put(group.bounds.height), out.Put(group.groupWord1),
        out.Put(group.groupWord2);
    for (const auto& child : group.children)
        SaveObject(*child, out);
}

// Children are shapes whatever their tag.
bool LoadGroupBody(PageShapeGroup& group, ByteReader in) {
    // Two 32-bit sizes and two 16-bit words. Of the bounds, only the width and height are stored.
    constexpr size_t kFixedBytes = 12;
    if (in.remaining() < kFixedBytes) return false;
    group.bounds.width = in.i32(), group.bounds.height = in.i32();
    group.groupWord1 = in.u16(), group.groupWord2 = in.u16();
    while (auto chunk = NextChunk(in)) {
        auto child = std::make_unique<PageShape>();
        // A child that fails to load is dropped and the group goes on with the next chunk, unlike
        // a failing property, which costs the whole shape.
        if (chunk->payload.size() != 0 && LoadShapeBody(*child, chunk->payload))
            group.children.push_back(std::move(child));
    }
    return true;
}

}  // namespace kx
