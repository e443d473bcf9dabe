// The WMF record loop and the effect of each record the player draws.
#include "image/metafile/wmf_playback.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/byte_reader.h"
#include "base/checked.h"
#include "base/code_page.h"
#include "base/units.h"
#include "base/yield.h"
#include "graphics/device_context.h"
#include "image/image_stream.h"
#include "image/metafile/metafile_player.h"
#include "image/metafile/wmf_format.h"

namespace kx {
namespace {

// The records that only paint, which a gathering of the words passes over.
bool PaintsOnly(WmfFunction function) {
    // The text records are not listed because they are what a gathering is after; the opaque box
    // of an ExtTextOut, which also paints, is held back in that record's own handler. A record
    // added to Dispatch that paints and changes nothing a later string depends on belongs in this
    // list.
    switch (function) {
        case WmfFunction::LineTo:
        case WmfFunction::SetPixel:
        case WmfFunction::Polygon:
        case WmfFunction::Polyline:
        case WmfFunction::PolyPolygon:
        case WmfFunction::Rectangle:
        case WmfFunction::Ellipse:
        case WmfFunction::RoundRect:
        case WmfFunction::Arc:
        case WmfFunction::Pie:
        case WmfFunction::PatBlt:
        case WmfFunction::DibBitBlt:
        case WmfFunction::DibStretchBlt:
        case WmfFunction::StretchDib:
            return true;
        default:
            return false;
    }
}

}  // namespace

// firstRecord does double duty: until the checks pass it is the offset of the standard header (0,
// or 22 after a placeable one), and then it moves past that header to 18 or 40.
std::optional<WmfLayout> ReadWmfHeader(std::span<const uint8_t> bytes) {
    WmfLayout layout;
    ByteReader in(bytes);
    if (in.u32() == kPlaceableKey) {
        in.skip(2);  // handle
        PlaceableBounds b;
        b.left = in.i16();
        b.top = in.i16();
        b.right = in.i16();
        b.bottom = in.i16();
        b.unitsPerInch = in.u16();
        layout.placeable = b;
        layout.firstRecord = kPlaceableHeaderSize;
    }
    // The test for the placeable key has already consumed four bytes. Without the key those bytes
    // are the start of the standard header, so reading goes back to 0; with it, this lands on byte
    // 22.
    in.seek(layout.firstRecord);
    const uint16_t type = in.u16(), headerWords = in.u16(), version = in.u16();
    // The three fields take 6 bytes, but the whole 18-byte header has to be present. A returned
    // firstRecord therefore never lies beyond the bytes, which the unsigned subtraction in
    // PlayInPlace's loop relies on.
    if (in.failed() || bytes.size() < layout.firstRecord + kWmfHeaderSize) return std::nullopt;
    // The header gives its own length in words, so 18 bytes must read as 9. Together with the two
    // types and two versions this is what tells a WMF from arbitrary bytes, as the standard header
    // has no signature.
    if ((type != 1 && type != 2) || headerWords != kWmfHeaderSize / 2 ||
        (version != 0x0100 && version != 0x0300))
        return std::nullopt;
    layout.firstRecord += kWmfHeaderSize;
    return layout;
}

// The player's context pointer is dereferenced here, so it has to be set before a playback is
// constructed.
WmfPlayback::WmfPlayback(MetafilePlayer& player) : p_(player), dc_(*player.dc_), s_(player.state_) {}

// The result tells whether the play reached the end-of-file record; false means the records
// stopped before it, though whatever came earlier has been played.
bool WmfPlayback::Run(size_t firstRecord) {
    return p_.stream_ ? PlayStreamed(firstRecord) : PlayInPlace(firstRecord);
}

bool WmfPlayback::PlayInPlace(size_t firstRecord) {
    const std::span<const uint8_t> bytes = p_.bytes_;
    const size_t total = bytes.size();
    Progress progress(total);
    size_t at = firstRecord;
    // The offset never exceeds the total, because a record longer than what is left is refused
    // before the offset moves; the unsigned difference therefore cannot wrap. Leaving the loop
    // here means that fewer than 6 bytes remain and no end record was met.
    while (total - at >= kWmfRecordHeaderSize) {
        ByteReader header(bytes.subspan(at, kWmfRecordHeaderSize));
        // Doubled in 64 bits: a size of 0x80000001 words would wrap to 2 bytes in 32-bit
        // arithmetic, while here it stays larger than it claims to be and fails the bounds check.
        const uint64_t length = uint64_t(header.u32()) * 2;
        const uint16_t function = header.u16();
        // A record must at least hold its own header and fit the data; anything else means the
        // sizes can no longer be trusted, and a size of 0 would never advance.
        if (function == uint16_t(WmfFunction::Eof)) return true;
        // The end record was tested first, so it ends the play properly even when its own size
        // field is wrong.
        if (length < kWmfRecordHeaderSize || length > total - at || function >= kWmfFunctionLimit)
            return false;
        // The reader sees this record's parameters and nothing after them. A record of 5 words is
        // 10 bytes: 6 of header and 4 of parameters, with the next record 10 bytes on. A handler
        // that reads too far makes its reader fail instead of taking bytes from the next record.
        ByteReader params(bytes.subspan(at + kWmfRecordHeaderSize, size_t(length) - kWmfRecordHeaderSize));
        Dispatch(WmfFunction(function), params);
        at += size_t(length);
        Advance(progress, at);
    }
    return false;
}

// ReadWmfRecord returns nothing both at the end record and at damage, so the loop's end alone does
// not tell the two apart. The flag it sets on the end record does, and must be cleared first or an
// earlier play's value would count.
bool WmfPlayback::PlayStreamed(size_t firstRecord) {
    ImageStream& in = *p_.stream_;
    p_.sawEofRecord_ = false;
    if (!in.SeekTo(firstRecord)) return false;
    Progress progress(in.size());
    while (const std::optional<WmfRecord> record = p_.ReadWmfRecord()) {
        if (record->deferred) {
            // A deferred record has no parameters in memory; its fields and bitmap still have to
            // be read from the stream, so it cannot go through Dispatch.
            PlayDeferredStretchDib(*record);
        } else {
            ByteReader params(record->params);
            Dispatch(WmfFunction(record->function), params);
        }
        Advance(progress, in.Tell());
    }
    return p_.sawEofRecord_;
}

// Progress is reported when the consumed bytes enter another step, and once per record even if a
// large bitmap crosses several steps at a time. A gathering of words keeps the count but reports
// nothing.
void WmfPlayback::Advance(Progress& progress, uint64_t consumed) {
    if (consumed / progress.step != progress.last) {
        progress.last = consumed / progress.step;
        if (!p_.GathersWords()) ProgressStep();
    }
    // Reached after each record whether or not progress moved, so a file of many tiny records
    // still gives way to other tasks. A cancel can be raised from here, which means a play may be
    // left between any two records.
    YieldPoint();
}

// Expects the stream to stand at the record's raster operation, just past the record header. The
// field order is the same as in PlayWmfStretchDib, which reads records that did fit in memory; a
// change to one layout has to be made in both.
void WmfPlayback::PlayDeferredStretchDib(const WmfRecord& record) {
    ImageStream& in = *p_.stream_;
    if (!p_.GathersWords()) {
        const bool withUsage = record.function == uint16_t(WmfFunction::StretchDib);
        // The raster operation, the colour usage of STRETCHDIB, then the source and destination.
        constexpr size_t kFixedBytes = 4 + 8 * 2;
        std::array<uint8_t, kFixedBytes + 2> fixed{};
        const size_t fixedSize = kFixedBytes + (withUsage ? 2 : 0);
        // The fixed fields are 20 bytes, or 22 with the colour usage word. If the stream gives
        // fewer, nothing is drawn, but the seek below still takes place.
        if (in.Read(fixed.data(), fixedSize) == fixedSize) {
            ByteReader fields(std::span<const uint8_t>(fixed.data(), fixedSize));
            const uint32_t rop = fields.u32();
            if (withUsage) fields.skip(2);
            const int16_t srcHeight = fields.i16(), srcWidth = fields.i16(), ySrc = fields.i16(),
                          xSrc = fields.i16();
            const int16_t destHeight = fields.i16(), destWidth = fields.i16(), yDest = fields.i16(),
                          xDest = fields.i16();
            const Point at = p_.MapPoint(xDest, yDest);
            // Mapped values are saturated and can lie near the ends of the 32-bit range, so corner
            // and size are added in 64 bits and then saturated again.
            const Rect dest{at.x, at.y, SaturateCast<int32_t>(int64_t{at.x} + p_.MapMetafileDx(destWidth)),
                            SaturateCast<int32_t>(int64_t{at.y} + p_.MapMetafileDy(destHeight))};
            // The stream now stands just behind the fixed fields, so its position is the start of
            // the bitmap, which runs to the end of the record.
            p_.DrawStreamDib(in.Tell(), record.end, dest, rop, xSrc, ySrc, srcWidth, srcHeight);
        }
    }
    // Done on every path, whether the bitmap was drawn, the fields were short or only words are
    // gathered. The decoder may have stopped anywhere in the bitmap, and the next record header is
    // looked for at the stream's position.
    in.SeekTo(record.end);
}

// Most records hold their parameters in the reverse order of the GDI call, so the handlers read y
// before x and height before width. Point lists are an exception, with x first.
void WmfPlayback::Dispatch(WmfFunction function, ByteReader& in) {
    if (p_.GathersWords() && PaintsOnly(function)) return;
    switch (function) {
        case WmfFunction::SaveDc:
            return p_.SaveState();
        case WmfFunction::RestoreDc:
            return p_.RestoreState();
        case WmfFunction::SetBkMode:
            // Mode and colour go through one setter, which also renews the gaps of a selected
            // hatch; each of the two records passes the other value on as it stands.
            return p_.SetBackground(in.u16(), s_.bkColor);
        case WmfFunction::SetMapMode:
            s_.mapMode = in.u16();
            return;
        case WmfFunction::SetRop2:
            // Kept twice: the state's copy is what SAVEDC pushes and RESTOREDC brings back, and
            // the context's copy is what drawing uses. The fill mode below is handled in the same
            // way.
            s_.rop2 = in.u16();
            dc_.SetRop2(s_.rop2);
            return;
        case WmfFunction::SetPolyFillMode:
            // ALTERNATE is 1; any other value selects winding.
            s_.windingFill = in.u16() != 1;
            dc_.windingFill = s_.windingFill;
            return;
        case WmfFunction::SetTextAlign:
            s_.textAlign = in.u16();
            return;
        case WmfFunction::SetBkColor:
            return p_.SetBackground(s_.bkMode, in.u32());
        case WmfFunction::SetTextColor:
            return p_.SetTextColor(in.u32());
        case WmfFunction::SetWindowOrg:
            return SetWindow(in, s_.windowOrgX, s_.windowOrgY);
        case WmfFunction::SetWindowExt:
            return SetWindow(in, s_.windowExtX, s_.windowExtY);
        case WmfFunction::ScaleViewportExt:
            return ScaleViewportExt(in);
        case WmfFunction::SelectObject:
            return p_.SelectObject(in.u16());
        case WmfFunction::DeleteObject:
            return p_.DeleteMetafileObject(in.u16());
        case WmfFunction::CreatePenIndirect:
            return CreatePen(in);
        case WmfFunction::CreateBrushIndirect:
            return CreateBrush(in);
        case WmfFunction::CreateFontIndirect:
            return CreateFont(in);
        case WmfFunction::DibCreatePatternBrush:
            return CreateDibPatternBrush(in);
        case WmfFunction::CreatePatternBrush:
            return CreatePatternBrush(in);
        case WmfFunction::CreatePalette:
        case WmfFunction::CreateRegion:
            // Neither object is drawn with, but each must occupy a slot, since the file refers to
            // objects by the order of their creation. After a pen, a palette and a brush the file
            // selects the brush as 2; without this placeholder it would sit at 1.
            p_.AddObject(std::make_unique<MetafileObject>());
            return;
        case WmfFunction::MoveTo:
        case WmfFunction::LineTo:
            return MoveOrLine(in, function == WmfFunction::MoveTo);
        case WmfFunction::SetPixel:
            return SetPixel(in);
        case WmfFunction::Polygon:
        case WmfFunction::Polyline:
            return Poly(in, function == WmfFunction::Polygon);
        case WmfFunction::PolyPolygon:
            return PolyPolygon(in);
        case WmfFunction::Rectangle:
        case WmfFunction::Ellipse:
        case WmfFunction::RoundRect:
        case WmfFunction::IntersectClipRect:
            return Box(function, in);
        case WmfFunction::Arc:
        case WmfFunction::Pie:
            return Arc(in, function == WmfFunction::Pie);
        case WmfFunction::TextOut:
            return TextOut(in);
        case WmfFunction::ExtTextOut:
            return ExtTextOut(in);
        case WmfFunction::PatBlt:
            return PatBlt(in);
        case WmfFunction::DibBitBlt:
            return MetafileBitBlt(in);
        case WmfFunction::DibStretchBlt:
        case WmfFunction::StretchDib:
            return PlayWmfStretchDib(in, function == WmfFunction::StretchDib);
        default:
            return;  // the records the player leaves alone
    }
}

// Serves both the origin and the extent record, which share one layout with y first. Both values
// are read before either is stored, so a truncated record leaves the window as it was.
void WmfPlayback::SetWindow(ByteReader& in, int32_t& x, int32_t& y) {
    const int16_t newY = in.i16(), newX = in.i16();
    if (in.failed()) return;
    x = newX;
    y = newY;
    // Coordinates are mapped as each record is read, so the new window has to take effect before
    // the next record.
    p_.UpdateMetafileMapping();
}

// The viewport extent becomes a fraction of the target box: with a target 600 pixels wide, a
// numerator of 1 and a denominator of 2 give 300. A zero denominator on either axis drops the
// whole record.
void WmfPlayback::ScaleViewportExt(ByteReader& in) {
    const int16_t yDenom = in.i16(), yNum = in.i16(), xDenom = in.i16(), xNum = in.i16();
    if (in.failed() || xDenom == 0 || yDenom == 0) return;
    // Widened before subtracting, because the difference of two 32-bit edges may not fit in 32
    // bits.
    const int64_t w = int64_t(p_.target_.right) - p_.target_.left,
                  h = int64_t(p_.target_.bottom) - p_.target_.top;
    s_.viewportExtX = SaturateCast<int32_t>(RoundHalfAwayDouble(double(w) * xNum / xDenom));
    s_.viewportExtY = SaturateCast<int32_t>(RoundHalfAwayDouble(double(h) * yNum / yDenom));
    p_.UpdateMetafileMapping();
}

void WmfPlayback::CreatePen(ByteReader& in) {
    const uint16_t style = in.u16();
    const int16_t width = in.i16();
    in.skip(2);
    const uint32_t color = in.u32();
    // A truncated pen still takes its slot as an empty object, so that the indices of later
    // objects hold.
    if (in.failed()) return p_.AddObject(std::make_unique<MetafileObject>()), void();
    auto object = std::make_unique<MetafileObject>();
    object->kind = MetafileObjectKind::Pen;
    // The low four bits name the line; end-cap and join bits above them leave it as it is, so a
    // null pen with a cap stays null.
    constexpr uint16_t kLineStyleBits = 0x0F;
    // The colour's top byte is not part of its RGB value and is masked off. The style mask turns
    // 0x0205, a null pen with a flat cap, into 5, the null pen. The width is mapped with the
    // window in force at creation.
    object->pen = {.color = color & 0xFFFFFF,
                   .width = p_.MapMetafileDx(width),
                   .style = PenStyleOf(style & kLineStyleBits)};
    p_.AddObject(std::move(object));
}

void WmfPlayback::CreateBrush(ByteReader& in) {
    const uint16_t style = in.u16();
    const uint32_t color = in.u32();
    const uint16_t hatch = in.u16();
    auto object = std::make_unique<MetafileObject>();
    // The object is added either way; with a truncated record it merely stays empty and holds the
    // slot.
    if (!in.failed()) {
        object->kind = MetafileObjectKind::Brush;
        object->brush.color = color & 0xFFFFFF;
        object->brush.style = BrushStyleOf(style, hatch);
    }
    p_.AddObject(std::move(object));
}

// The width percentage is 200 times width over height: a width of 8 with a height of 16 gives 100,
// the usual proportions, and a width of 4 gives 50. With a width or height of 0 the object's
// default percentage stays.
void WmfPlayback::CreateFont(ByteReader& in) {
    const int16_t height = in.i16(), width = in.i16(), escapement = in.i16();
    in.skip(2);  // orientation
    const int16_t weight = in.i16();
    const uint8_t italic = in.u8(), underline = in.u8(), strikeOut = in.u8(), charSet = in.u8();
    in.skip(4);  // precisions, quality, pitch and family
    auto object = std::make_unique<MetafileObject>();
    // Checked before the face name is read, so a record that ends right after the fixed fields
    // still gives a usable font, just without a name.
    if (in.failed()) return p_.AddObject(std::move(object)), void();
    object->kind = MetafileObjectKind::Font;
    MetafileFont& font = object->font;
    // Held to at least one pixel, because a small target can map the height to 0. The sign is lost
    // here, so the next line records it: in GDI a positive height measures the cell, a negative
    // one the characters alone.
    font.height = std::max(1, std::abs(p_.MapMetafileDy(height)));
    font.cellHeight = height > 0;
    // The width is an average character's, about half the height in a face of usual width; it is
    // taken against the height in the file's own units, so that the text keeps its proportions at
    // every size the picture is drawn.
    if (width != 0 && height != 0)
        font.widthPercent =
            SaturateCast<int32_t>(RoundHalfAwayDouble(200.0 * std::abs(width) / std::abs(height)));
    font.escapement = EscapementDegrees(escapement);
    font.weight = weight;
    font.italic = italic != 0;
    font.underline = underline != 0;
    font.strikeOut = strikeOut != 0;
    font.charSet = charSet;
    // The face is in the system's code page (a Korean family's name is two bytes a letter), up to
    // the first 0 of its 32 bytes.
    const auto name = in.bytes(std::min(font.face.size(), in.remaining()));
    const auto end = std::find(name.begin(), name.end(), uint8_t{0});
    const std::string_view face(reinterpret_cast<const char*>(name.data()), size_t(end - name.begin()));
    if (!face.empty()) MbcsToWideAcpFirst(face, font.face.data(), int(font.face.size()));
    p_.AddObject(std::move(object));
}

void WmfPlayback::CreateDibPatternBrush(ByteReader& in) {
    constexpr uint16_t kDibPalColors = 1;
    // The record's bitmap is a DIB whatever the style says; BS_PATTERN's colours are always RGB.
    constexpr uint16_t kPatternStyle = 3;
    const uint16_t style = in.u16(), usage = in.u16();
    const bool paletteIndices = usage == kDibPalColors && style != kPatternStyle;
    MetafileObjectPtr object;
    // Everything after the two words is the packed DIB. A truncated record leaves the pointer
    // null, just as an undecodable bitmap does, and both end in the empty object below.
    if (!in.failed()) object = MetafilePlayer::DibPatternBrush(in.bytes(in.remaining()), paletteIndices);
    // The brush takes its slot even when its bitmap is unusable, so later indices stay right.
    p_.AddObject(object ? std::move(object) : std::make_unique<MetafileObject>());
}

void WmfPlayback::CreatePatternBrush(ByteReader& in) {
    // A device-dependent bitmap: type, width, height, bytes a row, planes and bits a pixel, a
    // pointer and 18 reserved bytes, then the rows top first, each a whole number of 16-bit words.
    constexpr size_t kPointerAndReserved = 4 + 18;
    in.skip(2);
    const int16_t width = in.i16(), height = in.i16();
    // The stored bytes a row are passed over; the row size is worked out from the width instead,
    // so the two cannot disagree.
    in.skip(2);
    const uint8_t planes = in.u8(), bitsPerPixel = in.u8();
    in.skip(kPointerAndReserved);
    auto object = std::make_unique<MetafileObject>();
    // Rows are rounded up to 16-bit words: a width of 8 gives 2 bytes, a width of 17 gives 4. A
    // negative width is clamped before the cast so that it cannot become a huge size. The stride
    // is 0 for such widths, and the condition below tests the width before it divides by the
    // stride.
    const size_t stride = (size_t(std::max<int16_t>(width, 0)) + 15) / 16 * 2;
    // Only one-bit patterns are painted, as the monochrome brush of EMF: 0 bits take the text
    // colour and 1 bits the background colour at the time the brush is selected.
    if (!in.failed() && planes == 1 && bitsPerPixel == 1 && width > 0 && height > 0 &&
        in.remaining() / stride >= size_t(std::min<int16_t>(height, 8))) {
        const auto rows = in.bytes(in.remaining());
        object->kind = MetafileObjectKind::Brush;
        object->brush.style = MetafileBrushStyle::MonoPattern;
        // The brush pattern is 8 by 8 pixels. A smaller bitmap repeats through the remainders, and
        // of a larger one the top left corner is taken, which is why the check above asks for no
        // more than 8 rows.
        for (int y = 0; y < 8; ++y) {
            uint8_t bits = 0;
            for (int x = 0; x < 8; ++x) {
                const size_t column = size_t(x % width), row = size_t(y % height);
                const bool set = rows[row * stride + column / 8] & (0x80 >> (column % 8));
                // The pattern is stored inverted, with a bit set where the bitmap has 0: a row of
                // 0xF0 becomes 0x0F. The leftmost pixel is the highest bit on both sides.
                if (!set) bits |= uint8_t(0x80 >> x);
            }
            object->brush.pattern[size_t(y)] = bits;
        }
    }
    p_.AddObject(std::move(object));
}

void WmfPlayback::MoveOrLine(ByteReader& in, bool move) {
    const int16_t y = in.i16(), x = in.i16();
    if (in.failed()) return;
    const Point to = p_.MapPoint(x, y);
    if (move)
        dc_.MoveTo(to.x, to.y);
    else
        dc_.LineTo(to.x, to.y);
}

void WmfPlayback::SetPixel(ByteReader& in) {
    const uint32_t color = in.u32();
    const int16_t y = in.i16(), x = in.i16();
    if (in.failed()) return;
    const Point at = p_.MapPoint(x, y);
    dc_.SetPixel(at.x, at.y, color & 0xFFFFFF);
}

// The mapped points are left in the player's shared scratch list and last until the next call. On
// false the list still holds an earlier record's points, so callers must not use it then.
bool WmfPlayback::ReadPoints(ByteReader& in, size_t count, bool dropRepeats) {
    // Each point takes 4 bytes. Dividing what remains, instead of multiplying the count, cannot
    // overflow, and testing before the reserve keeps a false count from asking for a huge
    // allocation.
    if (count > in.remaining() / 4) return false;
    Vector<Point>& points = p_.points_;
    points.clear();
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int16_t x = in.i16(), y = in.i16();
        const Point mapped = p_.MapPoint(x, y);
        // Compared after mapping, so points that differ in the file but fall on the same pixel
        // also merge.
        if (dropRepeats && !points.empty() && points.back().x == mapped.x && points.back().y == mapped.y)
            continue;
        points.push_back(mapped);
    }
    return true;
}

