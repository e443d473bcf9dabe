/*
 * Parses a master, or a layout followed by its slide, and builds the slide model from what was
 * read. parseParts runs the parts through one SlidePartHandler, which passes each subtree on to
 * the background, shape tree or text style handler and writes colour mappings and flags to the
 * slide or its PptxPartEntry. What slides need of a master stays in the master's entry, which
 * outlives the PptxSlide that parsed it. A master must therefore be parsed before its slides, and
 * a slide's entry must already hold its master id.
 */
#include "present/pptx/pptx_slide.h"

#include "base/chars.h"
#include "image/image_type.h"
#include "ooxml/opc/opc_part_access.h"
#include "present/pptx/fill_colors.h"
#include "present/pptx/shape_tree_handler.h"
#include "present/pptx/slide_background.h"

namespace kx {

namespace {

// Element states of the part handler.
constexpr uint32_t kInColorMapOverride = 19;
// The start of cSld or clrMapOvr leaves its state in the record, and the start of a child element
// finds it there and sets it back to 0.
constexpr uint32_t kInCommonSlideData = 20;

// An absent attribute keeps `current`, so a flag holds its default, or what an earlier element
// gave it, until a file states it.
uint8_t FlagValue(const SaxElementRecord& record, std::string_view attribute, uint8_t current) {
    const char* value = record.attribute(attribute);
    return value ? uint8_t(StrToInt(value) != 0) : current;
}

}  // namespace

int MasterTextStylesHandler::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    std::unique_ptr<TextListStyle>* style = name == "bodyStyle"    ? &bodyStyle
                                            : name == "titleStyle" ? &titleStyle
                                            : name == "otherStyle" ? &otherStyle
                                                                   : nullptr;
    // Elements other than the three styles are skipped whole, so nothing inside them can be
    // mistaken for a style.
    if (!style) {
        record.skipContent();
        return 1;
    }
    *style = std::make_unique<TextListStyle>(context_);
    // The style reads its own subtree from here on. This handler owns it, so it must live until
    // the parse is over.
    record.handler = style->get();
    return 1;
}

PptxSlide::PptxSlide(PptxPresentationInfo& info, const PptxSlideSpec& spec)
    : info_(info), mode_(spec.mode), number_(spec.number) {
    width = spec.width;
    height = spec.height;
}

PptxSlide::~PptxSlide() {
    // The handlers refer to this slide, so they go before Reset clears it.
    parts_.reset();
    Reset();
}

void PptxSlide::takePictureBytes(SlidePicture& picture, std::string_view partName,
                                 std::string_view relationshipId) {
    // A picture whose source was met before gets the kind and size but no bytes: `data` stays with
    // the first picture that took them. With one image used three times, the package is read once.
    for (const TakenPicture& taken : takenPictures_)
        if (picture.source && taken.source == picture.source) {
            picture.kind = taken.kind;
            picture.byteSize = taken.byteSize;
            return;
        }
    picture.data = LoadPictureBytes(info_.package, partName, relationshipId);
    picture.byteSize = uint32_t(picture.data.size());
    picture.kind = int32_t(ImageTypeFromSignature(picture.data, picture.data.size()));
    // Pictures without a source cannot be recognised again, so they are not recorded and load
    // their bytes each time.
    if (picture.source) takenPictures_.push_back({picture.source, picture.kind, picture.byteSize});
}

PptxPartEntry* PptxSlide::ownEntry() const {
    // Slide and master numbers count from 1 and the lists from 0: number 1 is entry 0.
    return info_.entryAt(isMaster() ? PartList::Masters : PartList::Slides, number_ - 1);
}

PptxPartEntry* PptxSlide::masterEntry() const {
    if (isMaster()) return ownEntry();
    const PptxPartEntry* slide = ownEntry();
    // The lookup goes by the master id stored in the slide's entry, which PptxDocument sets before
    // the slide is parsed.
    return slide ? info_.findEntryById(PartList::Masters, slide->masterId) : nullptr;
}

const ThemePartReader* PptxSlide::theme() const {
    const PptxPartEntry* master = masterEntry();
    return master ? master->theme.get() : nullptr;
}

