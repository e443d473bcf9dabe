// The signature of an Enhanced Metafile (MS-EMF): " EMF" at byte 40 of its header record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

inline constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
inline constexpr size_t kEmfSignatureOffset = 40;

}  // namespace kx
