// The output's state from page to page: the shared document and its interned formats, the picture
// sources, and the structure marks that every emitter brackets its objects with.
#include "wordproc/output/page_output.h"

#include <cmath>

#include "pageobj/model/marker_objects.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/wp_picture_source.h"

namespace kx {
namespace {

constexpr int32_t kUtf16CodePage = 1200;
constexpr int32_t kOutputResolution = 96;
constexpr int32_t kShortFormLineSpacing = 120;

// Word documents give their text in the document's own code page.
bool TakesDocumentCodePage(uint32_t type) {
    return type == 3 || type == 13 || type == 15;
}

}  // namespace

// Keeps a document that is already there, so its interned formats carry over from page to page,
// but replaces the page on each call.
bool PageHolder::ensure() {
    const bool made = !document;
    if (made) document = std::make_unique<PageObjectDocument>();
    page = std::make_unique<PageObjectPage>();
    return document && page;
}

// The page goes before the document; the spare is not touched and has its own release.
void PageHolder::release() {
    page.reset();
    document.reset();
}

WpPageOutput::WpPageOutput() {
    clearState();
}

// The explicit order matters: sources_ is declared after holder_, so the implicit member
// destruction would take the sources away while the held pages still name them.
WpPageOutput::~WpPageOutput() {
    // The pictures of the pages name their sources, and tell them when they go: pages first.
    holder_.releaseSpare();
    holder_.release();
    builder_.ReleaseDocument();
    sources_.reset();
}

// Resets only the per-document values; the documents, picture sources, name, layout and streams
// stay as they are.
void WpPageOutput::clearState() {
    codePage_ = 0;
    pageNumber_ = 0;
    useHolder_ = false;
    textState_ = {};
    currentField = nullptr;
}

// Releases whichever document is in use. Leaving holder mode sends currentDocument() back to the
// builder's document until prepare() succeeds again, and references to the holder's document end
// here.
void WpPageOutput::reset() {
    if (useHolder_) {
        holder_.release();
        useHolder_ = false;
    } else {
        builder_.ReleaseDocument();
    }
    codePage_ = 0;
    pageNumber_ = 0;
}

// The installed layout is borrowed, not owned, so it must stay alive while it is set; with none
// set, the engine's layout answers.
WpOutputLayout& WpPageOutput::layout() const {
    return layout_ ? *layout_ : EngineLayoutForOutput();
}

// Both conditions count, because prepare() switches to the holder without making its document.
// Until one exists, formats go to the builder's document, and an index is meaningful only in the
// document that issued it.
PageObjectDocument& WpPageOutput::currentDocument() {
    return useHolder_ && holder_.document ? *holder_.document : builder_.Document();
}

std::optional<uint16_t> WpPageOutput::findOrAddCharFormat(const CharFormatRecord& format) {
    return currentDocument().FindOrAddCharFormat(format);
}

std::optional<uint16_t> WpPageOutput::findOrAddLineFormat(uint16_t width, uint8_t penKind, uint8_t dashStyle,
                                                          int32_t penColor, int32_t fillColor) {
    constexpr int16_t kLineFormatLast = 4095;
    return currentDocument().FindOrAddLineFormat({.width = width,
                                                  .lineStyle = penKind,
                                                  .penColor = penColor,
                                                  .fillColor = fillColor,
                                                  .extra = kLineFormatLast,
                                                  .penStyle = dashStyle});
}

std::optional<uint16_t> WpPageOutput::findOrAddHyperlink(const WString& target, uint8_t linkType) {
    return currentDocument().FindOrAddHyperlink(
        {.target = target, .targetLength = static_cast<uint16_t>(target.Length()), .linkType = linkType});
}

// The code page is set even when the result is false, but holder mode is switched on only for a
// document with pages.
bool WpPageOutput::prepare(const WpDocument& document) {
    codePage_ = TakesDocumentCodePage(uint32_t(document.documentType)) ? 0 : kUtf16CodePage;
    if (!document.pages || document.pages->count() == 0) return false;
    useHolder_ = true;
    return true;
}

// Writes to whichever document is current, so the holder's must be in use for the shared
// information to be filled. Without unicode the charset keeps its present value.
void WpPageOutput::setDocumentInfo(const WpDocument& document, bool unicode) {
    DocumentInfo& info = currentDocument().info;
    info.sourceKind = static_cast<uint8_t>(document.documentType);
    info.pageCount = document.pages ? document.pages->count() : 0;
    info.resolution = kOutputResolution;
    if (unicode) info.charset = WString::FromCStr("UNICODE");
    documentType_ = uint32_t(document.documentType);
}

void WpPageOutput::publishPageCount(const WpDocument& document) {
    currentDocument().info.pageCount = document.pages ? document.pages->count() : 0;
}

// The size hint, crop and values belong to the key as well as the record's place, so one picture
// cropped in two ways gets two sources. The chain owns them and the caller gets a plain pointer;
// stream kind 0 gives null.
WpPicturePageSource* WpPageOutput::findOrCreatePictureSource(int32_t streamKind, uint32_t recordOffset,
                                                             int32_t sizeHint, const double crop[4],
                                                             const int32_t values[3]) {
    if (streamKind == 0) return nullptr;
    DocPictureKey key{.streamKind = streamKind, .recordOffset = recordOffset, .sizeHint = sizeHint};
    for (int i = 0; i < 4; ++i)
        key.crop[i] = crop[i];
    for (int i = 0; i < 3; ++i)
        key.values[i] = values[i];
    for (WpPicturePageSource* s = sources_.get(); s; s = s->nextSource()) {
        if (s->key().streamKind != streamKind || s->key().recordOffset != recordOffset) continue;
        if (s->key() == key) return s;
        break;
    }
    auto source = std::make_unique<WpPicturePageSource>(streams_, key);
    // Taken before the move, which leaves source empty.
    WpPicturePageSource* made = source.get();
    if (!sources_)
        sources_ = std::move(source);
    else
        sources_->append(std::move(source));
    return made;
}

// Returns null when the region cannot be added. Only a paragraph-begins mark with props gets a
// detail block; the others carry just their bounds and type.
PageRegionObject* EmitStructureMark(WpPageOutput& output, PageObjectPage* target, const ParaProps* props,
                                    const ObjectBounds& box, StructureMark type, bool shortForm) {
    auto* mark = ObjectAs<PageRegionObject>(
        output.builder().AddObject(target, static_cast<uint32_t>(ObjectKind::Region)));
    if (!mark) return nullptr;
    mark->bounds = box;
    mark->regionKind = static_cast<uint32_t>(type);
    if (type != StructureMark::ParagraphBegins || !props) return mark;
    mark->detail = std::make_unique<RegionListDetail>();
    mark->hasDetail = 1;
    RegionListDetail& d = *mark->detail;
    d.level = props->firstIndent;
    // Only the low four bits are kept, so flags of 0x23 store 3.
    d.bulletKind = static_cast<int8_t>(props->alignFlags & 0x0F);
    // The short form keeps the first indent and the low alignment bits, puts a fixed line spacing
    // in place of the paragraph's own and leaves the remaining fields at their initial values.
    if (shortForm) {
        d.indent[0] = kShortFormLineSpacing;
        return mark;
    }
    // A negative indent keeps its bits in the unsigned word: -360 is stored as 4294966936 and has
    // to be read back as signed.
    d.words[0] = static_cast<uint32_t>(props->leftIndent);
    d.words[2] = static_cast<uint32_t>(props->rightIndent);
    // Rounds to the nearest whole number with halves away from zero, so 240.5 becomes 241.
    d.indent[0] = static_cast<int32_t>(std::lround(props->lineSpacing));
    d.indent[1] = props->spaceBefore;
    d.indent[2] = props->spaceAfter;
    d.flag = static_cast<int8_t>(props->spacingRule);
    return mark;
}

}  // namespace kx
