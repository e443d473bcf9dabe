// Recognising a metafile and finding its size in pixels at 96 dpi.
#include <algorithm>

#include "base/byte_reader.h"
#include "base/units.h"
#include "image/image_stream.h"
#include "image/metafile/emf_format.h"
#include "image/metafile/metafile_player.h"
#include "image/metafile/wmf_format.h"

namespace kx {
namespace {

// Tells WMF from EMF by the leading bytes and works out a picture size from header fields or, for
// a WMF that lacks a usable placeable box, from its window records. GetInfo drives this: it tests
// the head for WMF before EMF, as DetectMetafileKind does, so both agree on the kind. The window
// walk runs over the in-memory bytes or the attached stream, and feeds a WindowRecords that turns
// origin, extent and mapping mode into pixels.
constexpr int32_t kFallbackSide = kWmfFallbackSide;
constexpr int32_t kScreenDpi = 96;
constexpr int64_t kSmallArea = 40'000, kLargeArea = 1'000'000;

// A placeable header's box at 96 dpi, brought towards a readable area.
MetafileInfo PlaceableSize(const PlaceableBounds& b) {
    int32_t width = int32_t(b.right) - b.left, height = int32_t(b.bottom) - b.top;
    // Without units per inch the box passes through unscaled; an empty or inverted one keeps a
    // side below 1, which sends GetInfo on to the window records.
    if (b.unitsPerInch != 0 && width >= 1 && height >= 1) {
        width = std::max(1, MulDivRound(width, kScreenDpi, b.unitsPerInch));
        height = std::max(1, MulDivRound(height, kScreenDpi, b.unitsPerInch));
        if (int64_t(width) * height <= kLargeArea - 1) {
            // Doubling both sides keeps the proportions: 2880 x 1440 at 1440 units per inch is 192
            // x 96, an area of 18,432, and becomes 384 x 192.
            while (int64_t(width) * height < kSmallArea)
                width *= 2, height *= 2;
        } else {
            while (int64_t(width) * height > kLargeArea)
                width /= 2, height /= 2;
        }
    }
    return {MetafileKind::Wmf, width, height};
}

// The window records of a WMF without a placeable header, noted as the records go by, and the size
// they give.
class WindowRecords {
  public:
    // Notes one record; `first` and `second` are its first two parameters (0 when it has fewer).
    void Note(uint16_t function, uint64_t length, int16_t first, int16_t second) {
        // Lengths are in bytes: the 6-byte header plus one parameter makes 8, plus two makes 10.
        if (function == uint16_t(WmfFunction::SetMapMode) && length >= 8) mapMode_ = first;
        if (length < 10) return;
        // These records store y before x, so the first parameter is the vertical one.
        if (function == uint16_t(WmfFunction::SetWindowOrg)) orgY_ = first, orgX_ = second, haveOrg_ = true;
        if (function == uint16_t(WmfFunction::SetWindowExt)) extY_ = first, extX_ = second, haveExt_ = true;
    }
    bool complete() const { return haveOrg_ && haveExt_; }
    MetafileInfo Size() const;

