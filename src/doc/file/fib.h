// The file information block at the start of the "WordDocument" stream: where every structure of a
// Word 97-2003 document lies, and the flags that decide whether it may be read at all.
//
// Only the Word 97 part of the block is read, at its fixed offsets, whatever its own counts say: a
// later Word's extra pairs follow it and are not needed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kx {

// The bytes of the Word 97 block: FibBase, fibRgW, fibRgLw and the 93 pairs of fibRgFcLcb97.
inline constexpr size_t kFibBytes = 898;
// Word 97 wrote nFib 193; Word 6 and 95 (101 to 105) lay their documents out another way.
inline constexpr uint16_t kFirstWord97Nfib = 193;
// Word 6.0's, the first version stored in a compound file: a smaller number there is no version
// of Word at all.
inline constexpr uint16_t kFirstWord6Nfib = 101;
inline constexpr size_t kFibPairCount = 93;

// The (fc, lcb) pairs of fibRgFcLcb97 that the reader uses, by their index in the block.
enum class FibPair : uint8_t {
    Stshf = 1,
    PlcffndRef = 2,
    PlcffndTxt = 3,
    PlcfSed = 6,
    PlcfHdd = 11,
    PlcfBteChpx = 12,
    PlcfBtePapx = 13,
    SttbfFfn = 15,
    PlcfFldMom = 16,
    PlcfFldHdr = 17,
    PlcfFldFtn = 18,
    Dop = 31,
    Clx = 33,
    PlcSpaMom = 40,
    PlcSpaHdr = 41,
    PlcfendRef = 46,
    PlcfendTxt = 47,
    PlcfFldEdn = 48,
    DggInfo = 50,
    PlcftxbxTxt = 56,
    PlcfFldTxbx = 57,
    PlcfHdrtxbxTxt = 58,
    PlcffldHdrTxbx = 59,
    PlfLst = 73,
    PlfLfo = 74,
};

// Bits of FibBase's byte 11.
enum class FibFlag : uint8_t {
    Encrypted = 1 << 0,
    WhichTableStream = 1 << 1,  // "1Table" when set, else "0Table"
    ReadOnlyRecommended = 1 << 2,
    WriteReservation = 1 << 3,
    ExtChar = 1 << 4,
    LoadOverride = 1 << 5,
    FarEast = 1 << 6,
    Obfuscated = 1 << 7,
};

// The story lengths of fibRgLw, in CPs, in the order the stories follow each other in CP space.
enum class Story : uint8_t {
    Main,
    Footnotes,
    Headers,
    Macros,
    Annotations,
    Endnotes,
    TextBoxes,
    HeaderTextBoxes
};
inline constexpr size_t kStoryCount = 8;

struct FcLcb {
    uint32_t fc = 0;
    uint32_t lcb = 0;
};

struct Fib {
    uint16_t wIdent = 0;
    uint16_t nFib = 0;
    uint16_t lid = 0;
    uint8_t flags = 0;  // FibFlag bits
    uint16_t lidFE = 0;
    std::array<uint32_t, kStoryCount> ccp{};  // ccpText to ccpHdrTxbx
    std::array<FcLcb, kFibPairCount> pairs{};

    bool has(FibFlag flag) const { return (flags & static_cast<uint8_t>(flag)) != 0; }
    FcLcb pair(FibPair which) const { return pairs[static_cast<size_t>(which)]; }
    uint32_t storyLength(Story story) const { return ccp[static_cast<size_t>(story)]; }
    // Refused for reading: the text is encrypted, or the file is reserved for writing by a password.
    bool isProtected() const { return has(FibFlag::Encrypted) || has(FibFlag::WriteReservation); }
    const char* tableStreamName() const { return has(FibFlag::WhichTableStream) ? "1Table" : "0Table"; }
};

// Parses the block from the first bytes of "WordDocument"; nothing when fewer than kFibBytes are given.
std::optional<Fib> ReadFib(std::span<const uint8_t> bytes);

// Word 1 and Word 2 for Windows stored a document as a plain file, not a compound one, that opens
// with its own identifier and version: the version (nFib) of such a file, else nothing.
std::optional<uint16_t> FlatWordFileVersion(std::span<const uint8_t> head);

// Where each story begins in the document's CP space, and the CP count of all of them. Computed in 64
// bits: a hostile FIB's lengths cannot wrap.
struct StoryStarts {
    std::array<int64_t, kStoryCount> start{};
    int64_t total = 0;

    int64_t of(Story story) const { return start[static_cast<size_t>(story)]; }
};
StoryStarts StoryStartsOf(const Fib& fib);

}  // namespace kx
