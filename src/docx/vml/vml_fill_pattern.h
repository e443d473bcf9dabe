// The pattern of a VML pattern fill: its picture, an 8 x 8 two-colour bitmap, matched against the
// model's fill patterns.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

class OpcPackage;
struct Dib;

// Where a fill's picture is found: the package and the part whose relationships name it.
struct VmlPictureContext {
    OpcPackage* package = nullptr;
    std::string_view partName;
};

// The 0-based pattern index of the picture of that relationship; nothing when the picture cannot be
// read or shows none of the patterns.
std::optional<int32_t> VmlFillPatternIndex(const VmlPictureContext& pictures,
                                           std::string_view relationshipId);
// The pattern index of a decoded bitmap of at least 8 x 8 pixels, its light pixels as the set bits.
std::optional<int32_t> PatternIndexOfBitmap(const Dib& dib);

}  // namespace kx