// Merging can leave fewer points than the record counts, so the list's own size is used from here
// on. A polygon that shrinks below three points has no area and is drawn as a line instead.
void WmfPlayback::Poly(ByteReader& in, bool polygon) {
    const int16_t count = in.i16();
    if (in.failed() || count <= 0 || !ReadPoints(in, size_t(count), true)) return;
    const Vector<Point>& points = p_.points_;
    if (polygon && points.size() >= 3)
        dc_.Polygon(points.data(), int(points.size()));
    else
        p_.DrawPolyline(points);
}

void WmfPlayback::PolyPolygon(ByteReader& in) {
    const uint16_t polygons = in.u16();
    // Each polygon needs a 2-byte count, which bounds the allocation below by the size of the
    // record.
    if (in.failed() || polygons == 0 || polygons > in.remaining() / 2) return;
    Vector<uint16_t> counts(polygons);
    size_t total = 0;
    for (uint16_t& c : counts) {
        c = in.u16();
        total += c;
    }
    // Repeated points must stay: the counts cut one flat list into polygons, so with counts of 3
    // and 4 a point dropped from the first would shift the start of the second.
    if (total == 0 || !ReadPoints(in, total, false)) return;
    dc_.PolyPolygon(p_.points_.data(), counts.data(), polygons);
}

