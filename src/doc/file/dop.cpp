/*
 * Copies the Dop out of the table stream into a fixed zero-filled buffer, cut to whichever is
 * shortest: the block wanted, lcb or the bytes left.
 */
#include "doc/file/dop.h"

#include <algorithm>
#include <cstring>

namespace kx {

std::optional<Dop> ReadDop(std::span<const uint8_t> table, FcLcb pair) {
    if (pair.lcb == 0 || pair.fc > table.size()) return std::nullopt;
    Dop dop;
    dop.hasWord2000Block = pair.lcb > kDop97Bytes;
    const size_t wanted = dop.hasWord2000Block ? kDop2000Bytes : kDop97Bytes;
    const size_t present = std::min({wanted, size_t{pair.lcb}, table.size() - pair.fc});
    std::memcpy(dop.bytes.data(), table.data() + pair.fc, present);
    return dop;
}

}  // namespace kx