const ThemeColorScheme* PptxSlide::colorScheme() const {
    const ThemePartReader* reader = theme();
    return reader ? &reader->colorScheme() : nullptr;
}

const ColorMapping* PptxSlide::colorMapping() const {
    // A slide uses the mapping in its own entry, which parseParts fills from the master and an
    // override may replace. Reading the master's here would lose those overrides.
    const PptxPartEntry* entry = isMaster() ? masterEntry() : ownEntry();
    return entry && entry->hasColorMapping ? &entry->colorMapping : nullptr;
}

const MasterTextStylesHandler* PptxSlide::masterTextStyles() const {
    const PptxPartEntry* master = masterEntry();
    return master ? master->textStyles.get() : nullptr;
}

bool PptxSlide::parseParts(std::string_view relationshipId) {
    parts_ = std::make_unique<SlidePartHandler>(*this);
    const SaxRootFrame root{.handler = parts_.get()};
    PptxPartEntry* entry = ownEntry();
    bool parsed = false;
    if (isMaster()) {
        // The theme goes into the entry before the master part is parsed, because theme() and
        // colorScheme() look for it there.
        ReadMasterTheme(info_.themeHolder, relationshipId);
        if (entry) entry->theme = std::move(info_.themeHolder.reader);
        parsed = OpcParseSlideMasterPart(info_.package, root, relationshipId) == 1;
        // The placeholders are published to the entry, apart from this PptxSlide, which the
        // document drops once the master's pages are drawn.
        if (parts_->shapeTree() && entry) parts_->shapeTree()->publishPlaceholders(*entry);
    } else {
        // A slide follows its master's colour mapping unless its layout or itself overrides it.
        if (const PptxPartEntry* master = masterEntry(); entry && master) {
            entry->colorMapping = master->colorMapping;
            entry->hasColorMapping = master->hasColorMapping;
        }
        // Layout and slide go through the same handler, layout first, so what the slide states
        // replaces or adds to what the layout gave. The flag tells the handlers which of the two
        // they are reading.
        parsingLayout = true;
        OpcParseSlideLayoutPart(info_.package, root, relationshipId);
        // The layout's placeholders must be published before the slide's part is parsed into the
        // same shape tree handler.
        if (parts_->shapeTree() && entry) parts_->shapeTree()->publishPlaceholders(*entry);
        parsingLayout = false;
        // The slide's own part alone decides success; the answer of the layout's parse is not
        // used.
        parsed = OpcParseSlidePart(info_.package, root, relationshipId) == 1;
    }
    // Building comes before takeBackground, which would leave build() no background to apply.
    if (parsed) build();
    // Slides whose own and layout's backgrounds are missing show the master's.
    if (parsed && isMaster() && entry) entry->background = parts_->takeBackground();
    return parsed;
}

void PptxSlide::build() {
    // The background and the shape tree are each optional; a part without them builds an empty
    // slide.
    if (parts_->background()) parts_->background()->apply(*this);
    if (parts_->shapeTree()) parts_->shapeTree()->buildSlide();
}

SlidePartHandler::SlidePartHandler(PptxSlide& slide) : slide_(slide) {}
SlidePartHandler::~SlidePartHandler() = default;

// The move leaves the handler without a background, so a second call gives null.
std::unique_ptr<BackgroundHandler> SlidePartHandler::takeBackground() {
    return std::move(background_);
}

// State 0 is the ordinary case, where the element's name decides. An unknown state skips the
// element and returns to 0.
int SlidePartHandler::start(SaxElementRecord& record) {
    switch (record.state) {
        case kInCommonSlideData:
            return startInCommonSlideData(record);
        case kInColorMapOverride:
            return startInColorMapOverride(record);
        case 0:
            return slide_.isMaster() ? startMasterElement(record) : startSlideElement(record);
        default:
            record.skipContent();
            record.state = 0;
            return 1;
    }
}

