/*
 * Plays a WMF or EMF picture, from memory or record by record from a stream, onto a device
 * context. PlayRecords tells the format from the picture's head, BeginPlay selects the player's
 * own pen, brush and text style into the context, the matching playback class runs the records,
 * and EndPlay puts the earlier selections back. The current state holds the mapping, colours, clip
 * and the indices of the selected objects; the objects themselves live in a handle table. Whenever
 * extents, origins or transforms change, the device mapping has to be recomputed before
 * coordinates are mapped. Bitmaps too large to buffer are decoded straight from the stream.
 */
#include "image/metafile/metafile_player.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/byte_reader.h"
#include "base/checked.h"
#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "graphics/bitmap/color.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/mono_pattern.h"
#include "graphics/pen.h"
#include "graphics/pixel_buffer.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "image/codecs/bmp_stream.h"
#include "image/decode.h"
#include "image/format_entry_points.h"
#include "image/image_stream.h"
#include "image/metafile/emf_playback.h"
#include "image/metafile/wmf_format.h"
#include "image/metafile/wmf_playback.h"

namespace kx {
namespace {

// Hatches draw with rows of the engine's preset pattern table: horizontal, vertical, forward and
// backward diagonals, cross.
constexpr std::array<int, 5> kHatchPatternCodes{6, 7, 8, 15, 26};

constexpr double kDegreesPerRadian = 57.29577951308;
constexpr int32_t kFullTurn = 360;

// The scale of one axis, window extent onto viewport extent; 1 when the window has no extent.
double AxisScale(int32_t viewportExtent, int32_t windowExtent) {
    // The sign survives: a viewport extent of 200 over a window extent of -100 gives -2, which
    // mirrors the axis.
    return windowExtent == 0 ? 1.0 : double(viewportExtent) / double(windowExtent);
}

// Angle of a point about a centre, counterclockwise on screen from 3 o'clock, as arcs take it.
float ArcAngleOfPoint(Point p, double cx, double cy) {
    // Device y grows downwards, so the angle gathered here runs clockwise on screen, and the
    // return statement turns it round. A point as far below the centre as it is right of it gives
    // 45 and comes back as 315.
    const double dx = p.x - cx, dy = p.y - cy;
    double angle;
    // Points straight above, below or beside the centre are settled without the division, which a
    // dx of zero would spoil. The centre itself counts as angle 0.
    if (dx == 0) {
        angle = dy > 0 ? 90 : dy < 0 ? 270 : 0;
    } else if (dy == 0) {
        angle = dx > 0 ? 0 : 180;
    } else {
        angle = std::atan(dy / dx) * kDegreesPerRadian;
        // The arctangent covers just the right half, from -90 to 90. The left half is shifted by
        // 180 and the upper right quarter by 360, so the angle is not negative: dx and dy both -1
        // give 45 + 180 = 225, returned as 135.
        if (dx < 0)
            angle += 180;
        else if (dy < 0)
            angle += 360;
    }
    // Fractions of a degree are cut off. A point at 3 o'clock comes out as 360 rather than 0.
    return float(int32_t(360 - angle));
}

// Until its records name a window, a WMF's window is the picture's own box: the placeable
// header's, in the file's logical units, else the square its size falls back to. Were the units the
// target's pixels instead, the drawing would shrink inside the picture as the target grew.
void SetInitialWmfWindow(MetafileDcState& s, const std::optional<PlaceableBounds>& placeable) {
    // An empty or inverted box is refused, so the extents set from a header are positive and
    // neither axis starts out mirrored or without a scale.
    if (placeable && placeable->right > placeable->left && placeable->bottom > placeable->top) {
        s.windowOrgX = placeable->left;
        s.windowOrgY = placeable->top;
        s.windowExtX = int32_t(placeable->right) - placeable->left;
        s.windowExtY = int32_t(placeable->bottom) - placeable->top;
    } else {
        s.windowOrgX = s.windowOrgY = 0;
        s.windowExtX = s.windowExtY = kWmfFallbackSide;
    }
}

// The product is formed in floating point, so it cannot overflow 32 bits on the way, and the
// result is saturated. 100 with a ratio of 3 to 2 gives 150; a zero denominator leaves the value
// unscaled.
int32_t RoundedRatio(int32_t value, int32_t num, int32_t den) {
    if (den == 0) return value;
    return SaturateCast<int32_t>(RoundHalfAwayDouble(double(value) * num / den));
}

}  // namespace

// The enumerator's value is the index, so the table must keep the order of MetafilePenStyle and
// grow with it. Two of the styles share engine style 5.
int32_t EnginePenStyle(MetafilePenStyle style) {
    constexpr std::array<int32_t, 6> kStyles{kPenNone, kPenSolid, 4, 5, 5, 9};
    return kStyles[size_t(style)];
}

// The number is compared whole: 0, anything above 5 and a style with further bits set, such as
// 0x101, all become Solid. Flag bits therefore have to be masked off beforehand.
MetafilePenStyle PenStyleOf(uint32_t penStyle) {
    switch (penStyle) {
        case 1:
            return MetafilePenStyle::Dash;
        case 2:
            return MetafilePenStyle::Dot;
        case 3:
            return MetafilePenStyle::DashDot;
        case 4:
            return MetafilePenStyle::DashDotDot;
        case 5:
            return MetafilePenStyle::None;
        default:
            return MetafilePenStyle::Solid;
    }
}

MetafileBrushStyle BrushStyleOf(uint32_t brushStyle, uint32_t hatch) {
    constexpr uint32_t kBsNull = 1, kBsHatched = 2;
    if (brushStyle == kBsNull) return MetafileBrushStyle::Hollow;
    if (brushStyle == kBsHatched && hatch >= 1 && hatch <= 5)
        return MetafileBrushStyle(uint32_t(MetafileBrushStyle::Solid) + hatch);
    return MetafileBrushStyle::Solid;
}

// Turns counterclockwise tenths of a degree into whole clockwise degrees from 0 to 359, dropping
// the fraction: 900 becomes 270, -900 becomes 90, and 3600 or 5 become 0. EngineTextAngle expects
// this form.
int32_t EscapementDegrees(int32_t tenths) {
    const int32_t degrees = tenths / 10;
    return degrees == 0 ? 0 : ((360 - degrees % 360) % 360);
}

RecordBuffer::~RecordBuffer() {
    Release();
}

// Pointer and capacity are cleared together, so that neither a second Release nor a later Reserve
// sees the freed block.
void RecordBuffer::Release() {
    MemFree(data_);
    data_ = nullptr;
    capacity_ = 0;
}

// Makes room for n bytes without keeping the old contents: the old block is freed before the new
// one is asked for, so spans into it die here. On failure the buffer is left empty. A request for
// 100 bytes reserves 150, and a following one for 140 reuses them.
bool RecordBuffer::Reserve(size_t n) {
    // The pointer is tested too, since a fresh buffer has capacity 0 and would otherwise claim to
    // satisfy a request for no bytes with a null pointer.
    if (n <= capacity_ && data_) return true;
    Release();
    // Half as much again as asked, so that a run of growing records is not copied each time; just
    // what is asked when that much more is not to be had.
    const size_t roomy = n + n / 2;
    // At least one byte is requested, so that a null result means failure even for an empty
    // record.
    data_ = static_cast<uint8_t*>(TryMemAlloc(std::max<size_t>(roomy, 1)));
    if (data_) {
        capacity_ = roomy;
        return true;
    }
    data_ = static_cast<uint8_t*>(TryMemAlloc(std::max<size_t>(n, 1)));
    capacity_ = data_ ? n : 0;
    return data_ != nullptr;
}

// The bytes are viewed, not copied: they must stay alive as long as the player may play them.
MetafilePlayer::MetafilePlayer(std::span<const uint8_t> bytes) : bytes_(bytes) {
    defaultPen_ = {.color = 0, .width = 1, .style = MetafilePenStyle::Solid};
    defaultBrush_.color = kWhiteColor;
}

MetafilePlayer::MetafilePlayer() : MetafilePlayer(std::span<const uint8_t>{}) {}

// Chooses between two ways of playing. A stream that can show its data in memory is treated as a
// plain byte span and stream_ stays null; otherwise stream_ is set and a short prefix is read for
// the header. The stream is not owned in either case.
void MetafilePlayer::AttachStream(ImageStream& stream) {
    stream_ = nullptr;
    headSize_ = 0;
    if (const uint8_t* data = stream.DataPointer()) {
        bytes_ = std::span(data, size_t(stream.size()));
        return;
    }
    stream_ = &stream;
    // If the seek fails, headSize_ stays 0 and Head returns an empty span.
    if (stream.SeekTo(0)) headSize_ = stream.Read(head_.data(), head_.size());
}

MetafilePlayer::~MetafilePlayer() {
    Release();
}

// Ending the play comes first, so that the device context gets its earlier selections back even
// when the player is destroyed in mid play. With no play running, EndPlay does nothing and just
// the tables and the record buffer are dropped.
void MetafilePlayer::Release() {
    EndPlay();
    objects_.clear();
    saved_.clear();
    records_.Release();
}

// From memory this is the whole picture, from a stream no more than the prefix AttachStream read,
// so callers must go by the span's size.
std::span<const uint8_t> MetafilePlayer::Head() const {
    if (!stream_) return bytes_;
    return std::span<const uint8_t>(head_.data(), headSize_);
}

// Needs an attached stream, as stream_ is used without a test.
bool MetafilePlayer::StreamKnowsLength() const {
    const ImageStreamKind kind = stream_->kind();
    return kind == ImageStreamKind::File || kind == ImageStreamKind::Memory || kind == ImageStreamKind::Ole;
}

namespace {
// Whether `rest` more bytes of a record can be there: a stream that knows its length says so; an
// inflating one finds out as it reads.
bool CanHold(const ImageStream& in, bool knowsLength, uint64_t rest) {
    // The position is capped at the size so that the unsigned subtraction cannot wrap. With 100
    // bytes and the position at 90, a rest of 10 passes and 11 fails. The record readers ask this
    // before allocating, so a false length does not lead to a huge request.
    return !knowsLength || rest <= in.size() - std::min(in.size(), in.Tell());
}
}  // namespace

// Returns the next record, or nothing at the end, on a malformed header, on truncation or without
// memory; sawEofRecord_ marks the proper end. The parameters point into records_, which the next
// read overwrites, so they must be used before it.
std::optional<WmfRecord> MetafilePlayer::ReadWmfRecord() {
    ImageStream& in = *stream_;
    std::array<uint8_t, kWmfRecordHeaderSize> header{};
    if (in.Read(header.data(), header.size()) != header.size()) return std::nullopt;
    ByteReader fields(header);
    // The field counts 16-bit words, header included, and is widened first because twice a 32-bit
    // count may not fit in 32 bits. A count of 5 means 10 bytes.
    const uint64_t length = uint64_t(fields.u32()) * 2;
    const uint16_t function = fields.u16();
    // The end record is recognised before its length is checked, so an odd length in it does not
    // turn a complete picture into a broken one.
    if (function == uint16_t(WmfFunction::Eof)) {
        sawEofRecord_ = true;
        return std::nullopt;
    }
    if (length < kWmfRecordHeaderSize || function >= kWmfFunctionLimit) return std::nullopt;
    // The length test above keeps this from wrapping below zero.
    const uint64_t rest = length - kWmfRecordHeaderSize;
    if (!CanHold(in, StreamKnowsLength(), rest)) return std::nullopt;
    // When the buffer cannot be had, a bitmap record is handed on without parameters. The stream
    // then stands just behind the record's header, and the end offset tells where the following
    // record begins.
    if (!records_.Reserve(size_t(rest))) {
        // A bitmap is decoded from the stream instead, at the size it is drawn.
        const bool bitmap =
            function == uint16_t(WmfFunction::DibStretchBlt) || function == uint16_t(WmfFunction::StretchDib);
        if (bitmap)
            return WmfRecord{.function = function, .params = {}, .deferred = true, .end = in.Tell() + rest};
        ReportImageError(kImageOutOfMemory);
        return std::nullopt;
    }
    // A truncated record ends the play at the last whole one.
    if (in.Read(records_.data(), size_t(rest)) != rest) return std::nullopt;
    return WmfRecord{
        .function = function, .params = {records_.data(), size_t(rest)}, .deferred = false, .end = 0};
}

// Like ReadWmfRecord, with the size in bytes. The bytes handed out include the 8-byte header,
// because offsets inside EMF records count from the record's start. They too live in records_
// until the next read.
std::optional<EmfRecord> MetafilePlayer::ReadEmfRecord() {
    constexpr size_t kEmfRecordHeaderSize = 8;
    constexpr uint32_t kEmrEof = 14;
    // EMR_BITBLT, EMR_STRETCHBLT, EMR_MASKBLT and EMR_STRETCHDIBITS: their bitmaps can be decoded
    // from the stream.
    constexpr std::array<uint32_t, 4> kBitmapRecords{76, 77, 78, 81};
    ImageStream& in = *stream_;
    // Taken before the header is read: a deferred record needs the absolute start to turn its
    // bitmap offsets into stream positions.
    const uint64_t start = in.Tell();
    std::array<uint8_t, kEmfRecordHeaderSize> header{};
    if (in.Read(header.data(), header.size()) != header.size()) return std::nullopt;
    ByteReader fields(header);
    const uint32_t type = fields.u32(), size = fields.u32();
    if (type == kEmrEof) {
        sawEofRecord_ = true;
        return std::nullopt;
    }
    if (size < kEmfRecordHeaderSize) return std::nullopt;
    const uint64_t rest = size - kEmfRecordHeaderSize;
    if (!CanHold(in, StreamKnowsLength(), rest)) return std::nullopt;
    // Room is reserved for the whole record and not just the rest, as the header is copied in
    // front: a size of 108 leaves 100 bytes to read behind the first 8.
    if (!records_.Reserve(size)) {
        if (std::find(kBitmapRecords.begin(), kBitmapRecords.end(), type) != kBitmapRecords.end())
            return EmfRecord{
                .type = type, .bytes = {}, .deferred = true, .start = start, .end = start + size};
        ReportImageError(kImageOutOfMemory);
        return std::nullopt;
    }
    std::copy(header.begin(), header.end(), records_.data());
    if (in.Read(records_.data() + kEmfRecordHeaderSize, size_t(rest)) != rest) return std::nullopt;
    return EmfRecord{
        .type = type, .bytes = {records_.data(), size}, .deferred = false, .start = start, .end = 0};
}

// The stream, or its memory, stays attached after the return, so it must outlive any later Play on
// this player.
bool MetafilePlayer::PlayStream(DeviceContext& dc, const Rect& target, ImageStream& stream) {
    AttachStream(stream);
    return Play(dc, target);
}

MetafileInfo MetafilePlayer::GetInfo(ImageStream& stream) {
    AttachStream(stream);
    return GetInfo();
}

// Clearing the sink makes this a plain play even after a gathering one.
bool MetafilePlayer::Play(DeviceContext& dc, const Rect& target) {
    wordsSink_ = nullptr;
    return PlayRecords(dc, target);
}

// Runs the same play with the sink set, and drops the pointer afterwards because the sink belongs
// to the caller and may not outlive the call.
bool MetafilePlayer::GatherWords(DeviceContext& dc, const Rect& target, MetafileWordsSink& sink) {
    wordsSink_ = &sink;
    const bool played = PlayRecords(dc, target);
    wordsSink_ = nullptr;
    return played;
}

// False means that the head is neither WMF nor EMF, in which case the device context is not
// touched. A play that breaks off still returns true and is recorded in endedEarly_.
bool MetafilePlayer::PlayRecords(DeviceContext& dc, const Rect& target) {
    const MetafileKind kind = DetectMetafileKind(Head());
    if (kind == MetafileKind::None) return false;
    BeginPlay(dc, target);
    endedEarly_ = !(kind == MetafileKind::Wmf ? PlayWmf() : PlayEmf());
    EndPlay();
    return true;
}

bool MetafilePlayer::PlayWmf() {
    const int32_t w = target_.right - target_.left, h = target_.bottom - target_.top;
    // Equal numerator and denominator start the scale of the non-linear modes at 1. For an empty
    // target both are 0, which RoundedRatio takes as unscaled.
    state_.scaleNumX = state_.scaleDenX = w;
    state_.scaleNumY = state_.scaleDenY = h;
    state_.viewportOrgX = target_.left;
    state_.viewportOrgY = target_.top;
    state_.viewportExtX = w;
    state_.viewportExtY = h;
    const WmfLayout layout = *ReadWmfHeader(Head());
    // The window has to be set before the mapping is computed, since the scale is the viewport
    // over the window: a box 1000 units wide on a target of 500 pixels gives 0.5.
    SetInitialWmfWindow(state_, layout.placeable);
    UpdateMetafileMapping();
    return WmfPlayback(*this).Run(layout.firstRecord);
}

bool MetafilePlayer::PlayEmf() {
    return EmfPlayback(*this).Run();
}

// Starts each play from a fresh state and empty tables, and must be paired with EndPlay. The pen,
// brush and text style made here serve the whole play: selecting a metafile object rewrites them
// in place, so the earlier selections need remembering just once.
void MetafilePlayer::BeginPlay(DeviceContext& dc, const Rect& target) {
    dc_ = &dc;
    target_ = target;
    state_ = {};
    saved_.clear();
    objects_.clear();
    pen_ = std::make_unique<PatternPen>(kPenSolid, 1, 0, 0, 0);
    brush_ = std::make_unique<Brush>(0xFFFFFFu);
    textStyle_ = std::make_unique<TextStyleState>();
    // The style starts as a copy of the caller's, taken before the player's own style replaces it
    // in the context.
    if (TextStyleState* current = dc.textStyle()) *textStyle_ = *current;
    previousPen_ = dc.SelectPen(pen_.get());
    previousBrush_ = dc.SelectBrush(brush_.get());
    previousTextStyle_ = dc.SelectTextStyle(textStyle_.get());
    state_.clipRect = dc.GetClipRect();
    // Kept apart from the state because clip records change the state's rectangle, while ResetClip
    // has to return to this one.
    playClip_ = state_.clipRect;
}

// A non-null dc_ marks a running play, so a second call, for instance from Release, does nothing.
void MetafilePlayer::EndPlay() {
    if (!dc_) return;
    objects_.clear();
    saved_.clear();
    if (previousPen_) dc_->SelectPen(previousPen_);
    if (previousBrush_) dc_->SelectBrush(previousBrush_);
    if (previousTextStyle_) dc_->SelectTextStyle(previousTextStyle_);
    dc_ = nullptr;
    previousPen_ = nullptr;
    previousBrush_ = nullptr;
    previousTextStyle_ = nullptr;
}

// --- Mapping ------------------------------------------------------------------------------------

void MetafilePlayer::UpdateMetafileMapping() {
    if (emf_) return UpdateEmfMapping();
    MetafileDcState& s = state_;
    // Multiplied in 64 bits, as the product of two extents may not fit in 32.
    const int64_t viewportArea = int64_t(s.viewportExtX) * s.viewportExtY;
    const int64_t windowArea = int64_t(s.windowExtX) * s.windowExtY;
    // An area of 1 stands for extents not yet given. In that case, or with a zero window extent,
    // the world scale and offset stay as they are, and just the combination with the base is
    // renewed.
    if (viewportArea != 1 && windowArea != 1 && s.windowExtX != 0 && s.windowExtY != 0) {
        s.world.a = AxisScale(s.viewportExtX, s.windowExtX);
        s.world.d = AxisScale(s.viewportExtY, s.windowExtY);
        // The offset puts the window's origin on the viewport's. With the viewport at 10 and 200
        // wide, and the window at 50 and 100 wide, the scale is 2 and the offset 10 - 100 = -90,
        // so 50 maps to 10 and 150 to 210.
        s.world.e = s.viewportOrgX - s.windowOrgX * s.world.a;
        s.world.f = s.viewportOrgY - s.windowOrgY * s.world.d;
    }
    // The world transform is applied first and the base second, which is why the base scale also
    // multiplies the world offset.
    s.device.a = s.base.a * s.world.a;
    s.device.d = s.base.d * s.world.d;
    s.device.e = s.world.e * s.base.a + s.base.e;
    s.device.f = s.world.f * s.base.d + s.base.f;
}

namespace {
constexpr bool IsLinearMode(int32_t mapMode) {
    return mapMode == MapMode::Text || mapMode == MapMode::Anisotropic;
}
// Millimetres per logical unit of the metric modes: 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch, twips.
constexpr std::array<double, 5> kMetricUnitMm{0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
}  // namespace

namespace {
// The window is scaled onto the viewport only once both have been given extents: a picture that
// names only its window keeps its units.
bool HasExtents(const MetafileDcState& s) {
    // The test is on the product, in 64 bits, so extents of -1 by -1 count as not given as well.
    return int64_t(s.viewportExtX) * s.viewportExtY != 1 && int64_t(s.windowExtX) * s.windowExtY != 1;
}
}  // namespace

// Combines three steps into one scale and offset per axis: the world transform, then window to
// viewport, then the base. Modes without a scale of their own, and the isotropic and anisotropic
// ones before extents are known, keep a scale of 1 and still honour the origins.
void MetafilePlayer::UpdateEmfMapping() {
    MetafileDcState& s = state_;
    double sx = 1, sy = 1, windowX = s.windowOrgX, windowY = s.windowOrgY;
    double viewportX = s.viewportOrgX, viewportY = s.viewportOrgY;
    // Here window and viewport are left out altogether, so the base and the world transform alone
    // place the picture.
    if (fitWindow_) {
        windowX = windowY = viewportX = viewportY = 0;
    } else if ((s.mapMode == MapMode::Isotropic || s.mapMode == MapMode::Anisotropic) && HasExtents(s)) {
        sx = AxisScale(s.viewportExtX, s.windowExtX);
        sy = AxisScale(s.viewportExtY, s.windowExtY);
        if (s.mapMode == MapMode::Isotropic) {
            // Both axes take the smaller magnitude, so the picture fits without distortion, while
            // each keeps its own direction: scales of 2 and -3 become 2 and -2.
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
    } else if (s.mapMode >= MapMode::LoMetric && s.mapMode <= MapMode::Twips) {
        // The table is indexed by the distance from LoMetric, so its order must follow the mode
        // constants.
        const double mm = kMetricUnitMm[size_t(s.mapMode - MapMode::LoMetric)];
        sx = pixelsPerMmX_ * mm;
        // Metric modes count y upwards, hence the minus. At 4 pixels per millimetre, 100 units of
        // 0.1 mm go 40 pixels right in x and 40 pixels up in y.
        sy = -pixelsPerMmY_ * mm;
    }
    s.device.a = s.base.a * sx * s.world.a;
    s.device.d = s.base.d * sy * s.world.d;
    // With a scale of 2, a window origin of 10, a viewport origin of 5 and nothing else in play,
    // the offset is 2 * -10 + 5 = -15, and x = 10 lands on 5 as it should.
    s.device.e = s.base.a * (sx * (s.world.e - windowX) + viewportX) + s.base.e;
    s.device.f = s.base.d * (sy * (s.world.f - windowY) + viewportY) + s.base.f;
}

// EMF coordinates and the linear WMF modes go through the prepared matrix, so they depend on the
// last mapping update. The other WMF modes read the origins and the scale ratio directly. Results
// out of range are saturated.
int32_t MetafilePlayer::MapMetafileX(int32_t x) const {
    const MetafileDcState& s = state_;
    if (emf_ || IsLinearMode(s.mapMode)) return SaturateCast<int32_t>(x * s.device.a + s.device.e);
    return SaturateCast<int32_t>(double(RoundedRatio(x - s.windowOrgX, s.scaleNumX, s.scaleDenX)) +
                                 s.viewportOrgX);
}

int32_t MetafilePlayer::MapMetafileY(int32_t y) const {
    const MetafileDcState& s = state_;
    if (emf_ || IsLinearMode(s.mapMode)) return SaturateCast<int32_t>(y * s.device.d + s.device.f);
    double v = RoundedRatio(y - s.windowOrgY, s.scaleNumY, s.scaleDenY);
    // Of the modes that get this far, isotropic keeps y running down the screen; the rest count it
    // upwards.
    if (s.mapMode != MapMode::Isotropic) v = -v;
    return SaturateCast<int32_t>(v + s.viewportOrgY);
}

// Maps a length, so origins and offsets take no part. The result is negative where the mapping
// mirrors the axis, and a caller that wants a size must take its magnitude.
int32_t MetafilePlayer::MapMetafileDx(int32_t v) const {
    const MetafileDcState& s = state_;
    if (emf_ || IsLinearMode(s.mapMode)) return SaturateCast<int32_t>(RoundHalfAwayDouble(v * s.device.a));
    return RoundedRatio(v, s.scaleNumX, s.scaleDenX);
}

int32_t MetafilePlayer::MapMetafileDy(int32_t v) const {
    const MetafileDcState& s = state_;
    if (emf_ || IsLinearMode(s.mapMode)) return SaturateCast<int32_t>(RoundHalfAwayDouble(v * s.device.d));
    const int32_t h = RoundedRatio(v, s.scaleNumY, s.scaleDenY);
    // The sign follows MapMetafileY, so that a mapped height points the same way as the difference
    // of two mapped points.
    return s.mapMode == MapMode::Isotropic ? h : -h;
}

// A mirroring mapping puts right before left or bottom before top. Normalising swaps them back;
// without it the order is kept, and the caller can tell from it that the box is mirrored.
Rect MetafilePlayer::MapBox(int32_t left, int32_t top, int32_t right, int32_t bottom, bool normalise) const {
    Rect r{MapMetafileX(left), MapMetafileY(top), MapMetafileX(right), MapMetafileY(bottom)};
    if (normalise) {
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
    }
    return r;
}

// --- Objects ------------------------------------------------------------------------------------

int32_t MetafilePlayer::AddObject(MetafileObjectPtr object) {
    // WMF records name an object by the lowest slot that was free when it was created, so the
    // first gap must be filled before the table grows. With slots 0 to 2 taken and 1 deleted, the
    // next object becomes 1.
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) {
            objects_[i] = std::move(object);
            return int32_t(i);
        }
    }
    objects_.push_back(std::move(object));
    return int32_t(objects_.size() - 1);
}

void MetafilePlayer::PutObject(uint32_t handle, MetafileObjectPtr object) {
    if (handle >= objects_.size()) return;  // a handle the header did not make room for
    // The old object is deleted properly rather than overwritten, so that states stop naming it
    // and a bitmap still in the brush is kept alive.
    DeleteMetafileObject(handle);
    objects_[handle] = std::move(object);
}

MetafileObjectPtr MetafilePlayer::DibPatternBrush(std::span<const uint8_t> packedDib, bool paletteIndices) {
    auto object = std::make_unique<MetafileObject>();
    object->kind = MetafileObjectKind::Brush;
    // Colours given as palette indices are not resolved: the bitmap is left undecoded and the
    // brush becomes white.
    if (paletteIndices) {
        object->brush.color = 0xFFFFFF;
        return object;
    }
    DecodeArgs args{.sizePercent = 100};
    object->brush.dib = DecodeBmpFromMemory(packedDib.data(), packedDib.size(), 0, args);
    // A null result tells the caller that the bitmap could not be decoded.
    if (!object->brush.dib) return nullptr;
    object->brush.style = MetafileBrushStyle::DibPattern;
    return object;
}

void MetafilePlayer::DeleteMetafileObject(uint32_t index) {
    if (index >= objects_.size() || !objects_[index]) return;
    MetafileBrush& brush = objects_[index]->brush;
    // SelectBrush gave brush_ this bitmap by raw pointer, and deleting the object does not change
    // the brush. The bitmap therefore moves to retiredPattern_ and lives until another brush has
    // been selected.
    if (brush.dib && brush.dib.get() == paintedPattern_) retiredPattern_ = std::move(brush.dib);
    // The slot is emptied and not erased, as the handles behind it must keep their numbers.
    objects_[index].reset();
    // Neither the current state nor a saved one may go on naming a deleted object: the slot may be
    // filled again by something else.
    const auto forget = [index](MetafileDcState& s) {
        if (s.pen == int32_t(index)) s.pen = kNoObject;
        if (s.brush == int32_t(index)) s.brush = kNoObject;
        if (s.font == int32_t(index)) s.font = kNoObject;
    };
    forget(state_);
    for (MetafileDcState& s : saved_)
        forget(s);
}

// A handle out of range or with an empty slot is ignored, and the earlier selection stays. The
// index goes into the state so that RefreshHatch and DeleteMetafileObject can find the object
// again.
void MetafilePlayer::SelectObject(uint32_t index) {
    if (index >= objects_.size() || !objects_[index]) return;
    const MetafileObject& object = *objects_[index];
    switch (object.kind) {
        case MetafileObjectKind::Pen:
            state_.pen = int32_t(index);
            SelectPen(object.pen);
            break;
        case MetafileObjectKind::Brush:
            state_.brush = int32_t(index);
            SelectBrush(object.brush);
            break;
        case MetafileObjectKind::Font:
            state_.font = int32_t(index);
            SelectFont(object.font, true);
            break;
        // Such an object occupies its slot, so the numbering of later ones holds, but selecting it
        // changes nothing.
        case MetafileObjectKind::Placeholder:
            break;
    }
}

void MetafilePlayer::SelectPen(const MetafilePen& pen) {
    // Widths of zero or less are raised to 1, as GDI draws a pen of width 0 one pixel wide. No
    // mapping is applied to the width here.
    pen_->Set(EnginePenStyle(pen.style), std::max(1, pen.width), pen.color);
    dc_->SelectPenAlt(pen_.get());
}

void MetafilePlayer::SelectBrush(const MetafileBrush& brush) {
    // Recorded before the retired bitmap is looked at below, since this pointer decides whether
    // that bitmap may go.
    paintedPattern_ = brush.style == MetafileBrushStyle::DibPattern ? brush.dib.get() : nullptr;
    switch (brush.style) {
        case MetafileBrushStyle::Hollow:
            brush_->SetColorRef(brush.color);
            // Set after the colour: the Solid case relies on SetColorRef alone, so with the order
            // reversed the call could undo the None.
            brush_->kind = BrushKind::None;
            break;
        case MetafileBrushStyle::Solid:
            brush_->SetColorRef(brush.color);
            break;
        case MetafileBrushStyle::MonoPattern:
            // The text and background colours are those in force at the moment of selection.
            brush_->SetMonoPattern(brush.pattern.data(), state_.textColor, state_.bkColor, 8, 8);
            break;
        case MetafileBrushStyle::DibPattern:
            if (brush.dib) brush_->SetDibPattern(brush.dib.get(), -1, 100);
            break;
        default:
            SetHatch(brush);
            break;
    }
    dc_->SelectBrush(brush_.get());
    // Released just after the context has taken the new brush, when nothing selected refers to the
    // old bitmap any more.
    if (retiredPattern_ && retiredPattern_.get() != paintedPattern_) retiredPattern_.reset();
}

// Builds the 8 by 8 pattern in brush_ without selecting it, which is left to the caller. The style
// must be one of the hatches, as it indexes the code table: HatchHorizontal gives entry 0, pattern
// 6.
void MetafilePlayer::SetHatch(const MetafileBrush& brush) {
    const size_t hatch = size_t(brush.style) - size_t(MetafileBrushStyle::HatchHorizontal);
    const uint8_t* lines = PresetPattern(kHatchPatternCodes[hatch]);
    // The gaps between the lines show the background colour, or, in the transparent background
    // mode, whatever lies below: they are painted in a colour unlike the lines' and keyed out.
    const bool transparent = state_.bkMode == kTransparentBackground;
    // Inverting flips every colour bit, so the gap colour cannot equal the line colour: black
    // lines get white gaps, which are then keyed out.
    const uint32_t gaps = transparent ? (brush.color ^ 0xFFFFFF) : state_.bkColor;
    if (brush_->SetMonoPattern(lines, brush.color, gaps, 8, 8) && transparent &&
        brush_->kind == BrushKind::MonoPattern) {
        brush_->pattern.keyMode = KeyMode::Color565;
        // The key is compared in 565 form, so the gap colour is converted the same way.
        brush_->pattern.key = ColorToRgb565(gaps);
    }
}

// Both values are stored before the refresh, because a hatch reads the mode and the colour when it
// is rebuilt. The top byte of the colour is dropped.
void MetafilePlayer::SetBackground(uint32_t mode, uint32_t colorRef) {
    state_.bkMode = mode;
    state_.bkColor = colorRef & 0xFFFFFF;
    RefreshHatch();
}

void MetafilePlayer::RefreshHatch() {
    // The state may name no object, which shows as a negative index and has to be caught before
    // the cast to an unsigned type.
    if (state_.brush < 0 || size_t(state_.brush) >= objects_.size() || !objects_[size_t(state_.brush)])
        return;
    const MetafileObject& object = *objects_[size_t(state_.brush)];
    if (object.kind != MetafileObjectKind::Brush) return;
    const MetafileBrushStyle style = object.brush.style;
    // The comparison needs the hatch styles to be contiguous in the enumeration, from horizontal
    // to cross.
    if (style < MetafileBrushStyle::HatchHorizontal || style > MetafileBrushStyle::HatchCross) return;
    SetHatch(object.brush);
    dc_->SelectBrush(brush_.get());
}

uint16_t MetafilePlayer::EngineTextAngle(int32_t escapement) const {
    // An escapement turns the text from the logical x axis towards logical negative y: on the
    // screen that is counterclockwise while the mapping keeps the axes' turn, and clockwise where
    // it mirrors one of them (most often y turned upwards). The font keeps the escapement
    // clockwise; the engine takes counterclockwise degrees.
    constexpr int32_t kProbe = 0x4000;
    // The probe lies far from zero so that a small scale does not fold both points onto one pixel:
    // at 0.001 they are still about 16 apart. Two mirrored axes amount to a half turn and do not
    // count as mirrored.
    const bool mirrored =
        (MapMetafileX(kProbe) < MapMetafileX(0)) != (MapMetafileY(kProbe) < MapMetafileY(0));
    // An escapement of 900 tenths is kept as 270. Unmirrored that gives 90 counterclockwise,
    // mirrored it stays 270.
    return uint16_t(mirrored ? escapement : (kFullTurn - escapement) % kFullTurn);
}

void MetafilePlayer::SelectFont(const MetafileFont& font, bool applyTextColor) {
    const auto all = std::u16string_view(font.face.data(), font.face.size());
    // The face is a fixed array that may fill up without a terminator; the search then finds none
    // and the whole array is taken.
    std::u16string_view face = all.substr(0, std::min(all.find(u'\0'), all.size()));
    // GDI gives a symbol font it lacks another face of the same character set, which is Symbol:
    // equation faces then show their Greek and operators rather than Latin letters.
    constexpr char32_t kProbe = u'A';
    if (font.charSet == kSymbolCharSet && !FontFaceHasGlyph(face, kProbe)) face = u"Symbol";
    textStyle_->SetFaceName(face);
    const bool bold = font.weight > 500;
    // Some heights cover the whole character cell and others the em, which is what the engine
    // sizes by. The face has to be set before this, because EmSizeOfCell measures with it.
    const int32_t size = font.cellHeight ? EmSizeOfCell(font.height, bold, font.italic) : font.height;
    textStyle_->SetFont(size, bold, font.italic, font.italic, font.italic, -1,
                        EngineTextAngle(font.escapement), 0);
    if (applyTextColor) textStyle_->SetColorRef(state_.textColor);
    // The width was taken against the height the file gave: against the em it is that much wider.
    const int64_t widthPercent = int64_t{font.widthPercent} * font.height / std::max(1, size);
    // With a width of 100 percent, a cell height of 120 and an em of 100, the percentage becomes
    // 120. It is held between 1 and 1000, and 0 means that the file named no width.
    if (font.widthPercent != 0)
        textStyle_->SetWidthPercent(uint16_t(std::clamp<int64_t>(widthPercent, 1, 1000)));
    dc_->SelectTextStyle(textStyle_.get());
}

// Finds the em whose ascent and descent add up to the given cell. If they measure 1150 at size
// 1000, a cell of 115 gives an em of 100. The text style is left at the measuring size, so the
// caller must set the real font afterwards.
int32_t MetafilePlayer::EmSizeOfCell(int32_t cell, bool bold, bool italic) {
    // Measured at a large size, where the engine's whole-pixel metrics lose nothing that matters.
    constexpr int32_t kMeasureSize = 1000;
    textStyle_->SetFont(kMeasureSize, bold, italic, italic, italic, -1, 0, 0);
    const int64_t measured = int64_t{textStyle_->GetAscent()} + textStyle_->GetDescent();
    // Without usable metrics the cell height itself serves as the em.
    if (measured <= 0) return cell;
    return std::max(
        1, SaturateCast<int32_t>(RoundHalfAwayDouble(double(cell) * kMeasureSize / double(measured))));
}

void MetafilePlayer::SetTextColor(uint32_t colorRef) {
    // The state keeps the colour as well, because later font selections and restores take it from
    // there.
    state_.textColor = colorRef & 0xFFFFFF;
    if (TextStyleState* style = dc_->textStyle()) style->SetColorRef(state_.textColor);
}

// --- States -------------------------------------------------------------------------------------

// Nested saves beyond this are not kept; their restores pop what is there.
constexpr size_t kMaxSavedStates = 1024;

// Objects are saved by index and not copied, which is why deleting one must also clear it from the
// saved states.
void MetafilePlayer::SaveState() {
    if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
}

// Without a saved state nothing happens, not even to the clip or an open path.
void MetafilePlayer::RestoreState() {
    if (saved_.empty()) return;
    // The clip in force may be narrower than the saved one, so it is dropped before the saved
    // rectangle is selected.
    dc_->ResetClipRegion();
    dc_->AbortPath();
    state_ = saved_.back();
    saved_.pop_back();
    dc_->SelectClipRect(&state_.clipRect);
    // The context and its text style hold their own copies of these settings, so each has to be
    // set again from the restored state.
    if (TextStyleState* style = dc_->textStyle()) style->SetColorRef(state_.textColor);
    dc_->SetRop2(state_.rop2);
    dc_->windingFill = state_.windingFill;
}

// Goes back to the clip found when the play began, not to the whole surface, so the picture stays
// within what the caller allowed.
void MetafilePlayer::ResetClip() {
    dc_->ResetClipRegion();
    dc_->SelectClipRect(&playClip_);
    state_.clipRect = dc_->GetClipRect();
}

void MetafilePlayer::IntersectClip(const Rect& box) {
    dc_->IntersectClipRect(box.left, box.top, box.right, box.bottom);
    // Read back from the context, so that RestoreState can later select the combined rectangle.
    state_.clipRect = dc_->GetClipRect();
}

// --- Drawing helpers ----------------------------------------------------------------------------

void MetafilePlayer::DrawMetafileArc(const Rect& box, Point start, Point end, bool pie) {
    // The two points give directions from the centre and need not lie on the ellipse. Halving as a
    // double keeps the middle of odd boxes: edges 0 and 5 give 2.5.
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    const float startAngle = ArcAngleOfPoint(start, cx, cy), endAngle = ArcAngleOfPoint(end, cx, cy);
    if (pie)
        dc_->Pie(box.left, box.top, box.right, box.bottom, startAngle, endAngle);
    else
        dc_->Arc(box.left, box.top, box.right, box.bottom, startAngle, endAngle);
}

namespace {

// The width and height a DIB's header names (a negative height runs top down).
Point DibHeaderSize(std::span<const uint8_t> header) {
    // Reads 12 bytes: the header's own size, then width and height. The smallest 32-bit height has
    // no positive counterpart, so it becomes 0, which DrawDecodedDib takes as unknown.
    ByteReader in(header);
    in.skip(4);
    const int32_t width = in.i32();
    const int32_t rawHeight = in.i32();
    return {width, rawHeight == INT32_MIN ? 0 : std::abs(rawHeight)};
}

// The bytes [from, from + length) of another stream as a stream of their own: a bitmap that a
// record holds, decoded where it lies.
class StreamWindow final : public ImageStream {
  public:
    // The base is borrowed and must outlive the window. The position is kept here and the base is
    // sought again before each read, so other users may move the base in between.
    StreamWindow(ImageStream& base, uint64_t from, uint64_t length)
        : ImageStream(base.kind(), length), base_(base), from_(from) {}

