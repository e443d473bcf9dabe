/*
 * Fills a style table with its stock styles and hands out named styles on demand. Both ways look
 * the name up first, so a style that the table already holds under that name stays as it is. Stock
 * styles come from a constant table and have every property masked in; a style made on demand
 * masks in a few, and callers get its id with its interned properties.
 */
#include "wordproc/model/builtin_styles.h"

#include <iterator>
#include <string_view>

#include "wordproc/model/style_table.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

struct BuiltinStyle {
    const char* name;
    uint16_t sizePoints;
    int32_t indentPoints;
    uint8_t alignment;
    uint16_t styleFlags;
};

constexpr uint8_t kJustified = 3;
constexpr uint8_t kAlignmentBits = 0x0F;
constexpr int32_t kTwentiethsPerPoint = 20;

constexpr BuiltinStyle kBuiltinStyles[] = {
    {"Heading1", 24, 0, kJustified, TextStyle::kBold},
    {"Heading2", 18, 0, kJustified, TextStyle::kBold},
    {"Heading3", 14, 0, kJustified, TextStyle::kBold},
    {"Heading4", 12, 0, kJustified, TextStyle::kBold},
    {"Heading5", 10, 0, kJustified, TextStyle::kBold},
    {"Heading6", 8, 0, kJustified, TextStyle::kBold},
    {"Bullet", 10, 0, kJustified, 0},
    {"Numbering", 10, 0, kJustified, 0},
    {"Header", 10, 0, kJustified, 0},
    {"Footer", 10, 0, kJustified, 0},
    {"Footnote", 10, 0, kJustified, 0},
    {"Endnote", 10, 0, kJustified, 0},
    {"HTML Address", 10, 0, kJustified, TextStyle::kItalic},
};

// Headers and footers centre their second field and right-align their third.
struct TabStop {
    int32_t position;
    TabKind kind;
};
constexpr TabStop kBandTabs[] = {{30, TabKind::Centre}, {60, TabKind::Right}};

// A named style made on demand defines its sizes and a few paragraph settings only.
constexpr uint32_t kNamedStyleCharMask = TextAttrMask::kSize | TextAttrMask::kSmallCapsSize;
constexpr uint32_t kNamedStyleParaMask = 8480;

bool IsBand(std::string_view name) {
    return name == "Header" || name == "Footer";
}

void FillFromTemplate(StyleRecord& style, const BuiltinStyle& entry) {
    style.styleName.AssignCStr(entry.name);
    // Sizes are kept in twentieths of a point, so 24 points become 480; an entry of size 0 would
    // take the default size.
    const uint16_t size =
        entry.sizePoints ? uint16_t(entry.sizePoints * kTwentiethsPerPoint) : kDefaultFontSize;
    style.charProps.size = size;
    style.charProps.smallCapsSize = size;
    style.charProps.style = uint16_t(style.charProps.style + entry.styleFlags);
    style.charMask = kAllCharProps;
    style.paraProps.firstIndent = entry.indentPoints * kTwentiethsPerPoint;
    // The low four bits hold the alignment; the upper four keep what the record came with.
    style.paraProps.alignFlags = uint8_t((style.paraProps.alignFlags & ~kAlignmentBits) | entry.alignment);
    style.paraMask = kAllParaProps;
    if (IsBand(entry.name)) {
        // Tab slots past these two keep the record's defaults.
        for (size_t i = 0; i < std::size(kBandTabs); ++i) {
            style.paraProps.tabPos[i] = kBandTabs[i].position;
            style.paraProps.tabKind[i] = kBandTabs[i].kind;
        }
    }
}

}  // namespace

WString FootnoteStyleName() {
    // The array has no terminating zero, so its length goes along with it.
    static constexpr char16_t kUnits[] = {0xB0, 0xA2, 0xC1, 0xD6};
    return WString::FromUnits(kUnits, std::size(kUnits));
}

void CreateBuiltinStyles(StyleTable& table) {
    for (const BuiltinStyle& entry : kBuiltinStyles) {
        if (table.findByName(WString::FromCStr(entry.name))) continue;
        StyleRecord style;
        FillFromTemplate(style, entry);
        table.add(style);
    }
}

int32_t FindOrAddNamedStyle(WpDocument& document, const WString& name, uint16_t& outParaProps,
                            uint16_t& outTextAttr) {
    StyleTable& table = *document.styleTable;
    StyleRecord* style = table.findByName(name);
    if (!style) {
        StyleRecord fresh;
        fresh.styleName = name;
        fresh.charMask = kNamedStyleCharMask;
        fresh.paraProps.firstIndent = 0;
        fresh.paraMask = kNamedStyleParaMask;
        // Fetched again by the id that add returns, because `fresh` is a local and the code below
        // reads the table's own record.
        style = table.findById(table.add(fresh));
    }
    if (!style) {
        // Without a record the caller still gets defined values: id 0 and both indices 0.
        outParaProps = outTextAttr = 0;
        return 0;
    }
    outParaProps = document.paraPropsPool.intern(style->paraProps);
    outTextAttr = document.textAttrTable.intern(style->charProps);
    return style->styleId;
}

}  // namespace kx
