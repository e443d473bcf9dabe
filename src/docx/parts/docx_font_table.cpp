/*
 * Reads the font table and settings parts through SAX start callbacks. The state a handler sets on
 * an element's record is the one its children arrive with, and it decides how they are read.
 * DocxFontTableHandler gives the property store a DocxFontEntry for a w:font inside w:fonts, and
 * that entry then reads its own children. DocxSettings stays the handler for the whole settings
 * part and switches state for the compatibility and footnote groups.
 */
#include "docx/parts/docx_font_table.h"

#include <cstring>

#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_run_properties.h"
#include "docx/parts/docx_states.h"

namespace kx {
namespace {

constexpr uint32_t kFontEntryState = 2;
constexpr uint32_t kSettingsState = 0;
constexpr uint32_t kCompatibilityState = 50;
constexpr uint32_t kFootnotePropertiesState = 56;
constexpr uint8_t kUnreadableCharset = 0xFF;

struct FamilyName {
    std::string_view name;
    uint8_t code;
};
constexpr FamilyName kFamilies[] = {{"roman", 0x10}, {"swiss", 0x20}, {"modern", 0x30}, {"script", 0x40}};
constexpr FamilyName kPitches[] = {{"fixed", 1}, {"variable", 2}};

// A null or unknown value gives 0.
template <size_t N>
uint8_t CodeOf(const FamilyName (&table)[N], const char* value) {
    for (const auto& entry : table)
        if (value && entry.name == value) return entry.code;
    return 0;
}

struct SchemeName {
    std::string_view name;
    SchemeSlot slot;
};
constexpr SchemeName kSchemeNames[] = {
    {"light1", SchemeSlot::Light1},       {"dark1", SchemeSlot::Dark1},
    {"light2", SchemeSlot::Light2},       {"dark2", SchemeSlot::Dark2},
    {"accent1", SchemeSlot::Accent1},     {"accent2", SchemeSlot::Accent2},
    {"accent3", SchemeSlot::Accent3},     {"accent4", SchemeSlot::Accent4},
    {"accent5", SchemeSlot::Accent5},     {"accent6", SchemeSlot::Accent6},
    {"hyperlink", SchemeSlot::Hyperlink}, {"followedHyperlink", SchemeSlot::FollowedHyperlink},
};

SchemeSlot SlotOf(const char* value) {
    for (const auto& entry : kSchemeNames)
        if (value && entry.name == value) return entry.slot;
    // An unknown or missing slot name falls back to Light1, so a mapping entry has a usable slot
    // in every case.
    return SchemeSlot::Light1;
}

}  // namespace

DocxFontEntry::DocxFontEntry(const char* faceName) {
    // The face name as the font records hold it.
    DocxFontNames names;
    // A face name too long for the field is cut, so the entry's name can be shorter than the one
    // in w:name.
    names.setFace(DocxFontNames::Ascii, faceName);
    name = WString::FromUnits(names.faces[0], std::char_traits<char16_t>::length(names.faces[0]));
}

// The charset is hexadecimal: "81" gives 129, the same as the default that an entry without
// w:charset keeps. A w:charset without readable digits gives 0xFF instead.
int DocxFontEntry::start(SaxElementRecord& record) {
    const std::string_view element = record.name();
    const char* value = record.attribute("w:val");
    if (element == "w:panose1")
        panose = Utf8Text(value);
    else if (element == "w:charset")
        charset = uint8_t(HexValue(value, kUnreadableCharset));
    else if (element == "w:family")
        pitchAndFamily = CodeOf(kFamilies, value);
    else if (element == "w:pitch")
        pitchAndFamily = CodeOf(kPitches, value);
    return 1;
}

int DocxFontTableHandler::start(SaxElementRecord& record) {
    if (record.name() == "w:fonts") {
        // Marked at the root element, so a table without a single w:font is marked too.
        store_.setFontTableRead();
        record.handler = this;
        record.state = kDocxFontsState;
        return 1;
    }
    if (record.state != kDocxFontsState || record.name() != "w:font") return 0;
    auto entry = std::make_unique<DocxFontEntry>(record.attribute("w:name"));
    // The pointer is taken before the move below, which leaves `entry` null. The children are read
    // after the store has received the entry, so the store must keep that same object alive.
    record.handler = entry.get();
    record.state = kFontEntryState;
    store_.addFont(std::move(entry));
    return 1;
}

int DocxSettings::start(SaxElementRecord& record) {
    record.handler = this;
    switch (record.state) {
        case kSettingsState:
            return startSetting(record);
        case kCompatibilityState:
            if (record.localName() == "balanceSingleByteDoubleByteWidth")
                balanceSingleByteDoubleByteWidth = ToggleValue(record);
            return 1;
        case kFootnotePropertiesState:
            // The value counts only when w:val is the first attribute; otherwise the fields keep
            // what they had.
            if (const char* value = FirstAttribute(record, "w:val")) {
                if (record.localName() == "numStart") footnoteStart = StrToInt(value);
                // A value other than eachPage stores false, which differs from unset: the document
                // did name a rule.
                if (record.localName() == "numRestart")
                    footnotesRestartEachPage = std::string_view(value) == "eachPage";
            }
            return 1;
        default:
            return 0;
    }
}

int DocxSettings::startSetting(SaxElementRecord& record) {
    // The presence of a flag element sets it, whatever its value says.
    const std::string_view name = record.localName();
    if (name == "settings") {
        // The root: its children are the settings.
    } else if (name == "writeProtection") {
        writeProtection = true;
    } else if (name == "documentProtection") {
        // Attributes lie as name and value in turn, ended by a null name, hence the step of two.
        for (const char* const* a = record.element->attributes; a && a[0]; a += 2) {
            const std::string_view attribute = SkipNamespacePrefix(a[0]);
            if (attribute == "edit" && std::string_view(a[1]) == "readOnly") readOnly = true;
            // An empty salt does not count as a password.
            if (attribute == "salt" && a[1][0]) passwordSet = true;
        }
    } else if (name == "clrSchemeMapping") {
        readColorMapping(record);
    } else if (name == "evenAndOddHeaders") {
        evenAndOddHeaders = true;
    } else if (name == "gutterAtTop") {
        gutterAtTop = true;
    } else if (name == "compat") {
        record.state = kCompatibilityState;
    } else if (name == "footnotePr") {
        record.state = kFootnotePropertiesState;
    } else if (name == "defaultTabStop") {
        // A value of -20 is held to 0 and 40000 to 31680; without w:val as the first attribute the
        // default of 360 stays.
        if (const char* value = FirstAttribute(record, "w:val"))
            defaultTabStop = HeldLength(StrToInt(value), kDocxExtentRange);
    } else if (name != "endnotePr") {
        // Without the skip, nested elements would arrive in the settings state, where their local
        // names could pass for settings.
        record.skipContent();
    }
    return 1;
}

void DocxSettings::readColorMapping(const SaxElementRecord& record) {
    // A repeated mapping starts again from the first entry. Entries at or past the count may be
    // left over from an earlier one, so readers must stop at colorMappingCount.
    colorMappingCount = 0;
    for (const char* const* a = record.element->attributes; a && a[0] && colorMappingCount < kSchemeSlotCount;
         a += 2) {
        ColorMapping::Entry& entry = colorMapping.entries[colorMappingCount++];
        std::string_view name = SkipNamespacePrefix(a[0]);
        if (name == "t1") name = "tx1";
        if (name == "t2") name = "tx2";
        // The name is cut to leave one byte for the terminator.
        const size_t n = std::min(name.size(), sizeof entry.name - 1);
        memcpy(entry.name, name.data(), n);
        entry.name[n] = 0;
        entry.slot = SlotOf(a[1]);
    }
}

}  // namespace kx
