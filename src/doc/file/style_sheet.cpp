#include "doc/file/style_sheet.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "doc/file/plc.h"
#include "doc/file/property_modifiers.h"

namespace kx {

namespace {

constexpr size_t kStdfBaseBytes = 10;
constexpr size_t kStdfWithPost2000Bytes = 18;
constexpr uint16_t kMaxStyleNameUnits = 254;

Stshi ReadStshi(ByteReader in) {
    Stshi stshi;
    stshi.cstd = in.u16();
    stshi.cbSTDBaseInFile = in.u16();
    stshi.flags = in.u16();
    stshi.stiMaxWhenSaved = in.u16();
    stshi.istdMaxFixedWhenSaved = in.u16();
    stshi.nVerBuiltInNamesWhenSaved = in.u16();
    for (uint16_t& font : stshi.rgftcStandardChpStsh)
        font = in.u16();
    if (in.failed()) stshi.rgftcStandardChpStsh = {kNoFont, kNoFont, kNoFont};
    return stshi;
}

uint16_t U16At(std::span<const uint8_t> bytes, size_t at) {
    return at + 2 <= bytes.size() ? static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

// Whether a name (its length, that many non-zero units, a zero terminator) lies at the offset.
bool NameFitsAt(std::span<const uint8_t> entry, size_t at) {
    const auto length = static_cast<int16_t>(U16At(entry, at));
    const auto units = static_cast<size_t>(length);
    if (length < 1 || at + 2 + 2 * (units + 1) > entry.size()) return false;
    for (size_t i = 0; i < units; ++i)
        if (U16At(entry, at + 2 + 2 * i) == 0) return false;
    return U16At(entry, at + 2 + 2 * units) == 0;
}

// Where the name starts: after the base the STSHI states (10 bytes, or 18 with the fields added
// after Word 97). When it states neither, the STD tells: a length of 0 at 10, or a name there that
// does not end in its terminator, is the long base's first field; otherwise a well-formed name at 18
// is taken before the short base.
size_t NameOffset(std::span<const uint8_t> entry, uint16_t cbSTDBaseInFile) {
    if (cbSTDBaseInFile == kStdfBaseBytes || cbSTDBaseInFile == kStdfWithPost2000Bytes)
        return cbSTDBaseInFile;
    const auto shortLength = static_cast<int16_t>(U16At(entry, kStdfBaseBytes));
    if (shortLength == 0) return kStdfWithPost2000Bytes;
    if (shortLength > 0) {
        const size_t shortEnd = kStdfBaseBytes + 2 + 2 * size_t(shortLength);
        if (shortEnd + 2 <= entry.size() && U16At(entry, shortEnd) != 0) return kStdfWithPost2000Bytes;
    }
    return NameFitsAt(entry, kStdfWithPost2000Bytes) ? kStdfWithPost2000Bytes : kStdfBaseBytes;
}

// One UPX at the next even offset: its grpprl, or nothing when it does not fit the STD.
std::optional<std::span<const uint8_t>> ReadUpx(ByteReader& in) {
    if (in.position() % 2) in.skip(1);
    const uint16_t length = in.u16();
    const auto bytes = in.bytes(length);
    if (in.failed()) return std::nullopt;
    return bytes;
}

bool ReadUpxs(ByteReader& in, DocStyle& style) {
    const auto read = [&](std::span<const uint8_t>& target) {
        const auto upx = ReadUpx(in);
        if (upx) target = *upx;
        return upx.has_value();
    };
    switch (style.kind) {
        case StyleKind::Character:
            return read(style.chpx);
        case StyleKind::Numbering:
            return read(style.papx);
        case StyleKind::Table:
            if (!read(style.tapx)) return false;
            [[fallthrough]];
        case StyleKind::Paragraph:
            return read(style.papx) && read(style.chpx);
    }
    return true;
}

// A STD. One that ends before its name, or whose name length is out of range or runs past the STD,
// is a style without a name or properties; a name of length 0 leaves the style unnamed with its
// properties. A UPX that runs past the STD costs the style its own properties, not its place: it
// keeps its name and base, so its paragraphs and the styles based on it still resolve.
std::unique_ptr<DocStyle> ReadStd(std::span<const uint8_t> entry, uint16_t istd, uint16_t cbSTDBaseInFile) {
    ByteReader in(entry);
    auto style = std::make_unique<DocStyle>();
    style->istd = istd;
    style->sti = in.u16() & 0x0FFF;
    const uint16_t kindAndBase = in.u16();
    const uint16_t upxAndNext = in.u16();
    style->kind = static_cast<StyleKind>(std::clamp(kindAndBase & 0xF, 1, 4));
    style->istdBase = kindAndBase >> 4;
    style->cupx = upxAndNext & 0xF;
    style->istdNext = upxAndNext >> 4;
    const size_t nameAt = NameOffset(entry, cbSTDBaseInFile);
    if (nameAt == kStdfWithPost2000Bytes) {
        in.seek(kStdfBaseBytes + 2);
        style->rsid = in.u32();
    }
    if (entry.size() <= nameAt) return style;
    in.seek(nameAt);
    const uint16_t units = in.u16();
    if (in.failed() || units > kMaxStyleNameUnits) return style;
    const auto name = in.bytes(2 * size_t{units});
    if (in.failed()) return style;
    for (size_t i = 0; i < units; ++i)
        style->name.push_back(static_cast<char16_t>(name[2 * i] | name[2 * i + 1] << 8));
    in.skip(2);  // the terminator
    if (in.failed() || in.remaining() == 0) return style;
    if (style->cupx != 0 && !ReadUpxs(in, *style)) style->chpx = style->papx = style->tapx = {};
    return style;
}

}  // namespace

std::optional<StyleSheet> StyleSheet::Read(std::span<const uint8_t> table, FcLcb pair,
                                           const ParagraphGrpprlWalker& papx) {
    StyleSheet sheet;
    if (pair.lcb == 0) return sheet;
    const auto bytes = PairBytes(table, pair);
    if (!bytes) return std::nullopt;
    ByteReader in(*bytes);
    const uint16_t cbStshi = in.u16();
    sheet.stshi_ = ReadStshi(in.sub(cbStshi));
    if (in.failed()) return std::nullopt;
    // Every STD takes at least its length, so a count beyond the bytes ends with the bytes.
    const size_t count = std::min<size_t>(sheet.stshi_.cstd, in.remaining() / 2);
    sheet.byIstd_.resize(count);
    for (size_t istd = 0; istd < count && in.remaining() >= 2; ++istd) {
        const uint16_t length = in.u16();
        if (length > in.remaining()) {
            // A STD that runs past the sheet is its last: with its head present the style keeps its
            // place, kind, base and a whole name, and loses only its own properties.
            if (in.remaining() < kStdfBaseBytes) return std::nullopt;
            auto cut =
                ReadStd(in.bytes(in.remaining()), static_cast<uint16_t>(istd), sheet.stshi_.cbSTDBaseInFile);
            cut->chpx = cut->papx = cut->tapx = {};
            sheet.byIstd_[istd] = std::move(cut);
            break;
        }
        const auto entry = in.bytes(length);
        if (length == 0) continue;
        sheet.byIstd_[istd] = ReadStd(entry, static_cast<uint16_t>(istd), sheet.stshi_.cbSTDBaseInFile);
    }
    for (const auto& style : sheet.byIstd_)
        if (style && !style->name.empty()) sheet.byName_.try_emplace(style->nameView(), style.get());
    for (size_t istd = 0; istd < count; ++istd)
        sheet.resolve(static_cast<uint16_t>(istd), papx);
    return sheet;
}

const DocStyle* StyleSheet::byName(std::u16string_view name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

const DocStyle* StyleSheet::footnoteReference() const {
    const auto found = std::ranges::find_if(
        byIstd_, [](const auto& style) { return style && style->sti == kStiFootnoteReference; });
    return found == byIstd_.end() ? nullptr : found->get();
}

// The style and its base styles, nearest first, ending before a repeat or a missing base.
Vector<const DocStyle*> StyleSheet::chainOf(uint16_t istd) const {
    Vector<const DocStyle*> chain;
    for (const DocStyle* style = byIstd(istd); style; style = byIstd(style->istdBase)) {
        if (std::ranges::find(chain, style) != chain.end()) break;
        chain.push_back(style);
    }
    return chain;
}

bool StyleSheet::resolve(uint16_t istd, const ParagraphGrpprlWalker& papx) {
    const auto chain = chainOf(istd);
    // Resolve from the farthest base down; each takes what the one above it resolved to.
    const DocStyle* base = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& style = *byIstd_[(*it)->istd];
        if (!style.chp) {
            style.chp.emplace();
            style.chp->reset(stshi_.rgftcStandardChpStsh);
            if (base && base->chp) style.chp->copyFrom(*base->chp);
            for (SprmWalk walk(style.chpx); const auto sprm = walk.next();)
                ApplyCharacterSprm(*style.chp, *sprm);
            if (style.kind != StyleKind::Character) {
                style.pap = std::make_unique<Pap>();
                if (base && base->pap) style.pap->copyFrom(*base->pap);
                style.pap->istd = static_cast<int16_t>(style.istd);
                if (style.papx.size() >= 2) papx.applyStylePapx(*style.pap, style.papx.subspan(2));
            }
        }
        base = &style;
    }
    return !chain.empty();
}

void StyleSheet::applyCharStyle(Chp& chp, uint16_t istd) const {
    const auto chain = chainOf(istd);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (SprmWalk walk((*it)->chpx); const auto sprm = walk.next();)
            ApplyCharacterSprm(chp, *sprm);
}

}  // namespace kx
