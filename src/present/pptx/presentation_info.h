// What a PresentationML package says about the whole deck, read once when it is loaded: the
// master and slide lists with their relationship ids, the slide size, the default text style and
// the table styles. The entries also keep what converting a master or slide learns and later
// conversions reuse: the master's theme and text styles, its header and footer flags, a slide's
// colour mapping and the placeholders that slides inherit from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/drawingml/table_style.h"
#include "ooxml/drawingml/text_body.h"
#include "ooxml/drawingml/theme.h"
#include "ooxml/opc/opc_package.h"
#include "present/model/slide_text.h"

namespace kx {

class BackgroundHandler;
class MasterTextStylesHandler;

enum class PartList : uint8_t { Masters = 0, Slides = 1 };

// An id given as 0 or not at all is replaced by this base plus the entry's place in its list.
inline constexpr uint32_t kSyntheticEntryId = 0x80000000u;

struct HeaderFooterFlags {
    uint8_t date = 1, footer = 1, header = 1, slideNumber = 1;
};

// One sldMasterId or sldId of the presentation part.
class PptxPartEntry : public HeapObject {
  public:
    PptxPartEntry();
    ~PptxPartEntry();
    PptxPartEntry(const PptxPartEntry&) = delete;
    PptxPartEntry& operator=(const PptxPartEntry&) = delete;

    // The id as the presentation part gives it.
    uint32_t id = 0;
    // The id of the entry's pages: its place in its list, so that page ids stay distinct and not
    // negative whatever ids the part gives.
    int32_t pageId = 0;
    OpcString relationshipId;
    PartList list = PartList::Slides;
    // Slides: the master reached through the layout, once the slide was converted.
    int32_t masterId = 0;
    // Masters: the theme and text styles, read when the master is converted.
    std::unique_ptr<ThemePartReader> theme;
    std::unique_ptr<MasterTextStylesHandler> textStyles;
    // Masters: the bg element, which shows on slides that give none of their own.
    std::unique_ptr<BackgroundHandler> background;
    HeaderFooterFlags headerFooter;
    // Slides: the colour mapping, set from the master's and then from any clrMapOvr.
    ColorMapping colorMapping;
    bool hasColorMapping = false;
    // The placeholders of the last layout (slides) or of the master, which later shapes inherit
    // from. The nodes belong to `placeholderOwner`.
    Vector<ShapeNode*> placeholders;
    Vector<std::unique_ptr<ShapeNode>> placeholderOwner;
};

class PptxPresentationInfo : public HeapObject {
  public:
    PptxPresentationInfo() = default;
    ~PptxPresentationInfo();
    PptxPresentationInfo(const PptxPresentationInfo&) = delete;
    PptxPresentationInfo& operator=(const PptxPresentationInfo&) = delete;

    Vector<std::unique_ptr<PptxPartEntry>>& entryList(PartList list) {
        return list == PartList::Masters ? masters : slides;
    }
    const Vector<std::unique_ptr<PptxPartEntry>>& entryList(PartList list) const {
        return list == PartList::Masters ? masters : slides;
    }
    PptxPartEntry* entryAt(PartList list, size_t i) const {
        const auto& all = entryList(list);
        return i < all.size() ? all[i].get() : nullptr;
    }
    // Records the master that slide `i` was found to follow; null when there is no such slide.
    PptxPartEntry* setSlideMasterId(size_t i, int32_t masterId) {
        PptxPartEntry* entry = entryAt(PartList::Slides, i);
        if (entry) entry->masterId = masterId;
        return entry;
    }
    PptxPartEntry* findEntryById(PartList list, int32_t pageId) const;
    // The page id of entry `i`, -1 past the end of the list.
    int32_t entryIdAt(PartList list, size_t i) const;
    // The relationship id of entry `i`; null past the end of the list or when the entry gives none.
    const char* relIdAt(PartList list, size_t i) const;
    std::optional<size_t> indexOfRelId(PartList list, std::string_view relationshipId) const;
    // The page id of the entry with that relationship id (compared exactly), -1 when none has it.
    int32_t idOfRelId(PartList list, std::string_view relationshipId) const;
    // The presentation's relationship id of the master that a slide reaches through its layout;
    // null when a link of the chain is missing.
    const char* masterRelIdOfSlide(std::string_view slideRelationshipId);
    // The page id of that master's entry, -1 when there is none.
    int32_t masterIdOfSlide(std::string_view slideRelationshipId);

    // False when the main part is not a presentation.
    bool checkMainPart() const;
    bool parsePresentationPart();
    bool parseTableStyles();

    OpcPackage package;
    bool modifyVerifier = false;
    bool rightToLeft = false;  // any rtl attribute of the presentation element
    Vector<std::unique_ptr<PptxPartEntry>> masters, slides;
    uint32_t slideCount = 0;
    int32_t slideWidth = 14400, slideHeight = 10800;  // twips
    Vector<std::unique_ptr<TableStyle>> tableStyles;
    std::unique_ptr<TextListStyle> defaultTextStyle;
    ThemePartHolder themeHolder;
    SlideRunFormatTable runFormats;  // the formats every slide's text cells index
    int32_t firstSlideNumber = 1;
};

// Opens the package at `path`: 1 when it opened; -5 for a password-protected package (a
// compound file holding "EncryptedPackage"), the engine error signalled; 0 otherwise.
int PptxOpenPackage(PptxPresentationInfo& info, const char* path);

}  // namespace kx
