// The EMF record loop and the effect of each record the player draws (MS-EMF).
#include "image/metafile/emf_playback.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "base/byte_reader.h"
#include "base/checked.h"
#include "base/units.h"
#include "base/yield.h"
#include "graphics/bitmap/dib.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/text/text_style.h"
#include "image/decode.h"
#include "image/image_stream.h"
#include "image/metafile/metafile_player.h"

namespace kx {
namespace {

// The values are the record numbers stored in the file, so none may be changed. The enum is
// unscoped, and inside EmfPlayback a method of the same name hides an enumerator: Header,
// CreatePen or SelectObject as a record type must be written with Emr:: there. Order matters too,
// because Poly takes every number from PolyBezier16 (85) up as a record with 16-bit coordinates.
enum Emr : uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDc = 33,
    RestoreDc = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Pie = 47,
    CreatePalette = 49,
    LineTo = 54,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    AbortPath = 68,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    MaskBlt = 78,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    PolyTextOutA = 96,
    PolyTextOutW = 97,
    AlphaBlend = 114,
};

// A record opens with a 32-bit type and a 32-bit size, and the size counts these 8 bytes as well.
constexpr size_t kRecordHeaderSize = 8;
// A handle with this bit set names a stock object by the remaining bits; without it the handle is
// an index into the player's object table.
constexpr uint32_t kStockObject = 0x80000000;
// The usage value of a DIB whose colour table holds palette indices instead of colours.
constexpr uint32_t kDibPalColors = 1;
// Handles the header may ask room for; a table is one pointer a slot.
constexpr uint32_t kMaxHandles = 1u << 16;

// The bytes [offset, offset + length) of a record, or an empty span when they are not all in it.
std::span<const uint8_t> Field(std::span<const uint8_t> record, uint64_t offset, uint64_t length) {
    // The offset is tested first, so the subtraction cannot wrap, and offset and length are not
    // added, so a huge pair cannot overflow. In a 100-byte record, offset 90 with length 20 fails
    // because 20 > 10. A length of 0 gives an empty span as well, so callers cannot tell it from a
    // field out of range.
    if (offset > record.size() || length > record.size() - offset) return {};
    return record.subspan(size_t(offset), size_t(length));
}

// The header and bits of a DIB held in a record as one packed DIB: in place when the bits follow a
// header of the size its fields imply, else copied together into `scratch`.
std::span<const uint8_t> PackedDib(std::span<const uint8_t> record, uint32_t offBmi, uint32_t cbBmi,
                                   uint32_t offBits, uint32_t cbBits, Vector<uint8_t>& scratch) {
    const auto bmi = Field(record, offBmi, cbBmi);
    const auto bits = Field(record, offBits, cbBits);
    // The fields read below reach to byte 36 of the header, so a 12-byte core header is turned
    // down here together with missing bits.
    if (bmi.size() < kDibHeaderSize || bits.empty()) return {};
    ByteReader header(bmi);
    const uint32_t headerSize = header.u32();
    // Passes over width, height and planes; the skip of 12 further down passes over the image size
    // and the two resolutions.
    header.skip(10);
    const uint16_t bitCount = header.u16();
    const uint32_t compression = header.u32();
    header.skip(12);
    const uint32_t used = header.u32();
    // A colour count of 0 means the full table for up to 8 bits a pixel and no table above that: 8
    // bits give 256 entries, 24 bits give none. The sum below is made in 64 bits, since a count
    // taken from the file and multiplied by 4 can exceed 32.
    const uint64_t colors = used != 0 ? used : bitCount <= 8 ? (1u << bitCount) : 0;
    const uint64_t wanted =
        uint64_t(headerSize) + colors * 4 + (compression == kBiBitFields ? kDibMaskBytes : 0);
    // With a 40-byte header, 8 bits a pixel and 16 colours used, 40 + 16 * 4 = 104 bytes are
    // wanted. If the record gives 1064, the 960 bytes of unused table are left out, as a packed
    // DIB has its bits right behind the table. The limit cbBmi keeps the copy below inside the
    // header field when the colour count claims more.
    const uint64_t headerBytes = std::min<uint64_t>(wanted, cbBmi);
    if (headerBytes == cbBmi && uint64_t(offBmi) + cbBmi == offBits)
        return record.subspan(offBmi, cbBmi + cbBits);
    // From here on the result points into `scratch`, so the caller has to keep that vector alive
    // and unchanged for as long as it uses the returned span.
    scratch.assign(bmi.begin(), bmi.begin() + ptrdiff_t(headerBytes));
    scratch.insert(scratch.end(), bits.begin(), bits.end());
    return scratch;
}

// These are the painting records that Dispatch still plays while words are being gathered.
bool IsTextRecord(uint32_t type) {
    return type == ExtTextOutA || type == ExtTextOutW || type == PolyTextOutA || type == PolyTextOutW;
}

}  // namespace

// The player's device context is dereferenced here, so it must be set before the playback object
// is made.
EmfPlayback::EmfPlayback(MetafilePlayer& player) : p_(player), dc_(*player.dc_), s_(player.state_) {}

