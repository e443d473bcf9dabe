/*
 * Builds the bytes of a small binary Word document for tests from the fixture's text, runs,
 * paragraphs, sections and styles. Layout fills two buffers, main for the "WordDocument" stream
 * and table for the table stream, and records in the FIB within main where each table structure
 * lies. Build runs Layout if it has not run yet and then wraps the streams in a compound file.
 * Bytes patched into main or table between the two calls therefore reach the output, while a later
 * Layout starts both buffers afresh.
 */
#include "doc_fixture.h"

#include <string_view>

#include "support/compound_file_builder.h"

namespace kx::test {

namespace {

// The text has page 2 to itself, bytes 1024 to 1535, and the property pages follow at 1536 and
// 2048. Layout copies those pages in after the text, so text longer than 512 bytes would lose its
// tail to them.
constexpr uint32_t kTextOffset = 1024;
constexpr uint32_t kChpxPage = 3;
constexpr uint32_t kPapxPage = 4;
constexpr size_t kPage = 512;
constexpr size_t kPairsOffset = 154;
// ccpText, the first story length, is the fourth value of fibRgLw, which starts at byte 64.
constexpr size_t kStoryLengthsOffset = 64 + 12;

// Makes a page with one entry: two FCs, then at byte 8 the place of the properties counted in
// words (0x100 is stored as 0x80). The last byte holds the entry count, so the properties must end
// before byte 511.
std::vector<uint8_t> FkpPage(uint32_t firstFc, uint32_t limitFc, const std::vector<uint8_t>& grpprl,
                             bool papx) {
    std::vector<uint8_t> page(kPage);
    page[511] = 1;
    SetU32(page, 0, firstFc);
    SetU32(page, 4, limitFc);
    constexpr size_t kPropertiesAt = 0x100;
    page[8] = kPropertiesAt / 2;
    if (papx) {
        // cb 0 and then the count of words, so that the grpprl may have any even length.
        page[kPropertiesAt] = 0;
        // The count is rounded up: 5 bytes give 3 words, the sixth byte being the zero already in
        // the page.
        page[kPropertiesAt + 1] = static_cast<uint8_t>((grpprl.size() + 1) / 2);
        std::copy(grpprl.begin(), grpprl.end(), page.begin() + kPropertiesAt + 2);
    } else {
        page[kPropertiesAt] = static_cast<uint8_t>(grpprl.size());
        std::copy(grpprl.begin(), grpprl.end(), page.begin() + kPropertiesAt + 1);
    }
    return page;
}

// An FKP page of several entries: each entry's FC range with its grpprl (a CHPX's, or a PAPX's
// istd and grpprl); the properties are laid from the page's end downwards.
std::vector<uint8_t> FkpPageOf(const std::vector<uint32_t>& fcs,
                               const std::vector<std::vector<uint8_t>>& grpprls, bool papx) {
    // Needs one more FC than there are grpprls, since each entry ends where the next begins. The
    // FCs and offsets grow up from byte 0 while the properties grow down from byte 511, and the
    // two must not meet.
    std::vector<uint8_t> page(kPage);
    const size_t n = grpprls.size();
    page[511] = static_cast<uint8_t>(n);
    for (size_t i = 0; i <= n; ++i)
        SetU32(page, 4 * i, fcs[i]);
    const size_t offsets = 4 * (n + 1);
    size_t end = 511;
    for (size_t i = 0; i < n; ++i) {
        const auto& grpprl = grpprls[i];
        const size_t size = papx ? 2 + grpprl.size() + (grpprl.size() % 2) : 1 + grpprl.size();
        // Offsets are stored halved, so each block has to start on an even byte. A 3-byte CHPX
        // takes 4 bytes with its length: 511 - 4 is 507, rounded down to 506 and stored as 253.
        end = (end - size) & ~size_t{1};
        if (papx) {
            // A PAPX entry takes 13 bytes in the offset array, of which just the first is set; a
            // CHPX entry takes one.
            page[offsets + 13 * i] = static_cast<uint8_t>(end / 2);
            page[end] = 0;
            page[end + 1] = static_cast<uint8_t>((grpprl.size() + 1) / 2);
            std::copy(grpprl.begin(), grpprl.end(), page.begin() + static_cast<ptrdiff_t>(end + 2));
        } else {
            page[offsets + i] = static_cast<uint8_t>(end / 2);
            page[end] = static_cast<uint8_t>(grpprl.size());
            std::copy(grpprl.begin(), grpprl.end(), page.begin() + static_cast<ptrdiff_t>(end + 1));
        }
    }
    return page;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> FfnTable() {
    std::vector<uint8_t> ffn(40 + 12);
    ffn[0] = static_cast<uint8_t>(ffn.size() - 1);
    ffn[1] = 0x26;
    ffn[2] = 0x90;
    ffn[3] = 0x01;  // weight 400
    const char16_t name[] = u"Arial,Bold";
    ffn.resize(40);
    // The array includes its terminating zero, so 11 units are written after the 40 fixed bytes.
    for (char16_t unit : name)
        PutU16(ffn, unit);
    // The length leaves out its own byte: 40 + 22 - 1 = 61.
    ffn[0] = static_cast<uint8_t>(ffn.size() - 1);
    std::vector<uint8_t> table;
    PutU16(table, 1);
    PutU16(table, 0);
    Append(table, ffn);
    return table;
}

}  // namespace

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, static_cast<uint16_t>(value));
    PutU16(out, static_cast<uint16_t>(value >> 16));
}

