// The custom geometry of an OfficeArt shape, read from the complex data of its geometry properties
// (pGuides, pVertices, pSegmentInfo, pAdjustHandles) into the outline records that the geometry
// engine draws. Each function takes a property's complex block, IMsoArray header first, and reads
// only the whole elements the block holds; a block that is too short or of an unusable element size
// gives nothing.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "shapes/geometry_records.h"

namespace kx {

// The guide formulas of pGuides: an operation word and three operands each.
Vector<GuideFormula> ReadOfficeArtGuides(std::span<const uint8_t> block);

// The points of pVertices: two 32-bit words a point for elements of 8 bytes, two 16-bit words for
// any other size, each word split by DecodeGeometryValue.
Vector<PathVertex> ReadOfficeArtVertices(std::span<const uint8_t> block);

// The path commands of pSegmentInfo (DecodePathSegments over its 16-bit words).
Vector<PathSegment> ReadOfficeArtSegments(std::span<const uint8_t> block);

// Segment words as path commands: the top four bits give the command, the low twelve its count
// (0 read as 1); an escape (0xA and 0xB) names its command by bits 8 to 11 and its vertex count by the
// low byte. Consecutive words of one command merge into one run.
Vector<PathSegment> DecodePathSegments(std::span<const uint16_t> words);

// Bit i set when the handle of adjust value i + 1 in pAdjustHandles says that value is 16.16 fixed
// point: its fixed-point flag (bit 3) set and its y position (the word at offset 8) outside 0x108 to
// 0x255. Only the first ten handles count.
uint16_t OfficeArtFixedPointAdjusts(std::span<const uint8_t> block);

}  // namespace kx
