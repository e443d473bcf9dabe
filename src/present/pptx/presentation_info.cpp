/*
 * Reads the presentation part and the table styles part of a package into PptxPresentationInfo,
 * and answers lookups between slides, masters and their relationship ids. PptxOpenPackage has to
 * succeed first, since the parsers and the slide-to-master lookup work on the package it opens.
 * The SAX handlers fill the info object directly as elements arrive, and a part handler passes a
 * nested text or table style on to the object that will own the result. Lookups report a miss as
 * null, nullopt or -1.
 */
#include "present/pptx/presentation_info.h"

#include <cstdlib>
#include <cstring>

#include "base/chars.h"
#include "base/file_handle.h"
#include "base/ole_file.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "ooxml/opc/opc_part_access.h"
#include "present/pptx/pptx_slide.h"
#include "present/pptx/slide_background.h"

namespace kx {

namespace {

constexpr uint8_t kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kSniffBytes = 256;

// Values of record.state: set when a list element starts and tested when its entries start, so
// that sldId and sldMasterId need no name check.
constexpr uint32_t kInSlideList = 1;
constexpr uint32_t kInMasterList = 2;

// There are 914400 EMU and 1440 twips to the inch, so a cx of 9144000 gives 14400 twips. Text that
// is no number gives 0, as strtod does.
int32_t EmuToTwips(const char* value) {
    return MulDivDouble(std::strtod(value, nullptr), 1440, 914400);
}

// presentation.xml: the two part lists, the slide size and the default text style.
class PresentationPartHandler final : public SaxHandler {
  public:
    explicit PresentationPartHandler(PptxPresentationInfo& info) : info_(info) {}

    int start(SaxElementRecord& record) override {
        // This test comes before the name checks because everything inside a list counts as an
        // entry, whatever its name.
        if (record.state == kInSlideList || record.state == kInMasterList) return startListEntry(record);
        const std::string_view name = record.localName();
        if (name == "presentation") {
            readPresentationAttributes(record);
        } else if (name == "sldIdLst") {
            record.state = kInSlideList;
        } else if (name == "sldMasterIdLst") {
            record.state = kInMasterList;
        } else if (name == "sldSz") {
            // Both sizes are cleared first, so a sldSz without cx or cy leaves 0 there. The 14400
            // by 10800 default survives only when the element is absent.
            info_.slideWidth = info_.slideHeight = 0;
            if (const char* cx = record.attribute("cx")) info_.slideWidth = EmuToTwips(cx);
            if (const char* cy = record.attribute("cy")) info_.slideHeight = EmuToTwips(cy);
        } else if (name == "defaultTextStyle") {
            // The info owns the style and the record borrows it as handler for the nested content,
            // so the style has to outlive the parse of this element.
            info_.defaultTextStyle = std::make_unique<TextListStyle>(&info_.package);
            record.handler = info_.defaultTextStyle.get();
        } else if (name == "modifyVerifier") {
            info_.modifyVerifier = true;
            record.skipContent();
        } else {
            record.skipContent();
        }
        return 1;
    }

  private:
    void readPresentationAttributes(const SaxElementRecord& record) {
        const char* const* attributes = record.element->attributes;
        for (size_t i = 0; attributes && attributes[i]; i += 2) {
            const std::string_view key = attributes[i];
            if (key == "rtl") {
                info_.rightToLeft = true;
            } else if (key == "firstSlideNum") {
                info_.firstSlideNumber = StrToInt(attributes[i + 1]);
                break;
            }
        }
    }

    int startListEntry(SaxElementRecord& record) {
        const bool slide = record.state == kInSlideList;
        if (slide) ++info_.slideCount;
        auto& list = info_.entryList(slide ? PartList::Slides : PartList::Masters);
        auto entry = std::make_unique<PptxPartEntry>();
        entry->list = slide ? PartList::Slides : PartList::Masters;
        const char* id = record.attribute("id");
        uint32_t value = id ? uint32_t(std::strtoul(id, nullptr, 10)) : 0;
        // An id that is missing, zero or not a number gets a synthetic one from its place: the
        // third entry of a list (size 2 here) gets 0x80000002. The entry must not be in the list
        // yet, or the place would be one too high.
        if (value == 0) value = kSyntheticEntryId + uint32_t(list.size());
        entry->id = value;
        // Equal to the index the entry is about to take; findEntryById relies on this and uses the
        // page id as an index.
        entry->pageId = int32_t(list.size());
        if (const char* rid = record.attribute("r:id")) entry->relationshipId = rid;
        list.push_back(std::move(entry));
        record.skipContent();
        return 1;
    }

    PptxPresentationInfo& info_;
};

// The tableStyles part: each tblStyle reads itself.
class TableStylesPartHandler final : public SaxHandler {
  public:
    explicit TableStylesPartHandler(PptxPresentationInfo& info) : info_(info) {}