// A rounded rectangle has its corner size in front of the box; from there on all four records are
// laid out alike. The box is normalised because a file may name its corners in either order.
void WmfPlayback::Box(WmfFunction function, ByteReader& in) {
    int16_t cornerHeight = 0, cornerWidth = 0;
    if (function == WmfFunction::RoundRect) {
        cornerHeight = in.i16();
        cornerWidth = in.i16();
    }
    const int16_t bottom = in.i16(), right = in.i16(), top = in.i16(), left = in.i16();
    if (in.failed()) return;
    const Rect box = p_.MapBox(left, top, right, bottom, true);
    switch (function) {
        case WmfFunction::Rectangle:
            return dc_.Rectangle(box.left, box.top, box.right, box.bottom);
        case WmfFunction::Ellipse:
            return dc_.Ellipse(box.left, box.top, box.right, box.bottom);
        case WmfFunction::RoundRect:
            return dc_.RoundRect(box.left, box.top, box.right, box.bottom, p_.MapMetafileDx(cornerWidth),
                                 p_.MapMetafileDy(cornerHeight));
        // IntersectClipRect is the one remaining function that Dispatch sends here. Another box
        // record routed to this method needs its own case, or it would change the clip.
        default:
            return p_.IntersectClip(box);
    }
}

void WmfPlayback::Arc(ByteReader& in, bool pie) {
    const int16_t yEnd = in.i16(), xEnd = in.i16(), yStart = in.i16(), xStart = in.i16();
    const int16_t bottom = in.i16(), right = in.i16(), top = in.i16(), left = in.i16();
    if (in.failed()) return;
    p_.DrawMetafileArc(p_.MapBox(left, top, right, bottom, true), p_.MapPoint(xStart, yStart),
                       p_.MapPoint(xEnd, yEnd), pie);
}

