/*
 * Parses the Clx into a PieceTable. ReadPrcs collects the leading grpprls as spans into the
 * caller's table bytes, so those bytes must outlive the result, and stops at the piece table,
 * whose CPs and piece records ReadClx then copies out through a Plc. Malformed input yields no
 * table, not a partial one.
 */
#include "doc/file/piece_table.h"

#include "base/byte_reader.h"
#include "doc/file/plc.h"

namespace kx {

namespace {

enum class ClxType : uint8_t { Prc = 1, Pcdt = 2 };
constexpr size_t kPcdBytes = 8;

bool ReadPrcs(ByteReader& in, PieceTable& table) {
    while (true) {
        const size_t at = in.position();
        const uint8_t clxt = in.u8();
        if (in.failed()) return false;
        if (clxt != static_cast<uint8_t>(ClxType::Prc)) {
            // Steps back over the type byte, which ReadClx then skips itself.
            in.seek(at);
            return true;
        }
        const int16_t length = in.i16();
        if (length < 0) return false;
        const auto grpprl = in.bytes(static_cast<size_t>(length));
        if (in.failed()) return false;
        table.prcs.push_back(grpprl);
    }
}

}  // namespace

std::optional<PieceTable> ReadClx(std::span<const uint8_t> table, FcLcb pair) {
    if (pair.fc > table.size()) return std::nullopt;
    ByteReader in(table.subspan(pair.fc));
    PieceTable pieces;
    if (!ReadPrcs(in, pieces)) return std::nullopt;
    in.skip(1);  // the Pcdt's clxt
    const uint32_t lcb = in.u32();
    // position() counts from pair.fc, while Plc::At wants an offset into the whole table.
    const size_t start = pair.fc + in.position();
    const auto plc = Plc::At(table, {.fc = static_cast<uint32_t>(start), .lcb = lcb}, kPcdBytes);
    if (in.failed() || !plc) return std::nullopt;
    pieces.cps.reserve(plc->count() + 1);
    pieces.pieces.reserve(plc->count());
    for (size_t i = 0; i <= plc->count(); ++i)
        pieces.cps.push_back(plc->cp(i));
    for (size_t i = 0; i < plc->count(); ++i) {
        ByteReader pcd(plc->data(i));
        const uint16_t bits = pcd.u16();
        const uint32_t fc = pcd.u32();
        pieces.pieces.push_back({.fNoParaLast = (bits & 1) != 0, .fc = fc, .prm = pcd.u16()});
    }
    return pieces;
}

}  // namespace kx
