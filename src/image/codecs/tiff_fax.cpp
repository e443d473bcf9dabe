/*
 * Decodes CCITT rows of one bilevel strip or tile into packed pixels. Each coding yields the same
 * thing, a list of the columns where the colour changes, starting from white; one painter turns
 * that list into bits, and the list then becomes the reference line for a following Group 4 row.
 * Run codes are looked up in tables built at compile time, while the two-dimensional modes are
 * matched by a chain of prefix tests. Rows must be decoded from top to bottom, with Restart before
 * each new strip or tile, because the bit buffer and the reference line carry over.
 */
#include "image/codecs/tiff_fax.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "image/codecs/tiff_segment.h"

namespace kx {
namespace {

// One code word, spelled as the characters 0 and 1 in reading order, and the run length it adds.
struct RunCode {
    const char* bits;
    uint16_t run;
};

// ITU-T T.4, tables 2 and 3: terminating and makeup codes, then the extended makeup codes that
// both colours share.
constexpr RunCode kWhiteCodes[] = {
    {"00110101", 0},     {"000111", 1},       {"0111", 2},         {"1000", 3},         {"1011", 4},
    {"1100", 5},         {"1110", 6},         {"1111", 7},         {"10011", 8},        {"10100", 9},
    {"00111", 10},       {"01000", 11},       {"001000", 12},      {"000011", 13},      {"110100", 14},
    {"110101", 15},      {"101010", 16},      {"101011", 17},      {"0100111", 18},     {"0001100", 19},
    {"0001000", 20},     {"0010111", 21},     {"0000011", 22},     {"0000100", 23},     {"0101000", 24},
    {"0101011", 25},     {"0010011", 26},     {"0100100", 27},     {"0011000", 28},     {"00000010", 29},
    {"00000011", 30},    {"00011010", 31},    {"00011011", 32},    {"00010010", 33},    {"00010011", 34},
    {"00010100", 35},    {"00010101", 36},    {"00010110", 37},    {"00010111", 38},    {"00101000", 39},
    {"00101001", 40},    {"00101010", 41},    {"00101011", 42},    {"00101100", 43},    {"00101101", 44},
    {"00000100", 45},    {"00000101", 46},    {"00001010", 47},    {"00001011", 48},    {"01010010", 49},
    {"01010011", 50},    {"01010100", 51},    {"01010101", 52},    {"00100100", 53},    {"00100101", 54},
    {"01011000", 55},    {"01011001", 56},    {"01011010", 57},    {"01011011", 58},    {"01001010", 59},
    {"01001011", 60},    {"00110010", 61},    {"00110011", 62},    {"00110100", 63},    {"11011", 64},
    {"10010", 128},      {"010111", 192},     {"0110111", 256},    {"00110110", 320},   {"00110111", 384},
    {"01100100", 448},   {"01100101", 512},   {"01101000", 576},   {"01100111", 640},   {"011001100", 704},
    {"011001101", 768},  {"011010010", 832},  {"011010011", 896},  {"011010100", 960},  {"011010101", 1024},
    {"011010110", 1088}, {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600}, {"011000", 1664},
    {"010011011", 1728},
};

// The longest of these have 13 bits, more than any white or extended code, and so set kLookupBits.
constexpr RunCode kBlackCodes[] = {
    {"0000110111", 0},
    {"010", 1},
    {"11", 2},
    {"10", 3},
    {"011", 4},
    {"0011", 5},
    {"0010", 6},
    {"00011", 7},
    {"000101", 8},
    {"000100", 9},
    {"0000100", 10},
    {"0000101", 11},
    {"0000111", 12},
    {"00000100", 13},
    {"00000111", 14},
    {"000011000", 15},
    {"0000010111", 16},
    {"0000011000", 17},
    {"0000001000", 18},
    {"00001100111", 19},
    {"00001101000", 20},
    {"00001101100", 21},
    {"00000110111", 22},
    {"00000101000", 23},
    {"00000010111", 24},
    {"00000011000", 25},
    {"000011001010", 26},
    {"000011001011", 27},
    {"000011001100", 28},
    {"000011001101", 29},
    {"000001101000", 30},
    {"000001101001", 31},
    {"000001101010", 32},
    {"000001101011", 33},
    {"000011010010", 34},
    {"000011010011", 35},
    {"000011010100", 36},
    {"000011010101", 37},
    {"000011010110", 38},
    {"000011010111", 39},
    {"000001101100", 40},
    {"000001101101", 41},
    {"000011011010", 42},
    {"000011011011", 43},
    {"000001010100", 44},
    {"000001010101", 45},
    {"000001010110", 46},
    {"000001010111", 47},
    {"000001100100", 48},
    {"000001100101", 49},
    {"000001010010", 50},
    {"000001010011", 51},
    {"000000100100", 52},
    {"000000110111", 53},
    {"000000111000", 54},
    {"000000100111", 55},
    {"000000101000", 56},
    {"000001011000", 57},
    {"000001011001", 58},
    {"000000101011", 59},
    {"000000101100", 60},
    {"000001011010", 61},
    {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64},
    {"000011001000", 128},
    {"000011001001", 192},
    {"000001011011", 256},
    {"000000110011", 320},
    {"000000110100", 384},
    {"000000110101", 448},
    {"0000001101100", 512},
    {"0000001101101", 576},
    {"0000001001010", 640},
    {"0000001001011", 704},
    {"0000001001100", 768},
    {"0000001001101", 832},
    {"0000001110010", 896},
    {"0000001110011", 960},
    {"0000001110100", 1024},
    {"0000001110101", 1088},
    {"0000001110110", 1152},
    {"0000001110111", 1216},
    {"0000001010010", 1280},
    {"0000001010011", 1344},
    {"0000001010100", 1408},
    {"0000001010101", 1472},
    {"0000001011010", 1536},
    {"0000001011011", 1600},
    {"0000001100100", 1664},
    {"0000001100101", 1728},
};

constexpr RunCode kExtendedMakeupCodes[] = {
    {"00000001000", 1792},  {"00000001100", 1856},  {"00000001101", 1920},  {"000000010010", 1984},
    {"000000010011", 2048}, {"000000010100", 2112}, {"000000010101", 2176}, {"000000010110", 2240},
    {"000000010111", 2304}, {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

constexpr int kLookupBits = 13;
// Runs below this come from terminating codes; from 64 up, another code of the same run follows.
constexpr int kFirstMakeup = 64;

struct Lookup {
    uint16_t run = 0;
    uint8_t length = 0;  // 0: no code starts with these bits
};
using RunLookup = std::array<Lookup, 1 << kLookupBits>;

constexpr int BitLength(const char* bits) {
    int n = 0;
    while (bits[n])
        ++n;
    return n;
}

// Fills each slot whose leading bits equal the code, so that one 13-bit peek finds it whatever
// bits come after. White 0111 has value 7 and length 4: it takes 1 << 9 = 512 slots, from 7 << 9 =
// 3584 to 4095.
constexpr void Enter(RunLookup& table, const RunCode& code) {
    const int length = BitLength(code.bits);
    unsigned value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 1 | unsigned(code.bits[i] - '0');
    const unsigned first = value << (kLookupBits - length), count = 1u << (kLookupBits - length);
    for (unsigned i = 0; i < count; ++i)
        table[first + i] = {code.run, uint8_t(length)};
}

// Slots that no code covers keep length 0, which ReadRunLength takes as invalid. No code may be
// the prefix of another, since the later one would overwrite slots of the earlier without notice.
template <size_t N>
constexpr RunLookup BuildLookup(const RunCode (&codes)[N]) {
    RunLookup table{};
    for (const RunCode& code : codes)
        Enter(table, code);
    for (const RunCode& code : kExtendedMakeupCodes)
        Enter(table, code);
    return table;
}

constexpr RunLookup kWhiteLookup = BuildLookup(kWhiteCodes);
constexpr RunLookup kBlackLookup = BuildLookup(kBlackCodes);

// T.6 modes, most significant bit first.
enum class Mode { Pass, Horizontal, Vertical, EndOfBlock, Invalid };
struct ModeCode {
    Mode mode;
    int offset;  // a1 - b1 for the vertical modes
};

// The tests go from the shortest code to the longest, and length tells the caller how many of the
// seven bits belong to the mode. For 0110101 the top three bits are 011: a vertical mode with
// offset 1, three bits long.
ModeCode ReadModeBits(uint32_t peek7, int& length) {
    // peek7 holds the next 7 bits.
    if (peek7 & 0x40) return length = 1, ModeCode{Mode::Vertical, 0};
    if ((peek7 >> 4) == 0b011) return length = 3, ModeCode{Mode::Vertical, 1};
    if ((peek7 >> 4) == 0b010) return length = 3, ModeCode{Mode::Vertical, -1};
    if ((peek7 >> 4) == 0b001) return length = 3, ModeCode{Mode::Horizontal, 0};
    if ((peek7 >> 3) == 0b0001) return length = 4, ModeCode{Mode::Pass, 0};
    if ((peek7 >> 1) == 0b000011) return length = 6, ModeCode{Mode::Vertical, 2};
    if ((peek7 >> 1) == 0b000010) return length = 6, ModeCode{Mode::Vertical, -2};
    if (peek7 == 0b0000011) return length = 7, ModeCode{Mode::Vertical, 3};
    if (peek7 == 0b0000010) return length = 7, ModeCode{Mode::Vertical, -3};
    // Seven zero bits are only the start of an end-of-line code, so length 0 leaves them in the
    // buffer for DecodeG4Row to check all twelve.
    length = 0;
    return {peek7 == 0 ? Mode::EndOfBlock : Mode::Invalid, 0};
}

constexpr uint32_t kEndOfLine = 1;  // 000000000001
constexpr int kEndOfLineBits = 12;

}  // namespace

FaxDecoder::FaxDecoder(SegmentInput& input, uint32_t width, TiffCompression coding)
    : input_(input), width_(width), coding_(coding) {
    reference_.reserve(size_t(width) + 2);
    changes_.reserve(size_t(width) + 2);
    Restart();
}

void FaxDecoder::Restart() {
    bits_ = 0, count_ = 0, ended_ = false;
    // With no change before the width, the line above the first row counts as white throughout.
    reference_.assign({width_, width_});
}

// Returns the next n bits, right-aligned, without consuming them. The unread bits are the low
// count_ bits of bits_; consumed ones linger above them until the mask removes them here. With
// count_ 5 and n 13, one more byte makes count_ 13 and the shift 0.
uint32_t FaxDecoder::Peek(int n) {
    while (count_ < n) {
        const int byte = input_.Next();
        bits_ = bits_ << 8 | uint64_t(byte < 0 ? 0 : byte);  // past the end: zero bits
        count_ += 8;
    }
    return uint32_t(bits_ >> (count_ - n)) & ((1u << n) - 1);
}

// Adds up codes until a terminating one. A white run of 200 is 010111 (192) and then 10011 (8); a
// run of exactly 64 still needs the terminating code for 0.
int64_t FaxDecoder::ReadRunLength(bool black) {
    const RunLookup& table = black ? kBlackLookup : kWhiteLookup;
    int64_t total = 0;
    for (;;) {
        const Lookup code = table[Peek(kLookupBits)];
        if (code.length == 0) return -1;
        Consume(code.length);
        total += code.run;
        if (code.run < kFirstMakeup) return total;
        // Ends a chain of makeup codes once it passes the row width, so that total cannot grow
        // without bound.
        if (total > int64_t(width_)) return -1;
    }
}

// Fill bits and end-of-line codes before a row: eight or more zero bits up to the next 1 bit.
void FaxDecoder::SkipEndOfLine() {
    constexpr int kFillRun = 8;
    // No run code begins with eight zero bits (the extended makeup codes have seven), so a code is
    // not mistaken for fill. Past the end of the input Peek gives zeros for ever, and then guard
    // is what ends the loop.
    for (int guard = 0; guard < 1 << 16 && Peek(kFillRun) == 0; ++guard) {
        int zeros = kFillRun;
        while (zeros < 64 && Peek(1) == 0)
            Consume(1), ++zeros;
        if (Peek(1) == 1) Consume(1);
    }
}

// Records the column at which each run ends. Colours alternate from white, so a row that starts
// black opens with a white run of 0 and its first change is 0. Width 10 with runs 4, 3 and 3 gives
// the changes 4, 7, 10.
bool FaxDecoder::DecodeG3Row() {
    changes_.clear();
    uint32_t at = 0;
    for (bool black = false; at < width_; black = !black) {
        const int64_t run = ReadRunLength(black);
        // The sum is made in 64 bits, so a long run cannot wrap round and pass the check.
        if (run < 0 || at + run > width_) return false;
        at += uint32_t(run);
        changes_.push_back(at);
    }
    return true;
}

// Decodes one row against reference_. Here a0 is the column reached, black the colour of the run
// in progress, and b1 and b2 the next changes in the line above; the row is complete when a0
// arrives at the width.
bool FaxDecoder::DecodeG4Row() {
    changes_.clear();
    // One column left of the row, so that a change at column 0 of the reference line still counts
    // as right of a0.
    int64_t a0 = -1;
    bool black = false;
    size_t b = 0;  // index into the reference line
    while (a0 < int64_t(width_)) {
        // b1: the first change of the reference line right of a0 to the colour opposite a0's.
        // Even entries are changes to black.
        b = b >= 2 ? b - 2 : 0;
        // A vertical mode can put a0 up to three columns left of the old b1, so an entry before
        // that one may lie right of a0 now. This is why the search resumes two entries back.
        while (b < reference_.size() && (int64_t(reference_[b]) <= a0 || (b % 2 == 1) != black))
            ++b;
        if (b + 1 >= reference_.size()) return false;
        const int64_t b1 = reference_[b], b2 = reference_[b + 1];
        int length = 0;
        const ModeCode code = ReadModeBits(Peek(7), length);
        Consume(length);
        switch (code.mode) {
            case Mode::Pass:
                // No change is recorded and the colour stays: the current run simply continues
                // past b2.
                a0 = b2;
                break;
            case Mode::Horizontal: {
                // At the start of the row a0 is -1, but the first run is counted from column 0.
                const int64_t start = std::max<int64_t>(a0, 0);
                const int64_t first = ReadRunLength(black);
                const int64_t second = first < 0 ? -1 : ReadRunLength(!black);
                if (second < 0 || start + first + second > int64_t(width_)) return false;
                changes_.push_back(uint32_t(start + first));
                changes_.push_back(uint32_t(start + first + second));
                // Two runs bring the colour back to what it was, so black is not flipped.
                a0 = start + first + second;
                break;
            }
            case Mode::Vertical: {
                const int64_t a1 = b1 + code.offset;
                // A change may not fall left of a0 or beyond the width: with b1 at the width,
                // offset 1 is refused.
                if (a1 < std::max<int64_t>(a0, 0) || a1 > int64_t(width_)) return false;
                changes_.push_back(uint32_t(a1));
                a0 = a1;
                black = !black;
                break;
            }
            case Mode::EndOfBlock:
                if (Peek(kEndOfLineBits) != kEndOfLine) return false;
                ended_ = true;
                return true;
            case Mode::Invalid:
                return false;
        }
    }
    return a0 == int64_t(width_);
}

// Sets the pixels from each even entry of changes_ up to the odd entry after it. Changes 4, 7, 10
// at width 10 set pixels 4 to 6, giving the bytes 0x0E and 0x00.
void FaxDecoder::PaintRow(uint8_t* row) const {
    std::memset(row, 0, (size_t(width_) + 7) / 8);
    for (size_t i = 0; i + 1 < changes_.size() + 1; i += 2) {
        const uint32_t start = changes_[i];
        // With an odd number of changes the last black span has no end of its own and runs to the
        // width.
        const uint32_t end = i + 1 < changes_.size() ? changes_[i + 1] : width_;
        for (uint32_t x = start; x < std::min(end, width_); ++x)
            row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
}

// A row that fails leaves the output and reference_ untouched, but the bits it has read are gone.
bool FaxDecoder::DecodeRow(uint8_t* row) {
    if (ended_) {
        changes_.clear();
        PaintRow(row);
        return true;
    }
    bool decoded = false;
    switch (coding_) {
        case TiffCompression::ModifiedHuffman:
            // The buffer is filled by whole bytes, so count_ % 8 is the unread rest of the current
            // byte: a count_ of 11 drops 3 bits and keeps 8.
            DropToByte();
            decoded = DecodeG3Row();
            break;
        case TiffCompression::Group3:
            SkipEndOfLine();
            decoded = DecodeG3Row();
            break;
        default:
            decoded = DecodeG4Row();
            break;
    }
    if (!decoded) return false;
    // Black spans run from an even change to the next; the row's own changes become the reference.
    PaintRow(row);
    // Together with the two entries added below, the width then stands at both even and odd
    // indices with one more entry after them, so the next row finds a b1 and a b2 for either
    // colour.
    if (changes_.empty() || changes_.back() != width_) changes_.push_back(width_);
    reference_.assign(changes_.begin(), changes_.end());
    reference_.push_back(width_);
    reference_.push_back(width_);
    return true;
}

}  // namespace kx
