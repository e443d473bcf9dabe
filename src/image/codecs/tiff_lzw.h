// TIFF's LZW: codes of 9 to 12 bits, most significant bit first, with the clear code 256 and the end
// code 257, the width growing one code early. Strips of the form that TIFF 5.0 described, least
// significant bit first and growing only when the table is full, are told by their first bytes and
// read as well. A string that runs past the end of a row continues the next one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"

namespace kx {

class SegmentInput;

class LzwDecoder {
  public:
    explicit LzwDecoder(SegmentInput& input);

    bool valid() const { return !table_.empty(); }
    // A new strip or tile.
    void Restart();
    // Exactly n bytes; false for a broken code or data that ends first.
    bool DecodeRow(uint8_t* out, size_t n);

  private:
    struct Entry {
        uint16_t prefix;
        uint16_t length;
        uint8_t suffix;
        uint8_t first;
    };

    // Reads the strip's first two bytes and takes the bit order and the width rule from them.
    void DetectForm();
    int ReadCode();
    void ResetTable();
    // Writes the string of `code` at out (which has room for its length).
    void Expand(uint16_t code, uint8_t* out) const;

    SegmentInput& input_;
    Vector<Entry> table_;
    Vector<uint8_t> pending_;  // the tail of a string that did not fit its row
    size_t pendingAt_ = 0;
    uint32_t bits_ = 0;
    int count_ = 0;
    int width_ = 9;
    uint16_t next_ = 0;
    int previous_ = -1;
    bool ended_ = false;
    bool formKnown_ = false;
    bool oldForm_ = false;
};

}  // namespace kx
