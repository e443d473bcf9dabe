// Recognising a metafile and finding its size in pixels at 96 dpi.
#include <algorithm>

#include "base/byte_reader.h"
#include "base/units.h"
#include "image/metafile/emf_format.h"
#include "image/metafile/metafile_player.h"
#include "image/metafile/wmf_format.h"

namespace kx {
namespace {

constexpr int32_t kFallbackSide = kWmfFallbackSide;
constexpr int32_t kScreenDpi = 96;
constexpr int64_t kSmallArea = 40'000, kLargeArea = 1'000'000;

// A placeable header's box at 96 dpi, brought towards a readable area.
MetafileInfo PlaceableSize(const PlaceableBounds& b) {
    int32_t width = int32_t(b.right) - b.left, height = int32_t(b.bottom) - b.top;
    if (b.unitsPerInch != 0 && width >= 1 && height >= 1) {
        width = std::max(1, MulDivRound(width, kScreenDpi, b.unitsPerInch));
        height = std::max(1, MulDivRound(height, kScreenDpi, b.unitsPerInch));
        if (int64_t(width) * height <= kLargeArea - 1) {
            while (int64_t(width) * height < kSmallArea)
                width *= 2, height *= 2;
        } else {
            while (int64_t(width) * height > kLargeArea)
                width /= 2, height /= 2;
        }
    }
    return {MetafileKind::Wmf, width, height};
}

// Without a placeable header the window records give the size, converted by the map mode.
MetafileInfo ScanWmfBounds(std::span<const uint8_t> bytes, size_t at) {
    int32_t mapMode = MapMode::Anisotropic;
    bool haveOrg = false, haveExt = false;
    int32_t orgX = 0, orgY = 0, extX = 0, extY = 0;
    while (bytes.size() - at >= 8 && !(haveOrg && haveExt)) {
        ByteReader in(bytes.subspan(at));
        const uint64_t length = uint64_t(in.u32()) * 2;
        const uint16_t function = in.u16();
        if (length < kWmfRecordHeaderSize || length > bytes.size() - at) break;
        if (function == uint16_t(WmfFunction::Eof) || function >= kWmfFunctionLimit) break;
        if (length >= 10) {
            const int16_t first = in.i16(), second = in.i16();
            if (function == uint16_t(WmfFunction::SetMapMode)) mapMode = first;
            if (function == uint16_t(WmfFunction::SetWindowOrg)) orgY = first, orgX = second, haveOrg = true;
            if (function == uint16_t(WmfFunction::SetWindowExt)) extY = first, extX = second, haveExt = true;
        } else if (length >= 8 && function == uint16_t(WmfFunction::SetMapMode)) {
            mapMode = in.i16();
        }
        at += size_t(length);
    }
    if (!(haveOrg && haveExt)) return {MetafileKind::Wmf, kFallbackSide, kFallbackSide};
    int32_t left = orgX, top = orgY, right = orgX + extX, bottom = orgY + extY;
    // Logical units per inch of the metric modes: 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch, twips.
    constexpr std::array<int32_t, 5> kUnitsPerInch{254, 2540, 100, 1000, 1440};
    if (mapMode >= MapMode::LoMetric && mapMode <= MapMode::Twips) {
        const int32_t units = kUnitsPerInch[size_t(mapMode - MapMode::LoMetric)];
        for (int32_t* v : {&left, &top, &right, &bottom})
            *v = MulDivRoundWide(*v, kScreenDpi, units);
    } else if (mapMode == MapMode::Isotropic || mapMode == MapMode::Anisotropic) {
        const int32_t longest = std::max(std::abs(extX), std::abs(extY));
        if (longest > 0)
            for (int32_t* v : {&left, &top, &right, &bottom})
                *v = MulDivRoundWide(*v, kFallbackSide, longest);
    }
    const int32_t width = std::abs(right - left), height = std::abs(bottom - top);
    if (width <= 0 || height <= 0) return {MetafileKind::Wmf, kFallbackSide, kFallbackSide};
    return {MetafileKind::Wmf, width, height};
}

bool HasEmfSignature(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    in.seek(kEmfSignatureOffset);
    return in.u32() == kEmfSignature && !in.failed() && in.u32() != 0 && bytes.size() >= 88;
}

MetafileInfo EmfSize(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    in.seek(24);  // rclFrame, in 0.01 mm
    const int64_t left = in.i32(), top = in.i32(), right = in.i32(), bottom = in.i32();
    constexpr int64_t kHundredthsMmPerInch = 2540;
    const auto toPixels = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(
            (std::abs(v) * kScreenDpi + kHundredthsMmPerInch / 2) / kHundredthsMmPerInch, 1, 0x7FFF));
    };
    return {MetafileKind::Emf, toPixels(right - left), toPixels(bottom - top)};
}

}  // namespace

MetafileKind DetectMetafileKind(std::span<const uint8_t> bytes) {
    if (ReadWmfLayout(bytes)) return MetafileKind::Wmf;
    if (HasEmfSignature(bytes)) return MetafileKind::Emf;
    return MetafileKind::None;
}

MetafileInfo ReadMetafileInfo(std::span<const uint8_t> bytes) {
    if (const auto layout = ReadWmfLayout(bytes)) {
        MetafileInfo info{MetafileKind::Wmf, 0, 0};
        if (layout->placeable) info = PlaceableSize(*layout->placeable);
        if (info.width <= 0 || info.height <= 0) info = ScanWmfBounds(bytes, layout->firstRecord);
        if (info.width <= 0 || info.height <= 0) info = {MetafileKind::Wmf, kFallbackSide, kFallbackSide};
        return info;
    }
    if (HasEmfSignature(bytes)) return EmfSize(bytes);
    return {};
}

}  // namespace kx
