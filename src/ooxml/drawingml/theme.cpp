/*
 * Reads a theme part's colours, fonts and style lists from SAX events, and resolves scheme colour
 * names against the result. ThemePartReader::start sees the elements first: it passes colour
 * schemes on to their own handlers and marks fmtScheme and fontScheme with a state value, by which
 * their children reach the two private start methods. Handlers are lent to the parser as raw
 * pointers while the reader owns them, so the reader has to outlive the parse. A style reference
 * is turned into a list index by StyleMatrixEntry before the lists are asked.
 */
#include "ooxml/drawingml/theme.h"

#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

// Serves both for the child elements of clrScheme and for the values of clrMap attributes, so
// neither use knows role names such as bg1 or tx1.
constexpr SaxNameTable kSlotNames{{
    SaxName<SchemeSlot>{"lt1", SchemeSlot::Light1},
    {"dk1", SchemeSlot::Dark1},
    {"lt2", SchemeSlot::Light2},
    {"dk2", SchemeSlot::Dark2},
    {"accent1", SchemeSlot::Accent1},
    {"accent2", SchemeSlot::Accent2},
    {"accent3", SchemeSlot::Accent3},
    {"accent4", SchemeSlot::Accent4},
    {"accent5", SchemeSlot::Accent5},
    {"accent6", SchemeSlot::Accent6},
    {"hlink", SchemeSlot::Hyperlink},
    {"folHlink", SchemeSlot::FollowedHyperlink},
}};

// The names a colour may use without a mapping: the slots and the roles they play by default.
constexpr SaxNameTable kFixedColorNames{{
    SaxName<SchemeSlot>{"dk1", SchemeSlot::Dark1},
    {"tx1", SchemeSlot::Dark1},
    {"lt1", SchemeSlot::Light1},
    {"bg1", SchemeSlot::Light1},
    {"dk2", SchemeSlot::Dark2},
    {"tx2", SchemeSlot::Dark2},
    {"lt2", SchemeSlot::Light2},
    {"bg2", SchemeSlot::Light2},
    {"accent1", SchemeSlot::Accent1},
    {"accent2", SchemeSlot::Accent2},
    {"accent3", SchemeSlot::Accent3},
    {"accent4", SchemeSlot::Accent4},
    {"accent5", SchemeSlot::Accent5},
    {"accent6", SchemeSlot::Accent6},
    {"hlink", SchemeSlot::Hyperlink},
    {"folHlink", SchemeSlot::FollowedHyperlink},
}};

}  // namespace

// `attributes` alternates names and values up to a null name, so pair i sits at 2i and 2i + 1. At
// most 12 pairs are taken, and entries past the last pair keep what they held.
void ReadColorMapping(ColorMapping& mapping, const char* const* attributes) {
    for (size_t i = 0; attributes && attributes[2 * i] && i < kSchemeSlotCount; ++i) {
        ColorMapping::Entry& entry = mapping.entries[i];
        const std::string_view name = attributes[2 * i];
        // A name is cut to 31 bytes to leave room for the terminator, because resolve compares the
        // entry as a C string.
        const size_t kept = std::min(name.size(), sizeof entry.name - 1);
        std::memcpy(entry.name, name.data(), kept);
        entry.name[kept] = '\0';
        // A value that names no slot maps to Light1 instead of failing the whole mapping.
        entry.slot = kSlotNames.lookup(attributes[2 * i + 1]).value_or(SchemeSlot::Light1);
    }
}

void CopyColorMapping(ColorMapping& destination, const ColorMapping& source) {
    destination = source;
}

int ThemeColorScheme::start(SaxElementRecord& record) {
    const std::optional<SchemeSlot> slot = kSlotNames.lookup(record.localName());
    if (!slot) {
        record.skipContent();
        return 1;
    }
    auto fill = std::make_unique<SolidFill>(context_);
    record.install(fill.get());
    // Only ownership moves here, so the pointer installed above stays valid. A second element for
    // the same slot replaces the first fill.
    slots_[size_t(*slot)] = std::move(fill);
    return 1;
}

// The mapping goes before the fixed names: with bg1 mapped to dk1, the name bg1 gives the Dark1
// colour, and without a mapping it gives Light1. A name that the mapping lacks still gets its
// fixed slot.
bool ThemeColorScheme::resolve(std::string_view name, Rgb& color, const ColorMapping* map) const {
    std::optional<SchemeSlot> slot;
    if (map) {
        // Unused entries have an empty name and are passed over, so an empty `name` cannot match
        // one of them. The first match wins.
        for (const ColorMapping::Entry& entry : map->entries)
            if (entry.name[0] && name == entry.name) {
                slot = entry.slot;
                break;
            }
    }
    if (!slot) slot = kFixedColorNames.lookup(name);
    if (!slot) return false;
    SolidFill* fill = slots_[size_t(*slot)].get();
    ColorChoice* choice = fill ? fill->color() : nullptr;
    // A slot that names a scheme colour refers the scheme to itself; it defines nothing.
    if (!choice || choice->model() == ColorModel::Scheme) return false;
    return choice->resolve(color, nullptr, nullptr);
}