// Plays the records in file order, from the stream when the player has one and otherwise from the
// bytes in memory. True means that the end record was reached; on false, whatever was drawn before
// the play stopped stays drawn.
bool EmfPlayback::Run() {
    MetafileDcState& s = s_;
    const int32_t w = p_.target_.right - p_.target_.left, h = p_.target_.bottom - p_.target_.top;
    // The target's size forms the numerators of the scale; the denominators come later, from the
    // frame in the Header record.
    s.scaleNumX = w;
    s.scaleNumY = h;
    p_.emf_ = true;
    if (TextStyleState* style = dc_.textStyle()) style->SetColorRef(0);

    ByteReader head(p_.Head());
    // Byte 52 of the header record holds the number of records. It only paces the progress steps;
    // the loops below end by the data, so a wrong count does not cut the play short.
    head.seek(52);
    const uint32_t records = head.u32();
    // Aims at about ten progress steps: 250 records give a step at every 25th. With 9 or fewer, or
    // a count of 0, the step is 1, which also keeps the modulo below from dividing by zero.
    const uint32_t step = records > 9 ? records / 10 : 1;
    uint32_t played = 0;
    const auto advance = [&] {
        if (++played % step == 0 && !p_.GathersWords()) ProgressStep();
        YieldPoint();
    };
    // The flag is cleared and the stream set back to its start, so that the result returned after
    // the loop speaks of this pass alone and not of an earlier read.
    if (p_.stream_) {
        p_.sawEofRecord_ = false;
        if (!p_.stream_->SeekTo(0)) return false;
        while (const std::optional<EmfRecord> record = p_.ReadEmfRecord()) {
            // A deferred record is not dispatched from `bytes`: PlayDeferredBitmap reads what it
            // needs from the stream by the record's start and end.
            if (record->deferred) {
                PlayDeferredBitmap(*record);
            } else {
                ByteReader fields(record->bytes);
                // Handlers get the fields behind the type and size in the reader, and also the
                // whole record, because the offsets stored in a record count from its first byte.
                fields.skip(kRecordHeaderSize);
                Dispatch(record->type, record->bytes, fields);
            }
            advance();
        }
        return p_.sawEofRecord_;
    }
    const std::span<const uint8_t> bytes = p_.bytes_;
    size_t at = 0;
    // `at` grows only by sizes already checked against the bytes that are left, so it cannot pass
    // the end and this subtraction cannot wrap.
    while (bytes.size() - at >= kRecordHeaderSize) {
        ByteReader header(bytes.subspan(at, kRecordHeaderSize));
        const uint32_t type = header.u32(), size = header.u32();
        // Tested before the size, so an end record with a wrong size still ends the play as
        // complete.
        if (type == Eof) return true;
        // A size that is not a whole record inside the data ends the play: a size of 0 would never
        // advance, and nothing after a wrong one can be trusted.
        if (size < kRecordHeaderSize || size > bytes.size() - at) return false;
        const auto record = bytes.subspan(at, size);
        ByteReader in(record.subspan(kRecordHeaderSize));
        Dispatch(type, record, in);
        at += size;
        advance();
    }
    // The data ran out before an end record was met.
    return false;
}

// Sets the base transform, which fits the frame onto the target, and makes the object table anew.
// Example: 1000 pixels over 250 mm are 0.04 pixels per 0.01 mm, so a frame from 500 to 3000 is 100
// pixels wide; on a 200-pixel target the scale is 2. The frame starts at pixel 20, so the offset
// is the target's left minus 40, and the frame's left edge lands on the target's.
void EmfPlayback::Header(ByteReader& in) {
    const int32_t boundsLeft = in.i32(), boundsTop = in.i32(), boundsRight = in.i32(),
                  boundsBottom = in.i32();
    const int32_t frameLeft = in.i32(), frameTop = in.i32(), frameRight = in.i32(), frameBottom = in.i32();
    in.skip(16);  // signature, version, bytes, records
    const uint16_t handles = in.u16();
    in.skip(14);  // reserved, description, palette entries
    const int32_t deviceX = in.i32(), deviceY = in.i32(), mmX = in.i32(), mmY = in.i32();
    // One test after the last read stands for all the fields; a header that is too short returns
    // before any state has changed.
    if (in.failed()) return;
    // The edges are widened to double before subtracting, since the difference of two 32-bit
    // values may not fit 32 bits.
    const double frameWidth = double(frameRight) - frameLeft, frameHeight = double(frameBottom) - frameTop;
    s_.scaleDenX = SaturateCast<int32_t>(frameWidth);
    s_.scaleDenY = SaturateCast<int32_t>(frameHeight);
    // The frame in device pixels; a header without a device or millimetre size leaves 0.01 mm.
    const double pxPerUnitX = mmX > 0 && deviceX > 0 ? double(deviceX) / (double(mmX) * 100) : 1.0;
    const double pxPerUnitY = mmY > 0 && deviceY > 0 ? double(deviceY) / (double(mmY) * 100) : 1.0;
    const double fw = frameWidth * pxPerUnitX, fh = frameHeight * pxPerUnitY;
    // The metric map modes count in the reference device's millimetres.
    p_.pixelsPerMmX_ = pxPerUnitX * 100;
    p_.pixelsPerMmY_ = pxPerUnitY * 100;
    // The plain numbers are compared although bounds count device pixels and the frame counts 0.01
    // mm. Ordinarily the frame's number is far larger, such as 2500 against 100 pixels. When the
    // bounds are larger on either axis, SetWindowExt fits the window to the target and drops the
    // frame's scale.
    boundsExceedFrame_ =
        double(boundsRight) - boundsLeft > frameWidth || double(boundsBottom) - boundsTop > frameHeight;
    const double w = double(p_.target_.right) - p_.target_.left,
                 h = double(p_.target_.bottom) - p_.target_.top;
    // A frame without a positive extent keeps a scale of 1, which avoids a division by zero.
    s_.base.a = fw > 0 ? w / fw : 1.0;
    s_.base.d = fh > 0 ? h / fh : 1.0;
    s_.base.e = p_.target_.left - frameLeft * pxPerUnitX * s_.base.a;
    s_.base.f = p_.target_.top - frameTop * pxPerUnitY * s_.base.d;
    p_.UpdateMetafileMapping();
    p_.objects_.clear();
    // One slot more than the header's count, so a handle equal to the count still has a place: a
    // count of 3 gives slots 0 to 3.
    p_.objects_.resize(std::min<uint32_t>(handles, kMaxHandles) + 1u);
}