    int start(SaxElementRecord& record) override {
        const std::string_view name = record.localName();
        // Returning without skipContent lets the parser go down into the list; other elements that
        // are not a tblStyle are skipped whole.
        if (name == "tblStyleLst") return 1;
        if (name != "tblStyle") {
            record.skipContent();
            return 1;
        }
        auto style = std::make_unique<TableStyle>(&info_.package);
        if (const char* id = record.attribute("styleId")) style->styleId = id;
        if (const char* styleName = record.attribute("styleName")) style->styleName = styleName;
        // The raw pointer stays good after the move below, because moving a unique_ptr does not
        // move the object it owns.
        record.handler = style.get();
        info_.tableStyles.push_back(std::move(style));
        return 1;
    }

  private:
    PptxPresentationInfo& info_;
};

bool HoldsEncryptedPackage(const char* path) {
    OleFile file;
    if (!file.OpenPath(path)) return false;
    const bool encrypted = file.OpenStream("EncryptedPackage") != nullptr;
    file.Close();
    return encrypted;
}

bool StartsAsCompoundFile(const char* path) {
    uint8_t head[kSniffBytes] = {};
    FileHandle* file = FileOpen(path, "rb");
    if (!file) return false;
    const int64_t read = FileRead(file, head, sizeof head);
    FileClose(file);
    // The comparison is signed, so a negative count from a failed read is refused along with files
    // of eight bytes or fewer.
    if (read <= int64_t(sizeof kCompoundFileSignature)) return false;
    return std::memcmp(head, kCompoundFileSignature, sizeof kCompoundFileSignature) == 0;
}

}  // namespace

// These are defined here and not in the header because the header only forward-declares
// BackgroundHandler and MasterTextStylesHandler, and destroying a unique_ptr to them needs the
// complete types.
PptxPartEntry::PptxPartEntry() = default;
PptxPartEntry::~PptxPartEntry() = default;
PptxPresentationInfo::~PptxPresentationInfo() = default;

PptxPartEntry* PptxPresentationInfo::findEntryById(PartList list, int32_t pageId) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return pageId < 0 ? nullptr : entryAt(list, size_t(pageId));
}

std::optional<size_t> PptxPresentationInfo::indexOfRelId(PartList list,
                                                         std::string_view relationshipId) const {
    // When several entries share a relationship id, the first one is returned.
    const auto& all = entryList(list);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->relationshipId == relationshipId) return i;
    return std::nullopt;
}

int32_t PptxPresentationInfo::entryIdAt(PartList list, size_t i) const {
    const PptxPartEntry* entry = entryAt(list, i);
    return entry ? entry->pageId : -1;
}

const char* PptxPresentationInfo::relIdAt(PartList list, size_t i) const {
    const PptxPartEntry* entry = entryAt(list, i);
    return entry && !entry->relationshipId.empty() ? entry->relationshipId.c_str() : nullptr;
}

int32_t PptxPresentationInfo::idOfRelId(PartList list, std::string_view relationshipId) const {
    const std::optional<size_t> index = indexOfRelId(list, relationshipId);
    return index ? entryIdAt(list, *index) : -1;
}

const char* PptxPresentationInfo::masterRelIdOfSlide(std::string_view slideRelationshipId) {
    return OpcLoadSlideChain(package, slideRelationshipId);
}

int32_t PptxPresentationInfo::masterIdOfSlide(std::string_view slideRelationshipId) {
    // The chain gives the master's relationship id as the presentation names it, which is why it
    // can be looked up among the master entries.
    const char* master = masterRelIdOfSlide(slideRelationshipId);
    if (!master) return -1;
    return idOfRelId(PartList::Masters, master);
}

bool PptxPresentationInfo::checkMainPart() const {
    return OpcGetMainDocumentKind(package) == OpcMainDocumentKind::Presentation;
}

bool PptxPresentationInfo::parsePresentationPart() {
    // Emptying the lists keeps a second parse from appending to the first, and page ids start
    // again at 0. Pointers to earlier entries are dangling from here on.
    masters.clear();
    slides.clear();
    slideCount = 0;
    PresentationPartHandler handler(*this);
    return OpcParsePresentationPart(package, SaxRootFrame{.handler = &handler}, false) == 1;
}

bool PptxPresentationInfo::parseTableStyles() {
    TableStylesPartHandler handler(*this);
    return OpcParseTableStylesPart(package, SaxRootFrame{.handler = &handler}) == 1;
}

int PptxOpenPackage(PptxPresentationInfo& info, const char* path) {
    info.themeHolder.package = &info.package;
    if (const int opened = OpcOpenPackage(info.package, path); opened != 0) return opened;
    // The cheap signature test runs first, so an ordinary file is not opened as a compound file. A
    // compound file without the EncryptedPackage stream gives the plain failure 0, with no engine
    // error signalled here.
    if (!StartsAsCompoundFile(path) || !HoldsEncryptedPackage(path)) return 0;
    SignalEngineError();
    return -5;
}

}  // namespace kx
