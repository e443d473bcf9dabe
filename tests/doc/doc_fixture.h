// A small .doc built in code: one paragraph of 8-bit text with one CHPX and one PAPX page, a Dop,
// one section, a font and the piece table, in a compound file. Tests change its parts before
// building it, to show what a document holds and to damage it on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "doc/file/fib.h"

namespace kx::test {

struct DocFixture {
    std::string text = "Hello\r";
    uint8_t fibFlags = 0x02;  // the table stream is "1Table"
    uint16_t nFib = kFirstWord97Nfib;
    std::vector<uint8_t> chpx = {0x35, 0x08, 0x01};              // sprmCFBold 1
    std::vector<uint8_t> papx = {0x00, 0x00, 0x61, 0x24, 0x01};  // istd 0, sprmPJc 1
    std::vector<uint8_t> styleSheet;                             // empty: none
    std::vector<uint8_t> lists;                                  // PlfLst; empty: none
    std::vector<uint8_t> overrides;                              // PlfLfo
    std::vector<uint8_t> prcs;                                   // Prc records before the piece table
    uint16_t prm = 0;
    std::vector<uint8_t> dataStream;  // empty: no "Data"
    bool omitTableStream = false;
    // Each section's end CP and its SEPX grpprl (empty: none); the last ends the text.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sections;

    // A text of several pieces, each 8-bit or 16-bit, in CP order and stored one after the other;
    // when given it replaces `text`. Paragraph ends and run ends are CPs (each entry ends before it),
    // each run with its CHPX; empty lists make one paragraph and one run of `chpx`.
    struct Piece {
        std::u16string text;
        bool unicode = false;
    };
    std::vector<Piece> pieces;
    std::vector<uint32_t> paragraphEnds;
    // Each paragraph's PAPX (istd and grpprl), in step with paragraphEnds; `papx` for the rest.
    std::vector<std::vector<uint8_t>> paragraphPapx;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> runs;

    // The table stream's bytes and pairs as built; tests may edit them before Build.
    std::vector<uint8_t> table;
    std::vector<uint8_t> main;
    void Layout();
    void SetPair(FibPair pair, uint32_t fc, uint32_t lcb);
    // Appends bytes to the table stream and points pair at them; after Layout, which rebuilds that stream.
    void AppendPair(FibPair pair, const std::vector<uint8_t>& bytes);
    // The CP count of one story in fibRgLw; after Layout, which sets only the main text's.
    void SetStoryLength(Story story, uint32_t length);
    FcLcb Pair(FibPair pair) const;
    // The compound file, laying the document out first unless Layout was called.
    std::vector<uint8_t> Build();

  private:
    bool laidOut_ = false;
};

// A style sheet of STDs built from (istd base, kind, CHPX, PAPX) tuples.
struct StyleSpec {
    const char16_t* name;
    uint16_t base;
    uint8_t kind;  // 1 paragraph, 2 character
    std::vector<uint8_t> chpx;
    std::vector<uint8_t> papx;  // without its istd
};
// A style sheet whose STDs have a base of stdBase bytes (10, or 18 with the fields added after Word 97)
// and whose STSHI states statedBase.
std::vector<uint8_t> StyleSheetOf(const std::vector<StyleSpec>& styles, uint16_t stdBase = 10,
                                  uint16_t statedBase = 10);

// Little-endian appends.
void PutU16(std::vector<uint8_t>& out, uint16_t value);
void PutU32(std::vector<uint8_t>& out, uint32_t value);
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value);
// An OfficeArt record: its header (version and instance, type, length), then the body.
std::vector<uint8_t> OfficeArtRecordBytes(uint16_t type, uint16_t instance, const std::vector<uint8_t>& body,
                                          uint8_t version = 0);

}  // namespace kx::test
