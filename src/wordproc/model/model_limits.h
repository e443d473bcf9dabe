// The named limits and marks of the word-processing model.
//
// Every chain that a document controls (groups inside groups, tables inside cells, frames anchored in
// the text of other frames) is followed to at most kMaxNestingDepth levels; deeper content is treated
// as absent rather than walked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

// Anchor cells hold a frame id in their 16-bit unit, so every frame that text can anchor takes an id
// in 1..kMaxAnchorableFrameId. Frames that no cell names (the content frames of table cells) take ids
// from kFirstUnanchoredFrameId on, so that the two ranges never meet.
inline constexpr int32_t kMaxAnchorableFrameId = 0xFFFF;
inline constexpr int32_t kFirstUnanchoredFrameId = 0x10000;

// Interned records are named by 16-bit indices; a pool never holds more than this many records, and a
// record that finds the pool full is answered with entry 0, the default record.
inline constexpr size_t kMaxPoolRecords = 0x10000;

// How deep groups, nested tables and anchored frames are followed from one frame.
inline constexpr int kMaxNestingDepth = 32;

// The line position of a paragraph that is not shown: the document's end paragraph, or a node parked
// beyond the end of a frame that could not take it.
inline constexpr int32_t kParkedLineBottom = -9999;

// The order key that appends a frame to a frame list whatever its own key.
inline constexpr int32_t kAppendOrderKey = -99999;

// The document's error word: no error known, a variant of its kind that no reader reads (named
// in the engine state), a file that cannot be read, and an encrypted or protected one.
inline constexpr int32_t kWpNoError = 1;
inline constexpr int32_t kWpErrorVariantUnread = -3;
inline constexpr int32_t kWpErrorUnreadable = -4;
inline constexpr int32_t kWpErrorProtected = -5;

}  // namespace kx
