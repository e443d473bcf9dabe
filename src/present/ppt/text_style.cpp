/*
 * Reads paragraph, character and numbering formats from a binary deck and resolves what a text
 * finally shows. The exception readers take a mask and then the fields it announces, changing
 * those fields and leaving the others, so a caller layers formats by passing in values that are
 * already filled. ReadMasterTextStyles uses this to build the styles for each text type and level.
 * The Resolve functions then look at a text's own exception first and at those master styles
 * second, and the last functions turn stored colour and scheme words into model values.
 */
#include "present/ppt/text_style.h"

#include "present/ppt/record.h"

namespace kx {

namespace {

constexpr uint16_t kMaxTabStops = 0x7FFF;
// A bullet's colour and size count unless the exception's bullet flags turn them off (MS-PPT's
// fBulletHasColor and fBulletHasSize): a colour or size the flags turn off follows the text.
// Masters give colours and sizes without the flags.
constexpr uint32_t kBulletFlagHasColor = 1u << 2;
constexpr uint32_t kBulletFlagHasSize = 1u << 3;
// A bullet in its text's size.
constexpr int16_t kFollowTextSize = 100;
// Each of these low mask bits stands for the style bit at the same position, so any one of them
// means that a style word follows.
constexpr uint32_t kStyleBitsMask = 0xFFFF;

bool Has(uint32_t mask, ParaBit bit) {
    return (mask & Bit(bit)) != 0;
}
bool Has(uint32_t mask, CharBit bit) {
    return (mask & Bit(bit)) != 0;
}

// Text types whose master style starts as a copy of another's.
constexpr uint32_t BaseTextType(uint32_t type) {
    switch (PptTextType{type}) {
        case PptTextType::CentreBody:
        case PptTextType::HalfBody:
        case PptTextType::QuarterBody:
            return uint32_t(PptTextType::Body);
        case PptTextType::CentreTitle:
            return uint32_t(PptTextType::Title);
        default:
            return type;
    }
}
// Types that start from another type's style store a level number before each level, so their atom
// can leave levels out.
constexpr bool HasLevelNumbers(uint32_t type) {
    return BaseTextType(type) != type;
}

// Reads the levels of one type's master style over the values already in `styles`. For a type with
// a base those are the base's levels, which must have been copied before. For other types each
// level starts from the one above it: if level 0 sets size 32 and level 1 only bold, level 1 is
// bold at 32.
void ReadMasterStyleAtom(std::span<const uint8_t> stream, const PptRecordHeader& atom, uint32_t type,
                         MasterTextStyles& styles) {
    ByteReader in = PptRecordBody(stream, atom);
    const uint16_t count = std::min<uint16_t>(in.u16(), kMasterLevels);
    MasterParaStyle& paras = styles.paras[type];
    MasterCharStyle& chars = styles.chars[type];
    for (uint16_t i = 0; i < count && !in.failed() && in.remaining() > 0; ++i) {
        uint16_t level = i;
        if (HasLevelNumbers(type)) {
            level = in.u16();
            // Such a level has no slot in the arrays, so the reading ends and the levels read so
            // far stay.
            if (level >= kMasterLevels) break;
        } else if (i > 0) {
            // The copy must come before the exception is read, or it would overwrite the level's
            // own values.
            paras.levels[i] = paras.levels[i - 1];
            chars.levels[i] = chars.levels[i - 1];
        }
        ReadParaException(in, paras.levels[level]);
        // Starts from the level's present format so that fields absent from the record survive.
        // Only the format is stored back; the mask and symbol font are dropped.
        CharException exception{.format = chars.levels[level]};
        ReadCharException(in, exception);
        chars.levels[level] = exception.format;
    }
}

void ReadNumberingAtom(std::span<const uint8_t> stream, const PptRecordHeader& atom, uint32_t type,
                       MasterTextStyles& styles) {
    ByteReader in = PptRecordBody(stream, atom);
    const uint16_t count = std::min<uint16_t>(in.u16(), kMasterLevels);
    for (uint16_t level = 0; level < count && !in.failed(); ++level)
        ReadPp9Level(in, styles.numbering[type][level]);
    // Until this is set, numberingLevel reports no numbering for any type.
    styles.hasNumbering = true;
}

}  // namespace

// Reads one paragraph exception into `values` and returns its mask, by which the caller tells
// given fields from untouched ones. Fields have no tags or lengths, so their order here is the
// record's order, and a field must be read even when its value is not kept; skipping one would
// shift those after it. The reader's failure state is left for the caller to check.
uint32_t ReadParaException(ByteReader& in, PptParaLevel& values) {
    const uint32_t mask = in.u32();
    uint16_t bulletFlags = 0;
    // The four lowest mask bits share one flags word, which is present if any of them is set.
    if (mask & 0xF) {
        bulletFlags = in.u16();
        if (Has(mask, ParaBit::HasBullet)) values.hasBullet = bulletFlags & 1;
    }
    if (Has(mask, ParaBit::BulletChar)) values.bulletChar = in.u16();
    if (Has(mask, ParaBit::BulletFont)) values.bulletFont = in.u16();
    if (Has(mask, ParaBit::BulletSize)) {
        const int16_t size = in.i16();
        // A size counts when the mask has no say on it or the flag is on. A stored size of 50 with
        // the mask bit set and the flag clear becomes 100, the text's size.
        const bool given = !Has(mask, ParaBit::BulletHasSize) || (bulletFlags & kBulletFlagHasSize);
        values.bulletSize = given ? size : kFollowTextSize;
    }
    if (Has(mask, ParaBit::BulletColor)) {
        const uint32_t color = FileColorWord(in.u32());
        const bool given = !Has(mask, ParaBit::BulletHasColor) || (bulletFlags & kBulletFlagHasColor);
        // The marker is not a colour: ResolveTextColor answers it with no value, which leaves the
        // bullet to its text.
        values.bulletColor = given ? color : kFollowTextColor;
    }
    if (Has(mask, ParaBit::Alignment)) values.alignment = in.i16();
    if (Has(mask, ParaBit::LineSpacing)) values.lineSpacing = in.i16();
    if (Has(mask, ParaBit::SpaceBefore)) values.spaceBefore = in.i16();
    if (Has(mask, ParaBit::SpaceAfter)) values.spaceAfter = in.i16();
    if (Has(mask, ParaBit::LeftMargin)) values.leftMargin = in.i16();
    if (Has(mask, ParaBit::Indent)) values.indent = in.i16();
    if (Has(mask, ParaBit::DefaultTabSize)) values.defaultTabSize = in.i16();
    if (Has(mask, ParaBit::TabStops)) {
        const uint16_t count = std::min<uint16_t>(in.u16(), kMaxTabStops);
        // Tab stops take four bytes each and are passed over here; a text's stops come from its
        // ruler.
        in.skip(size_t(count) * 4);
    }
    // Read and dropped, to reach the fields behind it.
    if (Has(mask, ParaBit::FontAlign)) in.u16();
    // Three mask bits share one word, which is there if any of them is set; each one then controls
    // its own flag.
    if (mask & (Bit(ParaBit::WrapCharacters) | Bit(ParaBit::WrapWords) | Bit(ParaBit::Overflow))) {
        const uint16_t flags = in.u16();
        if (Has(mask, ParaBit::WrapCharacters)) values.flags[0] = flags & 1;
        if (Has(mask, ParaBit::WrapWords)) values.flags[1] = (flags >> 1) & 1;
        if (Has(mask, ParaBit::Overflow)) values.flags[2] = (flags >> 2) & 1;
    }
    if (Has(mask, ParaBit::TextDirection)) values.textDirection = in.u16();
    return mask;
}

// Lays one character exception over `exception`. Fields without a mask bit keep their value, so
// the caller supplies the defaults or the inherited format first. As with paragraphs, the order of
// the reads is the record's order.
void ReadCharException(ByteReader& in, CharException& exception) {
    const uint32_t mask = in.u32();
    PptCharFormat& format = exception.format;
    if (mask & kStyleBitsMask) {
        const uint16_t style = in.u16();
        // Style bits outside the mask keep their old state: style 0x0001 with mask 0x0002 and new
        // bits 0x0002 gives 0x0003. SplitTextRuns later takes the numbering index from this word.
        format.style = static_cast<uint16_t>((format.style & ~mask) | (style & mask));
        auto flag = [&](CharBit bit, uint8_t& field) {
            if (Has(mask, bit)) field = (style >> static_cast<uint32_t>(bit)) & 1;
        };
        flag(CharBit::Bold, format.bold);
        flag(CharBit::Italic, format.italic);
        flag(CharBit::Underline, format.underline);
        flag(CharBit::Shadow, format.shadow);
        flag(CharBit::Bit8, format.cfBit8);
        flag(CharBit::Emboss, format.emboss);
        if (Has(mask, CharBit::Kumi)) format.kumi = (style >> 7) & 1;
    }
    auto font = [&](int16_t& field) {
        const int16_t value = in.i16();
        // A negative font index becomes 0.
        field = value < 0 ? 0 : value;
    };
    if (Has(mask, CharBit::Font)) format.font = in.u16();
    if (Has(mask, CharBit::EastAsianFont)) font(format.eastAsianFont);
    if (Has(mask, CharBit::AnsiFont)) font(format.ansiFont);
    if (Has(mask, CharBit::SymbolFont)) exception.symbolFont = in.u16();
    if (Has(mask, CharBit::Size)) {
        const uint16_t size = in.u16();
        // A stored size of 0 keeps the earlier size, although the size bit still enters the mask.
        if (size != 0) format.size = size;
    }
    if (Has(mask, CharBit::Color)) format.color = FileColorWord(in.u32());
    if (Has(mask, CharBit::Position)) format.position = in.i16();
    // These extension fields are not kept, but must be read so that the next run or level starts
    // at the right place.
    if (Has(mask, CharBit::Pp10Extension)) in.u32();
    if (Has(mask, CharBit::NewEastAsianFont)) in.u16();
    if (Has(mask, CharBit::ComplexScriptFont)) in.u16();
    if (Has(mask, CharBit::Pp11Extension)) in.u32();
    // Added to the bits already there, so that ResolveCharProperty treats the fields given here as
    // the run's own.
    exception.mask |= mask;
}

namespace {

// The PF9 and CF9 parts that a master's numbering level and a text's numbering entry share.
Pp9Level ReadPp9Exceptions(ByteReader& in) {
    Pp9Level level;
    level.mask = in.u32();
    if (level.mask & Bit(Pp9Bit::BulletPicture)) level.bulletPicture = in.u16();
    if (level.mask & Bit(Pp9Bit::HasAutoNumber)) level.hasAutoNumber = in.u16();
    if (level.mask & Bit(Pp9Bit::Scheme)) level.scheme = in.u32();
    if (level.mask & Bit(Pp9Bit::Extension)) in.u32();
    constexpr uint32_t kCf9Extension = 1u << 20;
    // The character part starts with a mask of its own, which is read even when nothing follows
    // it. Its value is dropped, as is the extension word that bit 20 announces.
    if (in.u32() & kCf9Extension) in.u32();
    return level;
}

}  // namespace

// Replaces the whole level. One that was cut short is marked absent, so numberingLevel does not
// hand out half-read values.
void ReadPp9Level(ByteReader& in, Pp9Level& level) {
    level = ReadPp9Exceptions(in);
    level.present = !in.failed();
}

// A text's entry has a third part that a master level lacks: a mask with optional spelling and
// direction words. The spelling word comes first and must be passed over to reach the direction.
Pp9Level ReadStyleTextProp9Entry(ByteReader& in) {
    Pp9Level level = ReadPp9Exceptions(in);
    constexpr uint32_t kSiSpelling = 1u << 5, kSiBidi = 1u << 6;
    const uint32_t si = in.u32();
    if (si & kSiSpelling) in.u32();
    if (si & kSiBidi) level.bidi = in.u16();
    return level;
}

MasterTextStyles::MasterTextStyles() {
    for (uint32_t type = 0; type < kPptTextTypes; ++type) {
        chars[type] = MasterCharStyle(type);
        paras[type] = MasterParaStyle(type);
        // A bullet takes its text's colour until a style gives it one.
        for (PptParaLevel& level : paras[type].levels)
            level.bulletColor = kFollowTextColor;
    }
}

// Accepts any type and level: an unknown type falls back to Other and too deep a level to the
// deepest, so callers can pass values from the file unchecked.
const PptCharFormat& MasterTextStyles::charLevel(uint32_t type, uint16_t level) const {
    return chars[type < kPptTextTypes ? type : uint32_t(PptTextType::Other)]
        .levels[level < kMasterLevels ? level : kMasterLevels - 1];
}

const PptParaLevel& MasterTextStyles::paraLevel(uint32_t type, uint16_t level) const {
    return paras[type < kPptTextTypes ? type : uint32_t(PptTextType::Other)]
        .levels[level < kMasterLevels ? level : kMasterLevels - 1];
}

// Unlike the two lookups above, this one does not substitute: an index out of range or a level
// that was not read gives null.
const Pp9Level* MasterTextStyles::numberingLevel(uint32_t type, uint16_t level) const {
    if (!hasNumbering || type >= kPptTextTypes || level >= kMasterLevels) return nullptr;
    const Pp9Level& found = numbering[type][level];
    return found.present ? &found : nullptr;
}

// Fills the styles in three steps: Other from the environment, each type's own atom, then the
// numbering. A type that copies a base needs the base to be complete, so the loop relies on base
// types having lower numbers than the types built on them.
void ReadMasterTextStyles(std::span<const uint8_t> stream, const MasterStyleRecords& records,
                          MasterTextStyles& styles) {
    const auto other = uint32_t(PptTextType::Other);
    if (records.environmentAtom) ReadMasterStyleAtom(stream, *records.environmentAtom, other, styles);
    for (uint32_t type = 0; type < kPptTextTypes; ++type) {
        const uint32_t base = BaseTextType(type);
        if (base != type) {
            styles.chars[type].CopyFrom(styles.chars[base]);
            styles.paras[type].CopyFrom(styles.paras[base]);
        }
        // The environment's atom has already filled Other, so the master's own atom for that type
        // is passed over.
        if (type == other && records.environmentAtom) continue;
        if (records.atoms[type]) ReadMasterStyleAtom(stream, *records.atoms[type], type, styles);
    }
    // Numbering is read from separate atoms and is not copied from a base type, so a type without
    // its own atom has none.
    for (uint32_t type = 0; type < kPptTextTypes; ++type)
        if (records.extensionAtoms[type])
            ReadNumberingAtom(stream, *records.extensionAtoms[type], type, styles);
}

namespace {

// Widens the fields to one type so that own, inherited and comparison values can be handled alike.
// A property without a case reads as 0.
int32_t ParaField(const PptParaLevel& level, ParaBit id) {
    switch (id) {
        case ParaBit::HasBullet:
            return level.hasBullet;
        case ParaBit::BulletFont:
            return level.bulletFont;
        case ParaBit::BulletSize:
            return level.bulletSize;
        case ParaBit::BulletChar:
            return level.bulletChar;
        case ParaBit::LeftMargin:
            return level.leftMargin;
        case ParaBit::Indent:
            return level.indent;
        case ParaBit::Alignment:
            return level.alignment;
        case ParaBit::LineSpacing:
            return level.lineSpacing;
        case ParaBit::SpaceBefore:
            return level.spaceBefore;
        case ParaBit::SpaceAfter:
            return level.spaceAfter;
        case ParaBit::DefaultTabSize:
            return level.defaultTabSize;
        case ParaBit::TextDirection:
            return level.textDirection;
        default:
            return 0;
    }
}

int32_t CharField(const PptCharFormat& format, CharBit id) {
    switch (id) {
        case CharBit::Bold:
            return format.bold;
        case CharBit::Italic:
            return format.italic;
        case CharBit::Underline:
            return format.underline;
        case CharBit::Shadow:
            return format.shadow;
        case CharBit::Kumi:
            return int32_t(format.kumi);
        case CharBit::Bit8:
            return format.cfBit8;
        case CharBit::Emboss:
            return format.emboss;
        case CharBit::Font:
            return format.font;
        case CharBit::Size:
            return format.size;
        case CharBit::Color:
            return int32_t(format.color);
        case CharBit::Position:
            return format.position;
        case CharBit::EastAsianFont:
            return format.eastAsianFont;
        case CharBit::AnsiFont:
            return format.ansiFont;
        default:
            return 0;
    }
}

// Whether an inherited value counts as set, by the comparison rule above.
template <typename MasterValue>
bool InheritedIsSet(int32_t comparisonType, uint32_t ownType, int32_t value, MasterValue masterValueOf) {
    // Tested before the cast below, which would turn the marker into an ordinary type number.
    if (comparisonType == kNoComparison) return true;
    if (uint32_t(comparisonType) == ownType) return false;
    return masterValueOf(uint32_t(comparisonType)) != value;
}

}  // namespace

// `out` receives a value in every case, even when the result is false; the result only says
// whether the value counts as set. The text's own value wins without a comparison, and the master
// is read at the paragraph's level.
bool ResolveParaProperty(const ParaContext& context, ParaBit id, int32_t& out, int32_t comparisonType) {
    if (context.own.mask & Bit(id)) {
        out = ParaField(context.own.values, id);
        return true;
    }
    const uint16_t level = context.own.level;
    out = ParaField(context.styles.paraLevel(context.textType, level), id);
    return InheritedIsSet(comparisonType, context.textType, out, [&](uint32_t type) {
        return ParaField(context.styles.paraLevel(type, level), id);
    });
}

bool ResolveCharProperty(const CharContext& context, CharBit id, int32_t& out, int32_t comparisonType) {
    if (context.own.mask & Bit(id)) {
        out = CharField(context.own.format, id);
        return true;
    }
    out = CharField(context.styles.charLevel(context.textType, context.level), id);
    // The East Asian and ANSI faces are never compared.
    if (id == CharBit::EastAsianFont || id == CharBit::AnsiFont) return true;
    return InheritedIsSet(comparisonType, context.textType, out, [&](uint32_t type) {
        return CharField(context.styles.charLevel(type, context.level), id);
    });
}

// Turns a stored colour word into RGB. The high byte decides: the scheme mark takes the entry from
// the low byte, 1 to 7 name the entry directly, and anything else leaves the lower three bytes as
// the colour. So 0x03000000 means scheme entry 3. No value means that the bullet or text follows
// another colour.
std::optional<SlideRgb> ResolveTextColor(uint32_t word, const std::array<RgbColor, 8>* scheme) {
    if (word == kFollowTextColor) return std::nullopt;
    const uint32_t index = word >> 24;
    auto entry = [&](uint32_t n) {
        // A missing scheme or an entry past its end gives a default SlideRgb instead of reading
        // outside the array.
        if (!scheme || n >= scheme->size()) return SlideRgb{};
        const RgbColor& c = (*scheme)[n];
        return SlideRgb{c.red, c.green, c.blue};
    };
    if (index == (kSchemeColorMark >> 24) && (word & 0x00FFFF00) == 0) return entry(word & 0xFF);
    // Index 0 is not taken as an entry here, since a plain colour has a zero high byte; entry 0 is
    // reached through the mark above.
    if (index >= 1 && index < 8) return entry(index);
    return SlideRgb::FromWord(word & 0x00FFFFFF);
}

// Looks at the low word alone, because the high word holds the paragraph's number: 0x30003 is
// scheme 3, shown as ArabicPeriod. Several schemes share one style, and those without a case fall
// back to ArabicPeriod.
AutoNumberStyle AutoNumberStyleOf(uint32_t scheme) {
    switch (scheme & 0xFFFF) {
        case 0:
        case 8:
            return AutoNumberStyle::AlphaLowerPeriod;
        case 9:  // "a)", the one letter scheme the styles have a closing parenthesis for
            return AutoNumberStyle::AlphaLowerParen;
        case 1:
        case 10:
        case 11:
            return AutoNumberStyle::AlphaUpperPeriod;
        case 2:
            return AutoNumberStyle::ArabicParen;
        case 4:
        case 5:
        case 6:
            return AutoNumberStyle::RomanLowerPeriod;
        case 7:
        case 14:
        case 15:
            return AutoNumberStyle::RomanUpperPeriod;
        case 18:
            return AutoNumberStyle::Circled;
        case 27:
            return AutoNumberStyle::CjkPeriod2;
        default:
            return AutoNumberStyle::ArabicPeriod;
    }
}

}  // namespace kx