  private:
    // Stays in force when no SetMapMode comes before the walk ends, so the longer side is then
    // scaled to the fallback side.
    int32_t mapMode_ = MapMode::Anisotropic;
    bool haveOrg_ = false, haveExt_ = false;
    int32_t orgX_ = 0, orgY_ = 0, extX_ = 0, extY_ = 0;
};

MetafileInfo WindowRecords::Size() const {
    if (!complete()) return {MetafileKind::Wmf, kFallbackSide, kFallbackSide};
    int32_t left = orgX_, top = orgY_, right = orgX_ + extX_, bottom = orgY_ + extY_;
    // Logical units per inch of the metric modes: 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch, twips.
    constexpr std::array<int32_t, 5> kUnitsPerInch{254, 2540, 100, 1000, 1440};
    if (mapMode_ >= MapMode::LoMetric && mapMode_ <= MapMode::Twips) {
        // The table follows the order of the mode values from LoMetric to Twips. In LoMetric an
        // extent of 2540 gives 2540 * 96 / 254 = 960 pixels.
        const int32_t units = kUnitsPerInch[size_t(mapMode_ - MapMode::LoMetric)];
        for (int32_t* v : {&left, &top, &right, &bottom})
            *v = MulDivRoundWide(*v, kScreenDpi, units);
    } else if (mapMode_ == MapMode::Isotropic || mapMode_ == MapMode::Anisotropic) {
        // These modes fix no physical unit, so only the proportions count: 2000 x 1000 gives the
        // fallback side by half of it.
        const int32_t longest = std::max(std::abs(extX_), std::abs(extY_));
        if (longest > 0)
            for (int32_t* v : {&left, &top, &right, &bottom})
                *v = MulDivRoundWide(*v, kFallbackSide, longest);
    }
    // Extents may be negative where an axis is flipped; only the distance between the edges
    // matters.
    const int32_t width = std::abs(right - left), height = std::abs(bottom - top);
    if (width <= 0 || height <= 0) return {MetafileKind::Wmf, kFallbackSide, kFallbackSide};
    return {MetafileKind::Wmf, width, height};
}

// Whether a record with this size and function goes on the walk: it holds its own header and it
// is not the end record.
bool WalksOn(uint64_t length, uint16_t function) {
    // The minimum length also guarantees that the walk advances, since a record of size 0 would
    // hold it in place.
    return length >= kWmfRecordHeaderSize && function != uint16_t(WmfFunction::Eof) &&
           function < kWmfFunctionLimit;
}

bool HasEmfSignature(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    in.seek(kEmfSignatureOffset);
    // The 88-byte minimum also keeps the frame fields that EmfSize reads within the data.
    return in.u32() == kEmfSignature && !in.failed() && in.u32() != 0 && bytes.size() >= 88;
}

MetafileInfo EmfSize(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    in.seek(24);  // rclFrame, in 0.01 mm
    // Held in 64 bits so that subtracting two extreme 32-bit edges cannot overflow.
    const int64_t left = in.i32(), top = in.i32(), right = in.i32(), bottom = in.i32();
    constexpr int64_t kHundredthsMmPerInch = 2540;
    const auto toPixels = [](int64_t v) {
        // Rounds to nearest and keeps the side within 1 to 32767: a frame 21000 wide (210 mm)
        // gives 794 pixels.
        return int32_t(std::clamp<int64_t>(
            (std::abs(v) * kScreenDpi + kHundredthsMmPerInch / 2) / kHundredthsMmPerInch, 1, 0x7FFF));
    };
    return {MetafileKind::Emf, toPixels(right - left), toPixels(bottom - top)};
}

}  // namespace

MetafileKind DetectMetafileKind(std::span<const uint8_t> head) {
    if (ReadWmfHeader(head)) return MetafileKind::Wmf;
    if (HasEmfSignature(head)) return MetafileKind::Emf;
    return MetafileKind::None;
}

MetafileInfo MetafilePlayer::ScanWmfBounds(size_t firstRecord) {
    WindowRecords window;
    // The record header and the first two parameters.
    constexpr size_t kProbe = kWmfRecordHeaderSize + 4;
    if (!stream_) {
        for (size_t at = firstRecord; bytes_.size() - at >= 8 && !window.complete();) {
            ByteReader in(bytes_.subspan(at, std::min(kProbe, bytes_.size() - at)));
            // The size field counts 16-bit words, so 5 means 10 bytes.
            const uint64_t length = uint64_t(in.u32()) * 2;
            const uint16_t function = in.u16();
            if (!WalksOn(length, function) || length > bytes_.size() - at) break;
            const int16_t first = in.i16(), second = in.i16();
            window.Note(function, length, first, second);
            at += size_t(length);
        }
        return window.Size();
    }
    ImageStream& in = *stream_;
    for (uint64_t at = firstRecord; !window.complete() && in.SeekTo(at);) {
        std::array<uint8_t, kProbe> probe{};
        // Eight bytes cover size, function and one parameter; the zeroed probe makes a second one
        // cut off by the end read as 0.
        if (in.Read(probe.data(), probe.size()) < 8) break;
        ByteReader record(probe);
        const uint64_t length = uint64_t(record.u32()) * 2;
        const uint16_t function = record.u16();
        if (!WalksOn(length, function)) break;
        const int16_t first = record.i16(), second = record.i16();
        window.Note(function, length, first, second);
        at += length;
    }
    // Every way out of the loop passes here, so a caller such as RenderMetafileToDib can go on to
    // play the same stream after asking for its size.
    in.Rewind();
    return window.Size();
}

MetafileInfo MetafilePlayer::GetInfo() {
    const std::span<const uint8_t> head = Head();
    if (const auto layout = ReadWmfHeader(head)) {
        MetafileInfo info{MetafileKind::Wmf, 0, 0};
        if (layout->placeable) info = PlaceableSize(*layout->placeable);
        // Zero sides mean no size yet, either because there is no placeable header or because its
        // box was empty.
        if (info.width <= 0 || info.height <= 0) info = ScanWmfBounds(layout->firstRecord);
        if (info.width <= 0 || info.height <= 0) info = {MetafileKind::Wmf, kFallbackSide, kFallbackSide};
        return info;
    }
    if (HasEmfSignature(head)) return EmfSize(head);
    return {};
}

}  // namespace kx