    size_t Read(void* buffer, size_t n) override {
        // Requests are cut at the window's end, so a decoder cannot run on into the next record.
        n = size_t(std::min<uint64_t>(n, RemainingFrom(position_)));
        size_t got = 0;
        if (n > 0 && base_.SeekTo(from_ + position_)) got = base_.Read(buffer, n);
        position_ += got;
        setAtEnd(got == 0 || got < n);
        return got;
    }
    uint64_t Tell() const override { return position_; }
    bool SeekTo(uint64_t position) override {
        // The position just behind the last byte is allowed; anything further is refused and
        // leaves the position as it was.
        if (position > size()) return false;
        position_ = position;
        setAtEnd(false);
        return true;
    }

  private:
    ImageStream& base_;
    uint64_t from_;
    uint64_t position_ = 0;
};

// A drawing's width or height: one pixel at least.
int32_t DrawnSide(int32_t side) {
    // Negative sides pass unchanged, since their sign means a mirrored drawing.
    return side == 0 ? 1 : side;
}

}  // namespace

// The bitmap is decoded with the size it will cover on the target as a guide, taken without sign,
// while the mirroring is left to the drawing. If decoding fails, nothing is drawn.
void MetafilePlayer::DrawMetafileDib(std::span<const uint8_t> dib, const Rect& dest, uint32_t rop,
                                     int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    const int32_t w = DrawnSide(dest.right - dest.left), h = DrawnSide(dest.bottom - dest.top);
    DecodeArgs args{.width = std::abs(w), .height = std::abs(h), .sizePercent = 100};
    DibPtr decoded = DecodeBmpFromMemory(dib.data(), dib.size(), 0, args);
    if (!decoded) return;
    DrawDecodedDib(*decoded, DibHeaderSize(dib), dest, rop, srcX, srcY, srcWidth, srcHeight);
}

// Serves bitmaps whose record did not fit in memory; the offsets are absolute positions in the
// stream. Decoding moves the stream, so the caller must seek to the record's end before reading
// on.
void MetafilePlayer::DrawStreamDib(uint64_t from, uint64_t to, const Rect& dest, uint32_t rop, int32_t srcX,
                                   int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    if (!stream_ || to <= from || !stream_->SeekTo(from)) return;
    constexpr size_t kSizeFields = 12;
    std::array<uint8_t, kSizeFields> header{};
    if (stream_->Read(header.data(), header.size()) != header.size()) return;
    StreamWindow dib(*stream_, from, to - from);
    const int32_t w = DrawnSide(dest.right - dest.left), h = DrawnSide(dest.bottom - dest.top);
    // A shortage of memory is no failure of the picture: it is decoded smaller, and the error word
    // keeps what it held.
    EngineState& state = GetEngineState();
    const int32_t entryError = state.lastError;
    constexpr int32_t kFullSize = 100, kSmallestPercent = 10;
    // Each retry takes about two thirds of the last size: 100, 67, 45, 30, 20 and 13 percent. The
    // next step would be 9, where the loop gives up.
    for (int32_t percent = kFullSize; percent > kSmallestPercent; percent = (percent * 2 + 1) / 3) {
        // Cleared before each attempt, so that an earlier error is not mistaken for this one's
        // shortage of memory.
        state.lastError = kNoError;
        DecodeArgs args{.width = std::abs(w), .height = std::abs(h), .sizePercent = percent};
        DibPtr decoded = DecodeBmpStream(dib, args);
        const bool shortOfMemory = state.lastError == kImageOutOfMemory;
        state.lastError = entryError;
        if (decoded)
            return DrawDecodedDib(*decoded, DibHeaderSize(header), dest, rop, srcX, srcY, srcWidth,
                                  srcHeight);
        // Any other failure would recur at a smaller size, so it ends the attempts.
        if (!shortOfMemory) return;
    }
}

void MetafilePlayer::DrawDecodedDib(const Dib& decoded, Point fullSize, const Rect& dest, uint32_t rop,
                                    int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight) {
    const int32_t w = DrawnSide(dest.right - dest.left), h = DrawnSide(dest.bottom - dest.top);
    // The decoder may have reduced the picture: the source rectangle scales with it.
    const int32_t origWidth = fullSize.x, origHeight = fullSize.y;
    // The source size is given in pixels of the full picture; zero or less selects the picture's
    // whole width or height.
    const int32_t fullWidth = srcWidth > 0 ? srcWidth : origWidth;
    const int32_t fullHeight = srcHeight > 0 ? srcHeight : origHeight;
    // If a picture 1000 wide was decoded at 500, the factor is 0.5, and a source from 200 with
    // width 400 is read from 100 with width 200. An unknown full size leaves the factor at 1.
    const double sx = origWidth > 0 ? double(decoded.width()) / origWidth : 1.0;
    const double sy = origHeight > 0 ? double(decoded.height()) / origHeight : 1.0;
    // The scaled source keeps at least one pixel each way, as a narrow strip of a much reduced
    // picture would otherwise shrink to nothing.
    dc_->StretchDibBitsNoCancel(dest.left, dest.top, w, h, &decoded, SaturateCast<int32_t>(srcX * sx),
                                SaturateCast<int32_t>(srcY * sy),
                                std::max(1, SaturateCast<int32_t>(fullWidth * sx)),
                                std::max(1, SaturateCast<int32_t>(fullHeight * sy)), kNoColor, rop, 0);
}

void MetafilePlayer::FillWithBrush(const Rect& box) {
    dc_->FillRect(box.left, box.top, box.right, box.bottom);
}

void MetafilePlayer::FillTextBox(const Rect& box) {
    // While a path is being recorded, the background is not painted.
    if (dc_->inPath()) return;
    // This brush lives on the stack, so the earlier one must be selected again before the function
    // returns.
    Brush background(state_.bkColor);
    Brush* brush = dc_->SelectBrush(&background);
    // The background replaces what lies below whatever raster operation the records chose; theirs
    // is set again from the state afterwards.
    dc_->SetRop2(kRop2CopyPen);
    dc_->FillRect(box.left, box.top, box.right, box.bottom);
    dc_->SetRop2(state_.rop2);
    dc_->SelectBrush(brush);
}

void MetafilePlayer::DrawPolyline(std::span<const Point> points) {
    // A single point or an empty list makes no line and is skipped.
    if (points.size() >= 2) dc_->Polyline(points.data(), int(points.size()));
}

}  // namespace kx