void EmfPlayback::SetWindowExt(ByteReader& in) {
    const int32_t cx = in.i32(), cy = in.i32();
    if (in.failed()) return;
    s_.windowExtX = cx;
    s_.windowExtY = cy;
    // Here the window itself is laid over the target, in place of the fit made by Header. With a
    // 200-pixel target, an extent of 400 and an origin of 100, the scale is 0.5 and the offset is
    // the target's left minus 50, so logical 100 falls on the left edge. A zero extent is left out
    // because it is the divisor.
    if (boundsExceedFrame_ && cx != 0 && cy != 0) {
        const double w = double(p_.target_.right) - p_.target_.left,
                     h = double(p_.target_.bottom) - p_.target_.top;
        s_.base.a = w / cx;
        s_.base.d = h / cy;
        s_.base.e = p_.target_.left - s_.windowOrgX * s_.base.a;
        s_.base.f = p_.target_.top - s_.windowOrgY * s_.base.d;
        // Once this is set, a window origin record is still stored but no longer refreshes the
        // mapping, since the offset above already contains an origin.
        p_.fitWindow_ = true;
    }
    p_.UpdateMetafileMapping();
}

// Reads the six floats of a transform and keeps scale and offset only. A record that is too short
// leaves the world transform as it was, as the check comes before the first assignment.
void EmfPlayback::SetWorldTransform(ByteReader& in, bool modify) {
    MetafileXform record;
    // The file stores the 32-bit pattern of a float, which is reinterpreted here; a numeric
    // conversion of the integer would give another value.
    const auto real = [&in] { return double(std::bit_cast<float>(in.u32())); };
    record.a = real();
    in.skip(8);  // b and c take no part in mapping
    record.d = real();
    record.e = real();
    record.f = real();
    const uint32_t mode = modify ? in.u32() : 0;
    if (in.failed()) return;
    // Gives the transform that applies `first` and then `then`, so the argument order matters.
    // With scale 2 and offset 10 first, then scale 3 and offset 5, the result is scale 6 and
    // offset 3 * 10 + 5 = 35: x = 1 goes to 12 and on to 41, and 6 + 35 is 41 too. Mode 2 puts the
    // record ahead of the current world transform.
    const auto compose = [](const MetafileXform& first, const MetafileXform& then) {
        return MetafileXform{.a = first.a * then.a,
                             .d = first.d * then.d,
                             .e = then.a * first.e + then.e,
                             .f = then.d * first.f + then.f};
    };
    if (!modify)
        s_.world = record;
    else if (mode == 2)
        s_.world = compose(record, s_.world);
    else if (mode == 1 || mode == 3)
        s_.world = compose(s_.world, record);
    else
        return;
    p_.UpdateMetafileMapping();
}

// Fills the player's shared points_ with mapped points, replacing those of the previous record, so
// callers must use them before the next call. False means that the record is too short for its
// count, and points_ is then left untouched.
bool EmfPlayback::ReadPoints(ByteReader& in, uint32_t count, bool small, bool dropRepeats) {
    const size_t pointSize = small ? 4 : 8;
    // The count is checked against the bytes present before any room is reserved, so a false count
    // cannot ask for gigabytes. Dividing the remainder avoids the overflow that count * pointSize
    // could have.
    if (count > in.remaining() / pointSize) return false;
    Vector<Point>& points = p_.points_;
    points.clear();
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t x = small ? in.i16() : in.i32();
        const int32_t y = small ? in.i16() : in.i32();
        const Point mapped = p_.MapPoint(x, y);
        // Neighbours are compared after mapping, so points that differ in the file but land on one
        // device point are merged. The list can therefore end up shorter than `count`.
        if (dropRepeats && !points.empty() && points.back().x == mapped.x && points.back().y == mapped.y)
            continue;
        points.push_back(mapped);
    }
    return true;
}

void EmfPlayback::Poly(uint32_t type, ByteReader& in) {
    in.skip(16);  // bounds
    const uint32_t count = in.u32();
    const bool small = type >= PolyBezier16;
    // Bezier points have fixed roles as ends and controls, so dropping one would shift all that
    // follow; the curve records therefore keep their repeats.
    const bool dropRepeats = type == Polygon || type == Polyline || type == PolylineTo;
    if (in.failed() || count == 0 || !ReadPoints(in, count, small, dropRepeats)) return;
    const Point* pts = p_.points_.data();
    // The size is taken from the list and not from `count`, because repeats may have been dropped.
    const int n = int(p_.points_.size());
    switch (type) {
        case PolyBezier:
            if (n >= 2) dc_.PolyBezier(pts, n);
            return;
        case Polygon:
            // A triangle whose corners fall on only two device points has 2 points left after the
            // merging and is not drawn.
            if (n >= 3) dc_.Polygon(pts, n);
            return;
        case Polyline:
            if (n >= 2) dc_.Polyline(pts, n);
            return;
        case PolyBezierTo:
            if (n >= 2) dc_.PolyBezierTo(pts, n);
            return;
        case PolylineTo:
            if (n >= 2) dc_.PolylineTo(pts, n);
            return;
        case PolyBezier16:
            dc_.FramePolyBezier(pts, n);
            return;
        case Polygon16:
            dc_.Polygon(pts, n);
            return;
        case Polyline16:
            dc_.Polyline(pts, n);
            return;
        case PolyBezierTo16:
            dc_.PolyBezierTo(pts, n);
            return;
        case PolylineTo16:
            dc_.PolylineTo(pts, n);
            return;
        default:
            return;
    }
}

void EmfPlayback::PolyPoly(uint32_t type, ByteReader& in) {
    in.skip(16);  // bounds
    const uint32_t polys = in.u32(), total = in.u32();
    // Each figure needs a 4-byte count, so this test limits the vector below to what the record
    // can really hold.
    if (in.failed() || polys == 0 || total == 0 || polys > in.remaining() / 4) return;
    Vector<uint16_t> counts(polys);
    // The sum takes each count in full, before it is cut to 16 bits, and is 64 bits wide so that
    // large counts cannot wrap round to the expected total.
    uint64_t sum = 0;
    for (uint16_t& c : counts) {
        const uint32_t n = in.u32();
        sum += n;
        c = uint16_t(std::min<uint32_t>(n, 0xFFFF));
    }
    // Counts that do not add up to the point total describe some other record.
    if (sum != total || !ReadPoints(in, total, type == PolyPolyline16 || type == PolyPolygon16, false))
        return;
    // The points were read with repeats kept, because the counts index into them: with counts 3
    // and 4 the second figure starts at point 3, and one dropped point would move it.
    const Point* pts = p_.points_.data();
    if (type == PolyPolygon || type == PolyPolygon16) {
        dc_.PolyPolygon(pts, counts.data(), int(polys));
        return;
    }
    size_t first = 0;
    for (uint16_t c : counts) {
        p_.DrawPolyline(std::span(pts + first, c));
        first += c;
    }
}