void ReadTypefaceElement(TypefaceSet& set, SaxElementRecord& record) {
    const std::string_view name = record.localName();
    OpcString* face = name == "latin" ? &set.latin
                      : name == "ea"  ? &set.eastAsian
                      : name == "cs"  ? &set.complexScript
                      : name == "sym" ? &set.symbol
                                      : nullptr;
    if (!face) return;
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2) {
        const std::string_view attribute = attributes[i];
        // The first non-empty typeface stays, while a later cs charset overwrites an earlier one.
        if (attribute == "typeface" && face->empty()) {
            *face = OpcString(attributes[i + 1]);
        } else if (attribute == "charset" && face == &set.complexScript) {
            // The cast keeps the low eight bits, so a charset of -122 is stored as 134.
            set.charset = uint8_t(StrToInt(attributes[i + 1]));
        }
    }
}

int TypefaceSet::start(SaxElementRecord& record) {
    ReadTypefaceElement(*this, record);
    record.skipContent();
    return 1;
}

// Both clrMap and clrScheme come through here, so in either order the mapping and the colours land
// in one object. Until one of them is met, scheme() is null.
ThemeColorScheme& ThemeExtraColorScheme::ensureScheme() {
    if (!scheme_) scheme_ = std::make_unique<ThemeColorScheme>(context_);
    return *scheme_;
}

int ThemeExtraColorScheme::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    // Returning without a skip lets the children of this element come to the same handler.
    if (name == "extraClrScheme") return 1;
    if (name == "clrMap") {
        ReadColorMapping(ensureScheme().mapping, record.element->attributes);
        record.skipContent();
    } else if (name == "clrScheme") {
        // A later scheme replaces the colours of an earlier one.
        ThemeColorScheme& scheme = ensureScheme();
        record.install(&scheme);
    } else {
        record.skipContent();
    }
    return 1;
}

namespace {
enum class ThemeElement { Continue, ColorScheme, FormatScheme, FontScheme, ExtraSchemes };
constexpr SaxNameTable kThemeElements{{
    SaxName<ThemeElement>{"theme", ThemeElement::Continue},
    {"themeElements", ThemeElement::Continue},
    {"clrScheme", ThemeElement::ColorScheme},
    {"fmtScheme", ThemeElement::FormatScheme},
    {"fontScheme", ThemeElement::FontScheme},
    {"extraClrSchemeLst", ThemeElement::ExtraSchemes},
}};
constexpr uint32_t kInFormatScheme = 4;
constexpr uint32_t kInFontScheme = 5;

// Starts a fresh list each time, so a repeated element replaces the earlier list and ends the life
// of the entries it owned.
template <class List>
int InstallList(std::unique_ptr<List>& list, DrawingContext context, SaxElementRecord& record) {
    list = std::make_unique<List>(context);
    record.install(list.get());
    return 1;
}
}  // namespace

// The scheme is made up front because colorScheme() dereferences it unchecked; for a theme with no
// clrScheme its slots stay empty and resolve returns false.
ThemePartReader::ThemePartReader(DrawingContext context)
    : context_(context), scheme_(std::make_unique<ThemeColorScheme>(context)) {}

int ThemePartReader::start(SaxElementRecord& record) {
    if (record.state == kInFormatScheme) return startFormatScheme(record);
    if (record.state == kInFontScheme) return startFontScheme(record);
    const std::optional<ThemeElement> element = kThemeElements.lookup(record.localName());
    switch (element.value_or(ThemeElement::Continue)) {
        case ThemeElement::Continue:
            // Unknown elements also arrive as Continue through value_or; only the empty optional
            // tells them from theme and themeElements, whose children must still be read.
            if (!element) record.skipContent();
            break;
        case ThemeElement::ColorScheme:
            record.handler = scheme_.get();
            break;
        case ThemeElement::FormatScheme:
            // The handler stays the same; the state is what sends the child elements to
            // startFormatScheme.
            record.state = kInFormatScheme;
            break;
        case ThemeElement::FontScheme:
            record.state = kInFontScheme;
            break;
        case ThemeElement::ExtraSchemes:
            extraSchemes_.push_back(std::make_unique<ThemeExtraColorScheme>(context_));
            record.handler = extraSchemes_.back().get();
            break;
    }
    return 1;
}

int ThemePartReader::startFormatScheme(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "bgFillStyleLst") return InstallList(backgroundFills_, context_, record);
    if (name == "fillStyleLst") return InstallList(fills_, context_, record);
    if (name == "effectStyleLst") return InstallList(effects_, context_, record);
    if (name == "lnStyleLst") return InstallList(lines_, context_, record);
    record.skipContent();
    return 1;
}

int ThemePartReader::startFontScheme(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "majorFont" || name == "minorFont") {
        // The element's name is not kept: majorFont() and minorFont() go by position, so sets must
        // be appended in document order.
        fonts_.push_back(std::make_unique<TypefaceSet>());
        record.install(fonts_.back().get());
    } else {
        record.skipContent();
    }
    return 1;
}

bool ReadMasterTheme(ThemePartHolder& holder, std::string_view masterRId) {
    // The old reader goes before anything can fail, so pointers into the earlier theme are invalid
    // after this call even when it returns false. The holder then has a reader that may be empty.
    holder.reader = std::make_unique<ThemePartReader>(holder.package);
    if (!holder.package) return false;
    return OpcParseMasterThemePart(*holder.package, {.handler = holder.reader.get()}, masterRId) != 0;
}

// For example, 3 gives 2, 1003 gives 1003 % 1000 - 1 = 2, and 2000 gives -1 like 1000. Since 3 and
// 1003 give the same entry, the caller must choose the list from the original index.
int32_t StyleMatrixEntry(int32_t index) {
    constexpr int32_t kBackgroundBase = 1000;
    if (index <= 0 || index == kBackgroundBase) return -1;
    return index < kBackgroundBase ? index - 1 : index % kBackgroundBase - 1;
}

}  // namespace kx