// Overwrites four bytes in place, low byte first; unlike PutU32 it does not grow the vector, so at
// + 4 must lie within it.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> OfficeArtRecordBytes(uint16_t type, uint16_t instance, const std::vector<uint8_t>& body,
                                          uint8_t version) {
    std::vector<uint8_t> out;
    // The version takes the low 4 bits and the instance the 12 above: version 0xF with instance 1
    // gives 0x001F. The length that follows counts the body without this 8-byte header.
    PutU16(out, static_cast<uint16_t>(version | instance << 4));
    PutU16(out, type);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void DocFixture::SetPair(FibPair pair, uint32_t fc, uint32_t lcb) {
    const size_t at = kPairsOffset + 8 * static_cast<size_t>(pair);
    SetU32(main, at, fc);
    SetU32(main, at + 4, lcb);
}

void DocFixture::AppendPair(FibPair pair, const std::vector<uint8_t>& bytes) {
    // The table's size is the offset of the new bytes, so it must be read before they are
    // appended.
    SetPair(pair, static_cast<uint32_t>(table.size()), static_cast<uint32_t>(bytes.size()));
    Append(table, bytes);
}

void DocFixture::SetStoryLength(Story story, uint32_t length) {
    SetU32(main, kStoryLengthsOffset + 4 * static_cast<size_t>(story), length);
}

FcLcb DocFixture::Pair(FibPair pair) const {
    const size_t at = kPairsOffset + 8 * static_cast<size_t>(pair);
    const auto u32 = [&](size_t i) {
        // The top byte is widened to unsigned before the shift, as a value of 0x80 or more would
        // otherwise reach the sign bit of an int.
        return main[i] | main[i + 1] << 8 | main[i + 2] << 16 | static_cast<uint32_t>(main[i + 3]) << 24;
    };
    return {u32(at), u32(at + 4)};
}

void DocFixture::Layout() {
    laidOut_ = true;
    if (pieces.empty()) {
        Piece whole;
        // The cast keeps a char above 0x7F from being sign-extended, so byte 0xE9 becomes unit
        // 0x00E9. The piece stays in pieces, and a second Layout uses it without reading text
        // again.
        for (char c : text)
            whole.text.push_back(static_cast<uint8_t>(c));
        pieces.push_back(whole);
    }
    // Where each piece starts in CPs and in "WordDocument".
    std::vector<uint32_t> cpStarts, fcStarts;
    uint32_t cp = 0, fc = kTextOffset;
    for (const Piece& piece : pieces) {
        cpStarts.push_back(cp);
        fcStarts.push_back(fc);
        cp += static_cast<uint32_t>(piece.text.size());
        fc += static_cast<uint32_t>(piece.text.size() * (piece.unicode ? 2 : 1));
    }
    const uint32_t length = cp;
    const uint32_t textEnd = fc;
    // Maps a CP to its byte offset through the piece that holds it. With 3 one-byte characters and
    // then 2 two-byte ones, the pieces start at 1024 and 1027, so CP 4 is at 1027 + 2 = 1029. A CP
    // at or past the end gives the end of the text.
    const auto fcOf = [&](uint32_t at) {
        for (size_t k = 0; k < pieces.size(); ++k)
            if (at < cpStarts[k] + pieces[k].text.size())
                return fcStarts[k] + (at - cpStarts[k]) * (pieces[k].unicode ? 2 : 1);
        return fc;
    };
    // Zeroing the whole stream also leaves offset and length 0 in each pair that is not set below.
    main.assign(kPage * (kPapxPage + 1), 0);
    main[0] = 0xEC;
    main[1] = 0xA5;
    main[2] = static_cast<uint8_t>(nFib);
    main[3] = static_cast<uint8_t>(nFib >> 8);
    main[11] = fibFlags;
    SetStoryLength(Story::Main, length);
    for (size_t k = 0; k < pieces.size(); ++k) {
        size_t at = fcStarts[k];
        for (char16_t unit : pieces[k].text) {
            main[at++] = static_cast<uint8_t>(unit);
            if (pieces[k].unicode) main[at++] = static_cast<uint8_t>(unit >> 8);
        }
    }
    std::vector<uint8_t> chpxPage, papxPage;
    if (runs.empty()) {
        chpxPage = FkpPage(kTextOffset, textEnd, chpx, false);
    } else {
        std::vector<uint32_t> fcs = {kTextOffset};
        std::vector<std::vector<uint8_t>> grpprls;
        // Runs are given by their end CPs in ascending order, each starting where the one before
        // ended; an end past the text is cut to it.
        for (const auto& [end, grpprl] : runs) {
            fcs.push_back(end >= length ? textEnd : fcOf(end));
            grpprls.push_back(grpprl);
        }
        chpxPage = FkpPageOf(fcs, grpprls, false);
    }
    if (paragraphEnds.empty()) {
        papxPage = FkpPage(kTextOffset, textEnd, papx, true);
    } else {
        std::vector<uint32_t> fcs = {kTextOffset};
        std::vector<std::vector<uint8_t>> grpprls;
        for (size_t i = 0; i < paragraphEnds.size(); ++i) {
            const uint32_t end = paragraphEnds[i];
            fcs.push_back(end >= length ? textEnd : fcOf(end));
            // Paragraphs without an entry of their own share papx.
            grpprls.push_back(i < paragraphPapx.size() ? paragraphPapx[i] : papx);
        }
        papxPage = FkpPageOf(fcs, grpprls, true);
    }
    std::copy(chpxPage.begin(), chpxPage.end(), main.begin() + kPage * kChpxPage);
    std::copy(papxPage.begin(), papxPage.end(), main.begin() + kPage * kPapxPage);

    table.clear();
    std::vector<uint8_t> dop(500);
    dop[10] = 0xD0;
    dop[11] = 0x02;  // dxaTab 720
    AppendPair(FibPair::Dop, dop);
    auto sectionList = sections;
    if (sectionList.empty()) sectionList.push_back({length, {}});
    std::vector<uint8_t> plcfSed;
    // All the CPs come first, 0 and then each section's end, followed by 12 bytes for each
    // section. One section makes 8 + 12 = 20 bytes.
    PutU32(plcfSed, 0);
    for (const auto& section : sectionList)
        PutU32(plcfSed, section.first);
    // The text is already in main, so the SEPXs together must end by byte 1024.
    uint32_t sepxAt = kFibBytes;  // between the FIB and the text
    for (const auto& [end, sepx] : sectionList) {
        PutU16(plcfSed, 0);
        if (sepx.empty()) {
            // This offset marks a section that has no SEPX.
            PutU32(plcfSed, 0xFFFFFFFF);
        } else {
            PutU32(plcfSed, sepxAt);
            main[sepxAt] = static_cast<uint8_t>(sepx.size());
            main[sepxAt + 1] = static_cast<uint8_t>(sepx.size() >> 8);
            std::copy(sepx.begin(), sepx.end(), main.begin() + sepxAt + 2);
            sepxAt += static_cast<uint32_t>(2 + sepx.size());
        }
        PutU16(plcfSed, 0);
        PutU32(plcfSed, 0);
    }
    AppendPair(FibPair::PlcfSed, plcfSed);
    for (auto [pair, pn] :
         {std::pair{FibPair::PlcfBteChpx, kChpxPage}, std::pair{FibPair::PlcfBtePapx, kPapxPage}}) {
        std::vector<uint8_t> bins;
        PutU32(bins, kTextOffset);
        PutU32(bins, textEnd);
        // One bin covers all the text and names its page by number, so page 3 means byte 1536.
        PutU32(bins, pn);
        AppendPair(pair, bins);
    }
    AppendPair(FibPair::SttbfFfn, FfnTable());
    if (!styleSheet.empty()) AppendPair(FibPair::Stshf, styleSheet);
    if (!lists.empty()) AppendPair(FibPair::PlfLst, lists);
    if (!overrides.empty()) AppendPair(FibPair::PlfLfo, overrides);
    std::vector<uint8_t> clx = prcs;
    clx.push_back(2);
    // Two pieces give 4 * 3 + 8 * 2 = 28 bytes: three CPs, then two 8-byte descriptors.
    PutU32(clx, static_cast<uint32_t>(4 * (pieces.size() + 1) + 8 * pieces.size()));
    for (uint32_t start : cpStarts)
        PutU32(clx, start);
    PutU32(clx, length);
    for (size_t k = 0; k < pieces.size(); ++k) {
        PutU16(clx, 0);
        // One-byte text is marked by bit 30 and has its offset doubled, so 1024 is stored as
        // 0x40000800.
        PutU32(clx, pieces[k].unicode ? fcStarts[k] : (fcStarts[k] * 2) | 0x40000000);
        PutU16(clx, prm);
    }
    AppendPair(FibPair::Clx, clx);
}

std::vector<uint8_t> DocFixture::Build() {
    if (!laidOut_) Layout();
    std::vector<CompoundEntry> entries = {{.name = "WordDocument", .data = main}};
    // The stream's name follows the same flag bit that Layout wrote into byte 11 of the FIB, so a
    // reader looks for the stream that is there.
    if (!omitTableStream) entries.push_back({.name = (fibFlags & 0x02) ? "1Table" : "0Table", .data = table});
    if (!dataStream.empty()) entries.push_back({.name = "Data", .data = dataStream});
    return BuildCompoundFile(entries).bytes;
}

// The header states statedBase while stdBase decides what is really laid out, so a test can make
// the two differ.
std::vector<uint8_t> StyleSheetOf(const std::vector<StyleSpec>& styles, uint16_t stdBase,
                                  uint16_t statedBase) {
    std::vector<uint8_t> out;
    PutU16(out, 18);  // cbStshi
    PutU16(out, static_cast<uint16_t>(styles.size()));
    PutU16(out, statedBase);  // cbSTDBaseInFile
    for (int i = 0; i < 4; ++i)
        PutU16(out, 0);
    for (int i = 0; i < 3; ++i)
        PutU16(out, 0);
    uint16_t istd = 0;
    for (const StyleSpec& style : styles) {
        std::vector<uint8_t> entry;
        PutU16(entry, 0);
        PutU16(entry, static_cast<uint16_t>(style.kind | style.base << 4));
        PutU16(entry, static_cast<uint16_t>(style.kind == 1 ? 2 : 1));
        PutU16(entry, 0);
        PutU16(entry, 0);
        const std::u16string_view name(style.name);
        // For a name of 6 units the word at byte 10 is 10. Read as a length there, it ends at 12 +
        // 20 = 32, and the real name, with its length at 18, ends at 20 + 12 = 32.
        if (stdBase == 18) {
            // The fields added after Word 97, the first (istdLink) chosen so that it would also
            // read as the length of a name at 10 that ends where this one does.
            PutU16(entry, static_cast<uint16_t>(name.size() + 4));
            PutU32(entry, 0x00A1B2C3);  // rsid
            PutU16(entry, 0);
        }
        PutU16(entry, static_cast<uint16_t>(name.size()));
        for (char16_t unit : name)
            PutU16(entry, unit);
        PutU16(entry, 0);
        const auto upx = [&](const std::vector<uint8_t>& bytes) {
            // Each UPX starts on an even byte of the entry; the padding goes before the length
            // word and is not counted in it.
            if (entry.size() % 2) entry.push_back(0);
            PutU16(entry, static_cast<uint16_t>(bytes.size()));
            entry.insert(entry.end(), bytes.begin(), bytes.end());
        };
        if (style.kind == 1) {
            std::vector<uint8_t> papx;
            // A paragraph style's PAPX opens with the style's own index, so istd must advance for
            // every style, whatever its kind.
            PutU16(papx, istd);
            papx.insert(papx.end(), style.papx.begin(), style.papx.end());
            upx(papx);
        }
        upx(style.chpx);
        PutU16(out, static_cast<uint16_t>(entry.size()));
        out.insert(out.end(), entry.begin(), entry.end());
        ++istd;
    }
    return out;
}

}  // namespace kx::test