// Both corners are mapped, rather than one corner and a size, so blocks that touch in the file
// still touch after rounding: a block at 0 of width 3 ends exactly where a block at 3 begins.
// Callers pass 16-bit values, so the sums cannot overflow.
Rect WmfPlayback::Destination(int32_t x, int32_t y, int32_t width, int32_t height) const {
    return {p_.MapMetafileX(x), p_.MapMetafileY(y), p_.MapMetafileX(x + width), p_.MapMetafileY(y + height)};
}

// The position follows the string, so the padding has to be skipped exactly: 5 characters take 6
// bytes before y. The record carries no advances, and the empty list leaves spacing to the font.
void WmfPlayback::TextOut(ByteReader& in) {
    const int16_t length = in.i16();
    if (in.failed() || length <= 0) return;
    const auto text = in.bytes(size_t(length));
    in.skip(size_t(length) & 1);  // strings are padded to whole words
    const int16_t y = in.i16(), x = in.i16();
    if (in.failed()) return;
    p_.MetafileTextOut(text, p_.MapPoint(x, y), {});
}

void WmfPlayback::ExtTextOut(ByteReader& in) {
    const int16_t y = in.i16(), x = in.i16(), length = in.i16();
    const uint16_t options = in.u16();
    if (in.failed()) return;
    // The box is in the record just when the options are nonzero, and unlike the other boxes it is
    // stored left, top, right, bottom. It has to be read even if it is not painted, since the
    // string comes after it.
    if (options != 0) {
        // The box that clips the string is not kept; the one it paints opaque is filled.
        const int16_t left = in.i16(), top = in.i16(), right = in.i16(), bottom = in.i16();
        if (!in.failed() && (options & kTextOpaque) && !p_.GathersWords())
            p_.FillTextBox(p_.MapBox(left, top, right, bottom, true));
    }
    // Comes after the fill on purpose: an opaque box with an empty string is a common way to paint
    // a plain rectangle.
    if (length <= 0) return;
    const auto text = in.bytes(size_t(length));
    in.skip(size_t(length) & 1);
    if (in.failed()) return;
    // A string at the origin goes on from the current point.
    Point at = p_.MapPoint(x, y);
    if (x == 0 && y == 0) {
        at.x = SaturateCast<int32_t>(double(at.x) + std::trunc(dc_.curX));
        at.y = SaturateCast<int32_t>(double(at.y) + std::trunc(dc_.curY));
    }
    Vector<int32_t>& advances = advances_;
    advances.clear();
    // The advances are optional. They are used when there is one for every byte of the string; a
    // partial list is ignored and the font's own advances apply.
    if (in.remaining() >= size_t(length) * 2) {
        for (int16_t i = 0; i < length; ++i)
            advances.push_back(p_.MapMetafileDx(in.i16()));
    }
    p_.MetafileTextOut(text, at, advances);
    // The current point moves to the end of the string, so a following string at the origin
    // continues there: from 100, advances of 8, 7 and 9 lead to 124. This also happens while words
    // are gathered, because later positions depend on it.
    if (!advances.empty()) {
        int64_t end = at.x;
        for (int32_t advance : advances)
            end += advance;
        dc_.MoveTo(SaturateCast<int32_t>(double(end)), at.y);
    }
}