int SlidePartHandler::startInCommonSlideData(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    record.state = 0;
    if (name == "bg") {
        // A new handler replaces the earlier one, so a slide's own background wins over its
        // layout's, and the layout's stays when the slide has none.
        background_ = std::make_unique<BackgroundHandler>(slide_.package(), slide_.parsingLayout);
        record.handler = background_.get();
    } else if (name == "spTree") {
        // The tree handler is kept from the layout to the slide, since replacing it would drop
        // what it read from the layout.
        if (!shapeTree_) shapeTree_ = std::make_unique<ShapeTreeHandler>(slide_);
        record.handler = shapeTree_.get();
    } else {
        record.skipContent();
        return 1;
    }
    // The end is asked for because end() finishes the shape tree there.
    record.wantEnd();
    return 1;
}

int SlidePartHandler::startInColorMapOverride(SaxElementRecord& record) {
    record.state = 0;
    PptxPartEntry* entry = slide_.ownEntry();
    const std::string_view name = record.localName();
    // masterClrMapping keeps what the slide inherits: the master's mapping, as its layout may
    // have overridden it.
    if (entry && name == "masterClrMapping") {
        // For a layout the master's mapping is copied in. For a slide nothing is done: if the
        // layout set an override, the entry still holds it and the slide goes on using it.
        if (slide_.parsingLayout)
            if (const PptxPartEntry* master = slide_.masterEntry()) {
                CopyColorMapping(entry->colorMapping, master->colorMapping);
                entry->hasColorMapping = master->hasColorMapping;
            }
    } else if (entry && name == "overrideClrMapping") {
        // The mapping is cleared first, so that no inherited entry remains beside the override's.
        entry->colorMapping = {};
        ReadColorMapping(entry->colorMapping, record.element->attributes);
        entry->hasColorMapping = true;
    }
    record.skipContent();
    return 1;
}

int SlidePartHandler::startMasterElement(SaxElementRecord& record) {
    PptxPartEntry* entry = slide_.ownEntry();
    const std::string_view name = record.localName();
    if (name == "sldMaster") {
        // The root is not skipped, so its children arrive here in turn with state 0.
        record.wantEnd();
    } else if (name == "clrMap") {
        if (entry) {
            entry->colorMapping = {};
            ReadColorMapping(entry->colorMapping, record.element->attributes);
            entry->hasColorMapping = true;
        }
        record.skipContent();
    } else if (name == "txStyles" && entry) {
        // The entry owns the text styles, so slides can read them through masterTextStyles() after
        // the master's PptxSlide is gone.
        entry->textStyles = std::make_unique<MasterTextStylesHandler>(slide_.package());
        record.handler = entry->textStyles.get();
    } else if (name == "hf" && entry) {
        HeaderFooterFlags& flags = entry->headerFooter;
        flags.date = FlagValue(record, "dt", flags.date);
        flags.footer = FlagValue(record, "ftr", flags.footer);
        flags.header = FlagValue(record, "hdr", flags.header);
        flags.slideNumber = FlagValue(record, "sldNum", flags.slideNumber);
        record.skipContent();
    } else if (name == "cSld") {
        record.state = kInCommonSlideData;
    } else {
        record.skipContent();
    }
    return 1;
}

// Reads both layout and slide parts; the root's name tells them apart. Each has its own flag for
// master shapes, and the document shows those shapes when both are set.
int SlidePartHandler::startSlideElement(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "notes") {
        return 1;
    } else if (name == "sldLayout") {
        slide_.layoutShowsMasterShapes = FlagValue(record, "showMasterSp", slide_.layoutShowsMasterShapes);
    } else if (name == "sld") {
        slide_.show = FlagValue(record, "show", slide_.show);
        slide_.showMasterPlaceholderAnimation =
            FlagValue(record, "showMasterPhAnim", slide_.showMasterPlaceholderAnimation);
        slide_.showMasterShapes = FlagValue(record, "showMasterSp", slide_.showMasterShapes);
    } else if (name == "clrMapOvr") {
        record.state = kInColorMapOverride;
    } else if (name == "cSld") {
        record.state = kInCommonSlideData;
    } else {
        record.skipContent();
    }
    return 1;
}

int SlidePartHandler::end(SaxElementRecord& record) {
    // This runs once for each part that has a shape tree, so for a slide it can run after the
    // layout's tree and again after its own.
    if (record.localName() == "spTree" && shapeTree_) shapeTree_->finishTree();
    return 1;
}

}  // namespace kx
