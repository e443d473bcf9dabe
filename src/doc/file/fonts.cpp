/*
 * Cuts the font table into one span per FFN and decodes a font only when fontInfo asks for it. The
 * table holds views, not copies, so the table stream's bytes must outlive it.
 */
#include "doc/file/fonts.h"

#include "base/byte_reader.h"
#include "doc/file/plc.h"

namespace kx {

namespace {

constexpr size_t kFfnNameOffset = 40;
constexpr char16_t kNameSeparator = u',';

}  // namespace

std::optional<FfnTable> FfnTable::Read(std::span<const uint8_t> table, FcLcb pair) {
    FfnTable fonts;
    if (pair.lcb == 0) return fonts;
    const auto bytes = PairBytes(table, pair);
    if (!bytes) return std::nullopt;
    ByteReader in(*bytes);
    const uint16_t count = in.u16();
    in.skip(2);  // cbExtra
    // Every FFN takes at least its length byte, so a count beyond the bytes is refused at once.
    if (in.failed() || count == 0 || count > in.remaining()) return std::nullopt;
    fonts.fonts_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // The length byte does not count itself: a value of 45 means a record of 46 bytes.
        // Stepping back one byte keeps it in the span, which fontInfo relies on when it skips it.
        const size_t length = size_t{in.u8()} + 1;
        in.seek(in.position() - 1);
        const auto ffn = in.bytes(length);
        if (in.failed()) return std::nullopt;
        fonts.fonts_.push_back(ffn);
    }
    return fonts;
}

std::optional<FontInfo> FfnTable::fontInfo(size_t index) const {
    if (index >= fonts_.size() || fonts_[index].empty()) return std::nullopt;
    const auto ffn = fonts_[index];
    ByteReader in(ffn);
    FontInfo info;
    in.skip(1);
    info.family = in.u8();
    info.weight = in.i16();
    info.charset = in.u8();
    if (ffn.size() > kFfnNameOffset) {
        ByteReader name(ffn.subspan(kFfnNameOffset));
        // Stops at 31 units so that the zero-filled array keeps its terminator. Dropped commas use
        // up no room.
        while (info.nameLength + 1 < kFaceNameUnits) {
            const char16_t unit = name.u16();
            if (name.failed() || unit == 0) break;
            if (unit != kNameSeparator) info.name[info.nameLength++] = unit;
        }
    }
    return info;
}

}  // namespace kx