void WmfPlayback::PatBlt(ByteReader& in) {
    const uint32_t rop = in.u32();
    const int16_t height = in.i16(), width = in.i16(), y = in.i16(), x = in.i16();
    if (in.failed() || rop != kPatCopy) return;
    p_.FillWithBrush(Destination(x, y, width, height));
}

void WmfPlayback::MetafileBitBlt(ByteReader& in) {
    // Without a bitmap the record has one reserved word more before its sizes.
    constexpr size_t kNoBitmapParams = 4 + 8 * 2;
    const uint32_t rop = in.u32();
    // After the raster operation a record without a bitmap has 14 bytes left: 4 for the source
    // origin, 2 reserved and 8 for the destination. With a bitmap there are 12 plus the DIB, whose
    // header alone lifts the total above the limit of 16.
    const bool withBitmap = rop == RasterOp::SrcCopy && in.remaining() > kNoBitmapParams - 4;
    in.skip(4);  // the source origin: the whole bitmap is drawn
    if (!withBitmap) in.skip(2);
    const int16_t height = in.i16(), width = in.i16(), yDest = in.i16(), xDest = in.i16();
    if (in.failed()) return;
    const Rect dest = Destination(xDest, yDest, width, height);
    if (withBitmap)
        p_.DrawMetafileDib(in.bytes(in.remaining()), dest, rop, 0, 0, 0, 0);
    else if (rop == kPatCopy)
        p_.FillWithBrush(dest);
}

// The two records differ by the colour usage word, which is skipped. A record that ends after its
// fixed fields has no bitmap and draws nothing.
void WmfPlayback::PlayWmfStretchDib(ByteReader& in, bool withUsage) {
    const uint32_t rop = in.u32();
    if (withUsage) in.skip(2);
    const int16_t srcHeight = in.i16(), srcWidth = in.i16(), ySrc = in.i16(), xSrc = in.i16();
    const int16_t destHeight = in.i16(), destWidth = in.i16(), yDest = in.i16(), xDest = in.i16();
    if (in.failed() || in.remaining() == 0) return;
    p_.DrawMetafileDib(in.bytes(in.remaining()), Destination(xDest, yDest, destWidth, destHeight), rop, xSrc,
                       ySrc, srcWidth, srcHeight);
}

}  // namespace kx