// Takes 16 bytes from the reader and does not test for failure, so callers must look at
// in.failed() before they use the box.
Rect EmfPlayback::ReadBox(ByteReader& in, bool normalise) {
    const int32_t left = in.i32(), top = in.i32(), right = in.i32(), bottom = in.i32();
    return p_.MapBox(left, top, right, bottom, normalise);
}

// Both pen records share this path: once the 16 bytes of bitmap offsets and sizes are passed over,
// the extended one has style, width, one more field and colour in the same order as the plain one.
void EmfPlayback::CreatePen(ByteReader& in, bool extended) {
    const uint32_t handle = in.u32();
    if (extended) in.skip(16);  // the pen's brush bitmap is not used
    const uint32_t style = in.u32();
    const int32_t width = in.i32();
    in.skip(4);  // the width's y, or the brush style
    const uint32_t color = in.u32();
    if (in.failed()) return;
    auto object = std::make_unique<MetafileObject>();
    object->kind = MetafileObjectKind::Pen;
    // The low four bits name the line; the type, cap and join bits above them leave it as it is,
    // so that a geometric null pen draws no outline and a geometric dashed one stays dashed.
    constexpr uint32_t kLineStyleBits = 0x0F;
    // The top byte of the colour is cut off, leaving 24 bits of colour. The width is mapped now,
    // so a mapping record that follows does not change a pen already made.
    object->pen = {.color = color & 0xFFFFFF,
                   .width = p_.MapMetafileDx(width),
                   .style = PenStyleOf(style & kLineStyleBits)};
    p_.PutObject(handle, std::move(object));
}

void EmfPlayback::CreateBrush(ByteReader& in) {
    const uint32_t handle = in.u32(), style = in.u32(), color = in.u32(), hatch = in.u32();
    if (in.failed()) return;
    auto object = std::make_unique<MetafileObject>();
    object->kind = MetafileObjectKind::Brush;
    object->brush.color = color & 0xFFFFFF;
    // Style and hatch are turned into one style value together, since the hatch number has a
    // meaning only for a hatched brush.
    object->brush.style = BrushStyleOf(style, hatch);
    p_.PutObject(handle, std::move(object));
}

void EmfPlayback::CreateMonoBrush(std::span<const uint8_t> record, ByteReader& in) {
    const uint32_t handle = in.u32();
    in.skip(12);  // usage, header offset and size
    const uint32_t offBits = in.u32(), cbBits = in.u32();
    constexpr size_t kRowBytes = 4, kRows = 8;
    // The pattern is 8 rows of one byte, each padded to 4 bytes, so no more than 32 bytes are
    // looked at, however many the record claims.
    const auto bits = Field(record, offBits, std::min<uint64_t>(cbBits, kRowBytes * kRows));
    // The last row needs just its first byte, so 7 * 4 + 1 = 29 bytes are enough and missing
    // padding at the end does no harm.
    if (in.failed() || bits.size() < kRowBytes * (kRows - 1) + 1) return;
    auto object = std::make_unique<MetafileObject>();
    object->kind = MetafileObjectKind::Brush;
    object->brush.style = MetafileBrushStyle::MonoPattern;
    // As GDI paints a one-bit pattern, 0 bits take the text colour and 1 bits the background's:
    // the pattern keeps the bits that take the text colour set.
    for (size_t row = 0; row < kRows; ++row)
        object->brush.pattern[row] = uint8_t(~bits[row * kRowBytes]);
    p_.PutObject(handle, std::move(object));
}

void EmfPlayback::CreateDibPatternBrush(std::span<const uint8_t> record, ByteReader& in) {
    const uint32_t handle = in.u32(), usage = in.u32();
    const uint32_t offBmi = in.u32(), cbBmi = in.u32(), offBits = in.u32(), cbBits = in.u32();
    if (in.failed()) return;
    // Declared outside the expression because `dib` may point into it until the brush has been
    // made.
    Vector<uint8_t> scratch;
    // Palette indices cannot be turned into colours from the record alone, so the DIB is not
    // unpacked and DibPatternBrush gets an empty span with the flag set.
    const bool paletteIndices = usage == kDibPalColors;
    const auto dib = paletteIndices ? std::span<const uint8_t>{}
                                    : PackedDib(record, offBmi, cbBmi, offBits, cbBits, scratch);
    // When no brush can be made, the handle's old object is deleted too; otherwise a later
    // selection of this handle would paint with whatever it held before.
    if (!paletteIndices && dib.empty()) return p_.DeleteMetafileObject(handle);
    MetafileObjectPtr object = MetafilePlayer::DibPatternBrush(dib, paletteIndices);
    if (!object) return p_.DeleteMetafileObject(handle);
    p_.PutObject(handle, std::move(object));
}

