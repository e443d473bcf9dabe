#include "pageobj/qdx/object_codec.h"

#include "pageobj/qdx/codec_parts.h"

namespace kx {

namespace {

constexpr size_t kDirectionRunBytes = 8;
constexpr size_t kPointBytes = 8;
constexpr uint8_t kImageTag = 'Q';

bool ValidLineFormat(const CodecContext& c, int16_t index) {
    return index == kNoIndex || (index >= 0 && size_t(index) < c.document.lineFormats.size());
}

void SaveRun(const PageTextLine& run, RecordWriter& out) {
    out.Put(run.formatIndex);
    out.PutCount<uint16_t>(run.chars.size());
    out.Put(run.hyperlink), out.Put(run.lineFlag), out.Put(run.attribute);
    out.PutUnits(run.chars);
    out.PutCount<uint16_t>(run.positions.size());
    for (uint16_t p : run.positions)
        out.Put(p);
}

void Save(const PageTextBox& box, RecordWriter& out) {
    PutBounds(out, box.bounds);
    out.Put(box.alignment);
    out.PutCount<uint8_t>(box.runs.size());
    for (const auto& run : box.runs)
        SaveRun(*run, out);
    out.Put(box.layoutFlag);
    out.PutCount<uint16_t>(box.directionRuns.size());
    for (const auto& d : box.directionRuns)
        out.Put(d->language), out.Put(d->rightToLeft), out.Put(d->first), out.Put(d->last);
    out.Put(box.rightToLeft), out.Put(box.lineScale), out.Put(box.rotation), out.Put(box.textDirection);
    out.Put(box.rotationCenterX), out.Put(box.rotationCenterY), out.Put(box.touchable);
    for (size_t i : {0, 2, 1, 3, 4, 5, 6})
        out.Put(box.layout[i]);
}

std::unique_ptr<PageTextLine> LoadRun(ByteReader& in, const CodecContext& c) {
    auto run = std::make_unique<PageTextLine>();
    run->formatIndex = in.u16();
    const uint16_t n = in.u16();
    run->hyperlink = in.i16(), run->lineFlag = in.i16(), run->attribute = in.u8();
    if (in.failed() || run->formatIndex >= c.document.charFormats.size()) return nullptr;
    if (!GetUnits(in, n, run->chars)) return nullptr;
    const uint16_t m = in.u16();
    if (in.failed() || !GetUnits(in, m, run->positions)) return nullptr;
    run->SyncArrays();
    return run;
}

bool Load(PageTextBox& box, ByteReader in, const CodecContext& c) {
    GetBounds(in, box.bounds);
    box.alignment = in.u8();
    const uint8_t runs = in.u8();
    if (in.failed()) return false;
    for (uint8_t i = 0; i < runs; ++i) {
        auto run = LoadRun(in, c);
        if (!run) return false;
        box.runs.push_back(std::move(run));
    }
    const FieldReader read{in};
    read(box.layoutFlag);
    if (in.remaining() >= 2) {
        const uint16_t count = in.u16();
        if (count > in.remaining() / kDirectionRunBytes) return false;
        for (uint16_t i = 0; i < count; ++i) {
            auto d = std::make_unique<DirectionRun>();
            d->language = in.i16(), d->rightToLeft = in.i16(), d->first = in.i16(), d->last = in.i16();
            box.directionRuns.push_back(std::move(d));
        }
        read(box.rightToLeft);
    }
    read(box.lineScale), read(box.rotation), read(box.textDirection);
    read(box.rotationCenterX), read(box.rotationCenterY), read(box.touchable);
    for (size_t i : {0, 2, 1, 3, 4, 5, 6})
        read(box.layout[i]);
    return true;
}

void Save(const PageTextString& text, RecordWriter& out) {
    PutBounds(out, text.bounds);
    out.PutCount<uint8_t>(text.segments.size());
    for (const auto& s : text.segments) {
        const size_t n = s->chars.size();
        if (s->glyphs.size() != n || s->glyphPositions.size() != n || s->glyphOffsets.size() != n) out.Fail();
        out.PutCount<uint16_t>(n);
        out.Put(s->color);
        for (size_t i = 0; i < n && i < s->glyphs.size(); ++i)
            out.Put(s->glyphs[i]);
        for (const auto* list : {&s->glyphPositions, &s->glyphOffsets})
            for (size_t i = 0; i < n && i < list->size(); ++i)
                out.PutNarrow<int16_t>((*list)[i].x), out.PutNarrow<int16_t>((*list)[i].y);
        out.PutUnits(s->chars);
    }
    out.Put(text.hyperlink), out.Put(text.extra);
}

bool Load(PageTextString& text, ByteReader in, const CodecContext& c) {
    GetBounds(in, text.bounds);
    const uint8_t count = in.u8();
    for (uint8_t i = 0; i < count && !in.failed(); ++i) {
        auto s = std::make_unique<PageTextSegment>();
        const uint16_t n = in.u16();
        s->color = in.i32();
        constexpr size_t kBytesPerUnit = 12;
        if (in.failed() || n > in.remaining() / kBytesPerUnit) return false;
        if (!GetUnits(in, n, s->glyphs)) return false;
        for (uint16_t g : s->glyphs)
            if (g >= c.document.glyphs.size()) return false;
        for (auto* list : {&s->glyphPositions, &s->glyphOffsets}) {
            list->resize(n);
            for (Point& p : *list)
                p.x = in.i16(), p.y = in.i16();
        }
        if (!GetUnits(in, n, s->chars)) return false;
        s->SyncMarks();
        text.segments.push_back(std::move(s));
    }
    if (in.failed()) return false;
    const FieldReader read{in};
    read(text.hyperlink), read(text.extra);
    return true;
}

void Save(const PagePicture& p, RecordWriter& out) {
    PutBounds(out, p.bounds);
    switch (p.GetKind()) {
        case ObjectKind::ListPicture:
            out.Put(p.listExtra1), out.Put(p.listExtra2), out.Put(p.imageIndex), out.Put(p.hyperlink);
            return;
        case ObjectKind::DocumentPicture:
            out.Put(p.imageIndex), out.Put(p.hyperlink);
            return;
        default:
            out.Put(p.imageIndex), out.Put(p.hyperlink), out.Put(p.flipVertical), out.Put(p.flipHorizontal);
    }
}

bool Load(PagePicture& p, ByteReader in, const CodecContext&) {
    constexpr size_t kFixedBytes[] = {18, 22, 18};  // '8', backquote, 'b'
    const size_t variant = p.GetKind() == ObjectKind::ListPicture       ? 1
                           : p.GetKind() == ObjectKind::DocumentPicture ? 2
                                                                        : 0;
    if (in.remaining() < kFixedBytes[variant]) return false;
    GetBounds(in, p.bounds);
    const FieldReader read{in};
    if (variant == 1) read(p.listExtra1), read(p.listExtra2);
    read(p.imageIndex), read(p.hyperlink);
    if (variant == 0) read(p.flipVertical), read(p.flipHorizontal);
    return true;
}

void Save(const PagePrimitive& p, RecordWriter& out) {
    PutBounds(out, p.bounds);
    out.Put(p.lineFormat), out.Put(p.type), out.Put(p.hyperlink), out.Put(p.opacity);
}

bool Load(PagePrimitive& p, ByteReader in, const CodecContext& c) {
    constexpr size_t kFixedBytes = 19;
    if (in.remaining() < kFixedBytes) return false;
    GetBounds(in, p.bounds);
    const FieldReader read{in};
    read(p.lineFormat), read(p.type), read(p.hyperlink), read(p.opacity);
    return ValidLineFormat(c, p.lineFormat);
}

void Save(const PagePathCommand& p, RecordWriter& out) {
    PutBounds(out, p.bounds);
    out.Put(p.lineFormat), out.Put(p.command), out.Put(p.fillRule);
    out.PutCount<int16_t>(p.pointCounts.size());
    size_t total = 0;
    for (int16_t n : p.pointCounts)
        out.Put(n), total += n < 0 ? 0 : size_t(n);
    if (total != p.points.size()) out.Fail();
    for (const Point& q : p.points)
        out.Put(q.x), out.Put(q.y);
    out.Put(p.opacity);
}

bool Load(PagePathCommand& p, ByteReader in, const CodecContext& c) {
    GetBounds(in, p.bounds);
    p.lineFormat = in.i16(), p.command = in.u8(), p.fillRule = in.u8();
    const int16_t polygons = in.i16();
    if (in.failed() || polygons < 0 || !GetUnits(in, size_t(polygons), p.pointCounts)) return false;
    size_t total = 0;
    for (int16_t n : p.pointCounts) {
        if (n < 0) return false;
        total += size_t(n);
    }
    if (total > in.remaining() / kPointBytes) return false;
    p.points.resize(total);
    for (Point& q : p.points)
        q.x = in.i32(), q.y = in.i32();
    FieldReader{in}(p.opacity);
    return ValidLineFormat(c, p.lineFormat);
}

void Save(const PageAnchor& a, RecordWriter& out) {
    out.Put(a.bounds.left), out.Put(a.bounds.top);
    PutText(out, a.name);
}
bool Load(PageAnchor& a, ByteReader in, const CodecContext&) {
    a.bounds.left = in.i32(), a.bounds.top = in.i32();
    const uint16_t n = in.u16();
    return !in.failed() && GetText(in, n, a.name);
}

void Save(const PageLinkArea& l, RecordWriter& out) {
    PutBounds(out, l.bounds), out.Put(l.hyperlink);
}
bool Load(PageLinkArea& l, ByteReader in, const CodecContext&) {
    GetBounds(in, l.bounds);
    l.hyperlink = in.i16();
    return !in.failed();
}

void Save(const PdfContentObject& o, RecordWriter& out) {
    out.Put(o.pdfPage);
}
bool Load(PdfContentObject& o, ByteReader in, const CodecContext&) {
    o.pdfPage = in.u32();
    return !in.failed();
}

void Save(const PageDataObject& o, RecordWriter& out) {
    out.Put(o.key);
    out.PutCount<uint32_t>(o.bytes.size());
    out.PutBytes(o.bytes);
}
bool Load(PageDataObject& o, ByteReader in, const CodecContext&) {
    o.key = in.u32();
    const uint32_t n = in.u32();
    const auto bytes = in.bytes(n);
    if (in.failed()) return false;
    o.bytes.assign(bytes.begin(), bytes.end());
    return true;
}

void Save(const PageValueObject& o, RecordWriter& out) {
    out.Put(o.type);
    switch (ValueType(o.type)) {
        case ValueType::Int:
        case ValueType::UInt:
            out.Put(o.first);
            break;
        case ValueType::Int64:
        case ValueType::Pair:
            out.Put(o.first), out.Put(o.second);
            break;
        case ValueType::Bytes:
        case ValueType::Text:
        case ValueType::Blob:
            out.PutCount<uint32_t>(o.bytes.size());
            out.PutBytes(o.bytes);
            break;
    }
}
bool Load(PageValueObject& o, const Chunk& chunk, const CodecContext&) {
    ByteReader in = chunk.payload;
    o.type = in.u32();
    if (PageValueObject::HoldsBytes(o.type)) {
        // Older writers declared these 4 bytes shorter than they are: read to the record's end.
        ByteReader rest = chunk.extended;
        rest.skip(4);
        const uint32_t n = rest.u32();
        const auto bytes = rest.bytes(n);
        if (rest.failed()) return false;
        o.bytes.assign(bytes.begin(), bytes.end());
        return true;
    }
    switch (ValueType(o.type)) {
        case ValueType::Int:
        case ValueType::UInt:
            o.first = in.i32();
            break;
        case ValueType::Int64:
        case ValueType::Pair:
            o.first = in.i32(), o.second = in.i32();
            break;
        default:
            break;
    }
    return !in.failed();
}

void Save(const PageRegionObject& r, RecordWriter& out) {
    PutBounds(out, r.bounds);
    out.Put(r.regionKind), out.Put(r.hasDetail);
    if (!r.detail) return;
    const RegionListDetail& d = *r.detail;
    out.Put(d.level);
    for (uint32_t w : d.words)
        out.Put(w);
    out.Put(d.bulletKind);
    for (int32_t i : d.indent)
        out.Put(i);
    out.Put(d.flag);
}
bool Load(PageRegionObject& r, ByteReader in, const CodecContext&) {
    GetBounds(in, r.bounds);
    r.regionKind = in.u32();
    r.hasDetail = in.i8();
    if (in.failed()) return false;
    if (r.regionKind != uint32_t(RegionKind::OpenList) || !r.hasDetail) return true;
    auto d = std::make_unique<RegionListDetail>();
    d->level = in.i32();
    for (uint32_t& w : d->words)
        w = in.u32();
    d->bulletKind = in.i8();
    for (int32_t& i : d->indent)
        i = in.i32();
    d->flag = in.i8();
    if (in.failed()) return false;
    r.detail = std::move(d);
    return true;
}

void Save(const PageLabelObject& l, RecordWriter& out) {
    PutBounds(out, l.bounds);
    out.Put(l.labelKind);
    out.PutCount<uint32_t>(l.text.Length());
    out.PutUnits({l.text.Units(), l.text.Length()});
}
bool Load(PageLabelObject& l, ByteReader in, const CodecContext&) {
    GetBounds(in, l.bounds);
    l.labelKind = in.i8();
    const uint32_t n = in.u32();
    return !in.failed() && GetText(in, n, l.text);
}

void Save(const PageShape& s, RecordWriter& out) {
    SaveShapeBody(s, out);
}
bool Load(PageShape& s, ByteReader in, const CodecContext&) {
    return LoadShapeBody(s, in);
}
void Save(const PageShapeGroup& g, RecordWriter& out) {
    SaveGroupBody(g, out);
}
bool Load(PageShapeGroup& g, ByteReader in, const CodecContext&) {
    return LoadGroupBody(g, in);
}
void Save(const PageGridInfo& g, RecordWriter& out) {
    SaveGridBody(g, out);
}
bool Load(PageGridInfo& g, ByteReader in, const CodecContext&) {
    return LoadGridBody(g, in);
}

}  // namespace

bool GetText(ByteReader& in, size_t n, WString& text) {
    if (n > in.remaining() / 2) return false;
    Vector<char16_t> units;
    GetUnits(in, n, units);
    text = WString::FromUnits(units.data(), units.size());
    return true;
}

void PutText(RecordWriter& out, const WString& text) {
    out.PutCount<uint16_t>(text.Length());
    out.PutUnits({text.Units(), text.Length()});
}

void SaveObject(const PageObject& object, RecordWriter& out) {
    const size_t start = out.BeginChunk();
    VisitPageObject(object, [&](const auto& typed) { Save(typed, out); });
    out.EndChunk(start, static_cast<uint8_t>(object.GetKind()));
}

PageObjectPtr LoadObject(const Chunk& chunk, const CodecContext& context) {
    const auto kind = ObjectKindFromCode(chunk.tag);
    if (!kind || chunk.payload.size() == 0) return nullptr;
    PageObjectPtr object = MakePageObject(*kind);
    const bool loaded = VisitPageObject(*object, [&](auto& typed) {
        if constexpr (std::is_same_v<std::decay_t<decltype(typed)>, PageValueObject>)
            return Load(typed, chunk, context);
        else
            return Load(typed, chunk.payload, context);
    });
    return loaded ? std::move(object) : nullptr;
}

void SaveImage(const PageImage& image, RecordWriter& out, const PictureSourceRegistry* sources) {
    out.Chunk(kImageTag, [&] {
        const auto data = image.Data();
        out.PutCount<int32_t>(data.size());
        if (!data.empty()) {
            out.PutBytes(data);
            out.Put(image.imageWord);
        }
        out.Put(sources ? image.sourceId : uint32_t{0});
    });
}

PageImagePtr LoadImage(const Chunk& chunk, const CodecContext& context) {
    auto image = std::make_unique<PageImage>();
    ByteReader in = chunk.payload;
    const int32_t size = in.i32();
    if (size > 0) {
        const auto data = in.bytes(size_t(size));
        // Data that is cut off or cannot be had leaves the image empty.
        if (!in.failed() && !image->CopyData(data)) image->ReleaseData();
        image->imageWord = in.i32();
    }
    const uint32_t reference = in.u32();
    if (!in.failed() && context.sources && context.sources->Find(reference)) {
        image->sourceId = reference;
        image->source = context.sources->Find(reference);
    }
    return image;
}

void SaveImageList(const Vector<PageImagePtr>& images, RecordWriter& out,
                   const PictureSourceRegistry* sources) {
    out.PutCount<uint16_t>(images.size());
    for (const auto& image : images)
        SaveImage(*image, out, sources);
}

void LoadImageList(ByteReader in, Vector<PageImagePtr>& images, const CodecContext& context) {
    const uint16_t count = in.u16();
    for (uint16_t i = 0; i < count; ++i) {
        const auto chunk = NextChunk(in);
        if (!chunk) return;
        images.push_back(LoadImage(*chunk, context));
    }
}

}  // namespace kx