// Builds a font object from the fixed fields and the face name. The width becomes a percentage of
// half the height: width 6 with height -12 gives 2 * 100 * 6 / 12 = 100, and width 9 gives 150. If
// either is 0, the percentage keeps its default.
void EmfPlayback::CreateFont(ByteReader& in) {
    const uint32_t handle = in.u32();
    const int32_t height = in.i32(), width = in.i32(), escapement = in.i32();
    in.skip(4);  // orientation
    const int32_t weight = in.i32();
    const uint8_t italic = in.u8(), underline = in.u8(), strikeOut = in.u8(), charSet = in.u8();
    in.skip(4);  // precisions, quality, pitch and family
    if (in.failed()) return;
    auto object = std::make_unique<MetafileObject>();
    object->kind = MetafileObjectKind::Font;
    MetafileFont& font = object->font;
    // The lowest 32-bit value has no positive counterpart, so it is raised by one before std::abs.
    // The outer limit of 1 keeps a font that maps to less than a pixel from having no height.
    font.height = std::max(1, std::abs(std::max(-INT32_MAX, p_.MapMetafileDx(height))));
    // In GDI a positive height measures the whole cell and a negative one the characters without
    // internal leading; the sign is lost in the line above and is kept here.
    font.cellHeight = height > 0;
    // The width is an average character's, about half the height in a face of usual width (a
    // Hangul font's half-width one). Both are taken in the file's own units, so that the text
    // keeps its proportions whatever the mapping.
    if (width != 0 && height != 0)
        font.widthPercent = SaturateCast<int32_t>(
            RoundHalfAwayDouble(2.0 * 100.0 * std::abs(double(width)) / std::abs(double(height))));
    font.escapement = EscapementDegrees(escapement);
    font.weight = weight;
    font.italic = italic != 0;
    font.underline = underline != 0;
    font.strikeOut = strikeOut != 0;
    font.charSet = charSet;
    for (char16_t& unit : font.face)
        unit = char16_t(in.u16());
    // A record that ends inside the name still gives a font, with an empty face in place of a
    // half-read one.
    if (in.failed()) font.face = {};
    p_.PutObject(handle, std::move(object));
}

void EmfPlayback::SelectObject(uint32_t handle) {
    if ((handle & kStockObject) == 0) {
        // A handle outside the table or with an empty slot leaves the current selection in force.
        if (handle >= p_.objects_.size() || !p_.objects_[handle]) return;
        const MetafileObject& object = *p_.objects_[handle];
        if (object.kind == MetafileObjectKind::Font) {
            // Fonts are handled here and not by the player's SelectObject: the handle is noted in
            // the state and the font passed to SelectFont directly.
            s_.font = int32_t(handle);
            p_.SelectFont(object.font, false);
            return;
        }
        return p_.SelectObject(handle);
    }
    // Stock indices 0 to 4 are the solid brushes from white to black: handle 0x80000002 gives
    // index 2 and the grey 0x808080. The indices 5 to 8 are handled one by one below, and a higher
    // one, such as a stock font, changes nothing.
    constexpr std::array<uint32_t, 5> kStockBrushColors{0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    const uint32_t index = handle & ~kStockObject;
    if (index < kStockBrushColors.size()) {
        // Stock brushes have no slot in the table, so their look is written into the player's
        // default brush, and kDefaultObject records in the state that this one is selected. The
        // stock pens below do the same with the default pen.
        p_.defaultBrush_.color = kStockBrushColors[index];
        p_.defaultBrush_.style = MetafileBrushStyle::Solid;
        s_.brush = kDefaultObject;
        p_.SelectBrush(p_.defaultBrush_);
    } else if (index == 5) {  // NULL_BRUSH
        s_.brush = kNoObject;
        p_.brush_->kind = BrushKind::None;
        dc_.SelectBrush(p_.brush_.get());
    } else if (index == 6 || index == 7) {  // WHITE_PEN, BLACK_PEN
        p_.defaultPen_ = {.color = index == 6 ? 0xFFFFFFu : 0u, .width = 1, .style = MetafilePenStyle::Solid};
        s_.pen = kDefaultObject;
        p_.SelectPen(p_.defaultPen_);
    } else if (index == 8) {  // NULL_PEN
        // No object is noted as selected, and the device context gets an actual pen of style none
        // so that outlines are left out.
        s_.pen = kNoObject;
        p_.pen_->Set(kPenNone, 1, 0);
        dc_.SelectPenAlt(p_.pen_.get());
    }
}

void EmfPlayback::Text(uint32_t type, std::span<const uint8_t> record, ByteReader& in) {
    // The fixed part of one string: reference point 8 bytes, character count, string offset and
    // options 4 each, box 16, offset of the advances 4.
    constexpr size_t kEmrTextBytes = 40;
    in.skip(16 + 12);  // bounds, graphics mode and the two scales
    const bool poly = type == PolyTextOutA || type == PolyTextOutW;
    const uint32_t strings = poly ? in.u32() : 1;
    // Every string needs its 40 bytes in the record, which bounds the loop whatever count the
    // record states.
    if (in.failed() || strings > in.remaining() / kEmrTextBytes) return;
    const bool wide = type == ExtTextOutW || type == PolyTextOutW;
    for (uint32_t i = 0; i < strings; ++i) {
        const int32_t x = in.i32(), y = in.i32();
        const uint32_t chars = in.u32(), offString = in.u32(), options = in.u32();
        const Rect box = ReadBox(in, true);
        in.skip(4);  // the advances, which are not used
        if (in.failed()) continue;
        // The box that clips the string is not kept; the one it paints opaque is filled.
        if ((options & kTextOpaque) && !p_.GathersWords()) p_.FillTextBox(box);
        // Tested after the fill, as a record without characters can still paint its opaque box.
        if (chars == 0) continue;
        // The length is computed in 64 bits because the character count comes from the file and is
        // doubled for wide text. A string that does not lie wholly in the record is skipped, so
        // `chars` is bounded by the record's size from here on.
        const auto bytes = Field(record, offString, uint64_t(chars) * (wide ? 2 : 1));
        if (bytes.empty()) continue;
        // Text is placed by its reference point, as the alignment says; the record's bounds
        // are in the reference device's pixels, not in the coordinates of the point.
        const Point at = p_.MapPoint(x, y);
        if (!wide) {
            p_.MetafileTextOut(bytes, at, {});
            continue;
        }
        Vector<char16_t>& units = p_.textUnits_;
        units.resize(chars);
        // Units are put together from single bytes, low byte first, since the string may start at
        // any offset: 41 00 gives 0x0041.
        for (uint32_t k = 0; k < chars; ++k)
            units[k] = char16_t(bytes[2 * k] | bytes[2 * k + 1] << 8);
        p_.DrawMetafileText({units.data(), units.size()}, at, {});
    }
}

// Reads the fields of either layout: StretchDiBits has its source box and DIB offsets ahead of the
// raster operation and the destination size, the others the reverse. A record too short for them
// gives nullopt, and then nothing is drawn.
std::optional<EmfPlayback::BitmapFields> EmfPlayback::ReadBitmapFields(uint32_t type, ByteReader& in) {
    BitmapFields f;
    in.skip(16);  // bounds
    f.xDest = in.i32();
    f.yDest = in.i32();
    if (type == StretchDiBits) {
        f.xSrc = in.i32();
        f.ySrc = in.i32();
        f.cxSrc = in.i32();
        f.cySrc = in.i32();
        f.offBmi = in.u32();
        f.cbBmi = in.u32();
        f.offBits = in.u32();
        f.cbBits = in.u32();
        in.skip(4);  // usage
        f.rop = in.u32();
        f.cxDest = in.i32();
        f.cyDest = in.i32();
    } else {
        f.cxDest = in.i32();
        f.cyDest = in.i32();
        f.rop = in.u32();
        f.xSrc = in.i32();
        f.ySrc = in.i32();
        in.skip(24 + 4 + 4);  // source transform, background colour, usage
        f.offBmi = in.u32();
        f.cbBmi = in.u32();
        f.offBits = in.u32();
        f.cbBits = in.u32();
        // The other two types have no source size read, so cxSrc and cySrc keep the defaults of
        // BitmapFields.
        if (type == StretchBlt || type == AlphaBlend) {
            f.cxSrc = in.i32();
            f.cySrc = in.i32();
        }
    }
    if (in.failed()) return std::nullopt;
    // An alpha blend names its blend function where the others name a raster operation; its picture
    // is drawn as a copy.
    if (type == AlphaBlend) f.rop = RasterOp::SrcCopy;
    return f;
}

// Maps both corners and leaves them as they fall, so a negative size or a flipped axis gives a box
// with right below left, which tells that the picture is mirrored. The far corner is added up in
// double and saturated: 2000000000 + 1000000000 becomes 2147483647 instead of wrapping.
Rect EmfPlayback::BitmapDestination(const BitmapFields& f) const {
    const Point a = p_.MapPoint(f.xDest, f.yDest);
    const Point b = p_.MapPoint(SaturateCast<int32_t>(double(f.xDest) + f.cxDest),
                                SaturateCast<int32_t>(double(f.yDest) + f.cyDest));
    return {a.x, a.y, b.x, b.y};
}

// Fills the box with the selected brush and draws no outline. The substitute pen is a local, so
// the former pen has to be selected again before the method returns.
void EmfPlayback::FillWithoutPen(const Rect& dest) {
    PatternPen* pen = dc_.pen();
    PatternPen none(kPenNone, 1, 0, 0, 0);
    dc_.SelectPenAlt(&none);
    dc_.Rectangle(dest.left, dest.top, dest.right, dest.bottom);
    dc_.SelectPenAlt(pen);
}

void EmfPlayback::Bitmap(uint32_t type, std::span<const uint8_t> record, ByteReader& in) {
    const std::optional<BitmapFields> f = ReadBitmapFields(type, in);
    if (!f) return;
    const Rect dest = BitmapDestination(*f);
    // A record without a bitmap has no source to copy; only the pattern copy, which needs just the
    // brush, can paint then.
    if (f->offBmi == 0) {
        if (f->rop == kPatCopy) FillWithoutPen(dest);
        return;
    }
    // Must outlive the drawing call below, because `dib` may refer to it.
    Vector<uint8_t> scratch;
    const auto dib = PackedDib(record, f->offBmi, f->cbBmi, f->offBits, f->cbBits, scratch);
    if (dib.empty()) return;
    p_.DrawMetafileDib(dib, dest, f->rop, f->xSrc, f->ySrc, f->cxSrc, f->cySrc);
}

// Plays a bitmap record without loading it: only the fixed fields are read into memory, and the
// DIB is drawn from its place in the stream. The record must span at least its 8-byte header, or
// the length computed below would wrap.
void EmfPlayback::PlayDeferredBitmap(const EmfRecord& record) {
    ImageStream& stream = *p_.stream_;
    // The fixed part of the largest of the four records, EMR_MASKBLT, after its type and size.
    constexpr size_t kLongestFixedPart = 120;
    std::array<uint8_t, kLongestFixedPart> fixed{};
    const size_t length = std::min<uint64_t>(fixed.size(), record.end - record.start - kRecordHeaderSize);
    const bool read =
        stream.SeekTo(record.start + kRecordHeaderSize) && stream.Read(fixed.data(), length) == length;
    // The reader covers only the bytes that belong to this record, so a field beyond its end fails
    // and is not read as one of the zeros in the array.
    ByteReader in(std::span<const uint8_t>(fixed.data(), length));
    const std::optional<BitmapFields> f =
        read && !p_.GathersWords() ? ReadBitmapFields(record.type, in) : std::nullopt;
    if (f) {
        const Rect dest = BitmapDestination(*f);
        // The bitmap is decoded where it lies when its bits follow its header, as writers store it.
        const uint64_t size = record.end - record.start;
        // The bitmap must start behind the record's header and end inside the record; the sum is
        // made in 64 bits so that large offsets cannot wrap and pass.
        const bool inRecord = f->offBmi >= kRecordHeaderSize && uint64_t(f->offBits) + f->cbBits <= size;
        if (f->offBmi == 0) {
            if (f->rop == kPatCopy) FillWithoutPen(dest);
        } else if (inRecord && uint64_t(f->offBmi) + f->cbBmi == f->offBits) {
            // Start and end are positions in the stream. For a 420-byte record at 1000 with
            // offsets 80 + 40 = 120 and 300 bytes of bits, the DIB runs from 1080 to 1420. Unlike
            // PackedDib, this path joins nothing: a bitmap whose bits lie apart from its header is
            // not drawn.
            p_.DrawStreamDib(record.start + f->offBmi, record.start + f->offBits + f->cbBits, dest, f->rop,
                             f->xSrc, f->ySrc, f->cxSrc, f->cySrc);
        }
    }
    // Reading fields and bitmap leaves the stream somewhere inside the record. It is set to the
    // record's end on every path, also when nothing was drawn, so that the next read begins at a
    // record.
    stream.SeekTo(record.end);
}

// Offers the record to one group after another until one takes it. All of them share the reader,
// so a group that answers false must not have read from it. Mapping, state and object records run
// even while words are gathered, as they decide the font and the place of the text.
void EmfPlayback::Dispatch(uint32_t type, std::span<const uint8_t> record, ByteReader& in) {
    if (type == Emr::Header) return Header(in);
    if (PlayMappingRecord(type, in) || PlayStateRecord(type, in) || PlayObjectRecord(type, record, in))
        return;
    // A gathering of the words passes over everything that only paints.
    if (p_.GathersWords()) {
        if (IsTextRecord(type)) Text(type, record, in);
        return;
    }
    if (PlayPathRecord(type)) return;
    PlayDrawingRecord(type, record, in);
}

bool EmfPlayback::PlayMappingRecord(uint32_t type, ByteReader& in) {
    switch (type) {
        case SetWindowExtEx:
            SetWindowExt(in);
            return true;
        case SetWindowOrgEx: {
            const int32_t x = in.i32(), y = in.i32();
            // True although nothing was changed: the record is recognised, and false would send
            // the half-read fields on to the next group.
            if (in.failed()) return true;
            s_.windowOrgX = x;
            s_.windowOrgY = y;
            // The origin is stored in either case, and a later window extent record works it into
            // the fitted offset.
            if (!p_.fitWindow_) p_.UpdateMetafileMapping();
            return true;
        }
        case SetViewportExtEx:
        case SetViewportOrgEx: {
            const int32_t x = in.i32(), y = in.i32();
            if (in.failed()) return true;
            (type == SetViewportExtEx ? s_.viewportExtX : s_.viewportOrgX) = x;
            (type == SetViewportExtEx ? s_.viewportExtY : s_.viewportOrgY) = y;
            p_.UpdateMetafileMapping();
            return true;
        }
        case ScaleViewportExtEx:
        case ScaleWindowExtEx:
            p_.UpdateMetafileMapping();
            return true;
        case SetMapMode:
            s_.mapMode = in.i32();
            return true;
        case Emr::SetWorldTransform:
        case Emr::ModifyWorldTransform:
            SetWorldTransform(in, type == Emr::ModifyWorldTransform);
            return true;
        default:
            return false;
    }
}

bool EmfPlayback::PlayStateRecord(uint32_t type, ByteReader& in) {
    switch (type) {
        case SetBkMode:
            // Mode and colour are set by one call, so each of the two background records passes
            // its own value with the other one from the state.
            p_.SetBackground(in.u32(), s_.bkColor);
            return true;
        case SetPolyFillMode:
            // Fill mode 1 is the alternate rule, and any other value is taken as winding. The
            // choice is kept in the state and also set on the device context, which does the
            // filling.
            s_.windingFill = in.u32() != 1;
            dc_.windingFill = s_.windingFill;
            return true;
        case SetRop2:
            s_.rop2 = in.i32();
            dc_.SetRop2(s_.rop2);
            return true;
        case SetTextAlign:
            s_.textAlign = in.u32();
            return true;
        case SetTextColor:
            p_.SetTextColor(in.u32());
            return true;
        case SetBkColor:
            p_.SetBackground(s_.bkMode, in.u32());
            return true;
        case SaveDc:
            p_.SaveState();
            return true;
        case RestoreDc:
            p_.RestoreState();
            return true;
        default:
            return false;
    }
}

bool EmfPlayback::PlayObjectRecord(uint32_t type, std::span<const uint8_t> record, ByteReader& in) {
    switch (type) {
        case Emr::SelectObject:
            EmfPlayback::SelectObject(in.u32());
            return true;
        case DeleteObject:
            p_.DeleteMetafileObject(in.u32());
            return true;
        case Emr::CreatePen:
        case Emr::ExtCreatePen:
            EmfPlayback::CreatePen(in, type == Emr::ExtCreatePen);
            return true;
        case CreateBrushIndirect:
            CreateBrush(in);
            return true;
        case Emr::CreateMonoBrush:
            EmfPlayback::CreateMonoBrush(record, in);
            return true;
        case Emr::CreateDibPatternBrushPt:
            CreateDibPatternBrush(record, in);
            return true;
        case CreatePalette: {
            const uint32_t handle = in.u32();
            // The palette itself is not used, but its handle gets an empty object, so that later
            // records naming the handle do not reach an older pen or brush in that slot.
            if (!in.failed()) p_.PutObject(handle, std::make_unique<MetafileObject>());
            return true;
        }
        case ExtCreateFontIndirectW:
            CreateFont(in);
            return true;
        default:
            return false;
    }
}

bool EmfPlayback::PlayPathRecord(uint32_t type) {
    switch (type) {
        case BeginPath:
            // GDI keeps the current position across the bracket: a figure that opens with a line
            // or a curve starts where the last move outside the path left it.
            dc_.BeginPath(true);
            dc_.MoveTo(dc_.curX, dc_.curY);
            return true;
        case EndPath:
            dc_.EndPath();
            return true;
        case CloseFigure:
            dc_.CloseFigure();
            return true;
        case FillPath:
            dc_.FillPath();
            return true;
        case StrokeAndFillPath:
            // The fill goes first so that it does not cover the inner half of the outline.
            dc_.FillPath();
            dc_.StrokePath();
            return true;
        case StrokePath:
            dc_.StrokePath();
            return true;
        case SelectClipPath:
            dc_.SelectClipPath(0);
            return true;
        case AbortPath:
            dc_.AbortPath();
            return true;
        default:
            return false;
    }
}

void EmfPlayback::PlayDrawingRecord(uint32_t type, std::span<const uint8_t> record, ByteReader& in) {
    switch (type) {
        case PolyBezier:
        case Polygon:
        case Polyline:
        case PolyBezierTo:
        case PolylineTo:
        case PolyBezier16:
        case Polygon16:
        case Polyline16:
        case PolyBezierTo16:
        case PolylineTo16:
            return Poly(type, in);
        case PolyPolyline:
        case PolyPolygon:
        case PolyPolyline16:
        case PolyPolygon16:
            return PolyPoly(type, in);
        case SetPixelV:
            return SetPixel(in);
        case MoveToEx:
        case LineTo:
            return MoveOrLine(type, in);
        case Ellipse:
        case Rectangle:
        case RoundRect:
        case Arc:
        case Pie:
            return Figure(type, in);
        case IntersectClipRect: {
            // The clip is the box on the device, whichever way the mapping turns its axes.
            const Rect box = ReadBox(in, true);
            // The box is tested only here because ReadBox does not report a short record.
            if (!in.failed()) p_.IntersectClip(box);
            return;
        }
        case ExtSelectClipRgn:
            return SelectClipRegion(in);
        case BitBlt:
        case StretchBlt:
        case MaskBlt:
        case StretchDiBits:
        case AlphaBlend:
            return Bitmap(type, record, in);
        case ExtTextOutA:
        case ExtTextOutW:
        case PolyTextOutA:
        case PolyTextOutW:
            return Text(type, record, in);
        default:
            return;  // the records the player leaves alone
    }
}

void EmfPlayback::SelectClipRegion(ByteReader& in) {
    // A region is kept as its bounding box, in the reference device's pixels, which the fit of the
    // device onto the target places. A copy replaces the clip (one without a region gives back the
    // picture's own) and an and narrows it; the other combinations leave the clip as it is.
    constexpr uint32_t kRegionAnd = 1, kRegionCopy = 5;
    constexpr uint32_t kRegionHeaderSize = 32;
    const uint32_t regionBytes = in.u32(), mode = in.u32();
    if (in.failed() || (mode != kRegionAnd && mode != kRegionCopy)) return;
    std::optional<Rect> box;
    // Fewer bytes than a region header mean that the record has no region: a copy then only resets
    // the clip, and an and changes nothing.
    if (regionBytes >= kRegionHeaderSize) {
        in.skip(16);  // header size, type, rectangle count, bytes of rectangles
        const int32_t left = in.i32(), top = in.i32(), right = in.i32(), bottom = in.i32();
        // Leaves before the clip is reset, so a cut-off region keeps the clip that was in force.
        if (in.failed()) return;
        const auto place = [](int32_t v, double scale, double offset) {
            return SaturateCast<int32_t>(RoundHalfAwayDouble(v * scale + offset));
        };
        const MetafileXform& fit = s_.base;
        // With a fit of scale 2 and offset -40, a region from 20 to 120 becomes 0 to 200. The base
        // transform is used alone, since window, viewport and world transform do not apply to
        // device pixels.
        Rect r{place(left, fit.a, fit.e), place(top, fit.d, fit.f), place(right, fit.a, fit.e),
               place(bottom, fit.d, fit.f)};
        // A negative scale in the fit swaps the edges, and the test for an empty box below needs
        // them in order.
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
        // An empty box would lift the clip altogether.
        if (r.left < r.right && r.top < r.bottom) box = r;
    }
    // The reset has to come before the intersection; the other way round it would throw away the
    // box just set.
    if (mode == kRegionCopy) p_.ResetClip();
    if (box) p_.IntersectClip(*box);
}

void EmfPlayback::SetPixel(ByteReader& in) {
    const int32_t x = in.i32(), y = in.i32();
    const uint32_t color = in.u32();
    if (in.failed()) return;
    const Point at = p_.MapPoint(x, y);
    dc_.SetPixel(at.x, at.y, color & 0xFFFFFF);
}

void EmfPlayback::MoveOrLine(uint32_t type, ByteReader& in) {
    const int32_t x = in.i32(), y = in.i32();
    if (in.failed()) return;
    // Both records map the point alike, and the current position is kept by the device context in
    // device pixels, so a later mapping record does not move it.
    const Point to = p_.MapPoint(x, y);
    if (type == MoveToEx)
        dc_.MoveTo(to.x, to.y);
    else
        dc_.LineTo(to.x, to.y);
}

// Reads the box all figures begin with, then the operands of the type at hand. Failure is tested
// only after the last operand, so a record cut off anywhere draws nothing.
void EmfPlayback::Figure(uint32_t type, ByteReader& in) {
    // A rounded rectangle keeps its corners as mapped; the others are normalised.
    const Rect box = ReadBox(in, type != RoundRect);
    switch (type) {
        case Ellipse:
            if (!in.failed()) dc_.Ellipse(box.left, box.top, box.right, box.bottom);
            return;
        case Rectangle:
            if (!in.failed()) dc_.Rectangle(box.left, box.top, box.right, box.bottom);
            return;
        case RoundRect: {
            // Corner sizes are lengths, so they are scaled with MapMetafileDx and MapMetafileDy
            // and not mapped as points, which would add the offset of the mapping.
            const int32_t cx = in.i32(), cy = in.i32();
            if (!in.failed())
                dc_.RoundRect(box.left, box.top, box.right, box.bottom, p_.MapMetafileDx(cx),
                              p_.MapMetafileDy(cy));
            return;
        }
        default: {
            // The two extra points mark where the arc starts and ends. They are positions and go
            // through the full mapping like the box; the last argument tells a pie from an open
            // arc.
            const int32_t x1 = in.i32(), y1 = in.i32(), x2 = in.i32(), y2 = in.i32();
            if (!in.failed()) p_.DrawMetafileArc(box, p_.MapPoint(x1, y1), p_.MapPoint(x2, y2), type == Pie);
            return;
        }
    }
}

}  // namespace kx
