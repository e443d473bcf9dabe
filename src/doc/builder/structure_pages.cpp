// Pages and sections: a page of the section in force with its body columns and the header and footer
// stories it shows, the template page with the page background and borders, and the record and the
// breaks that start and end each section.
#include <algorithm>

#include "base/checked.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/builder/doc_structure.h"
#include "doc/builder/frame_position.h"
#include "doc/builder/shading.h"
#include "doc/builder/shape_frames.h"
#include "doc/file/doc_reader.h"
#include "wordproc/import/section_paragraphs.h"
#include "wordproc/import/word_colors.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// FrameNode::flags0 bit 0 of a page-background frame.
constexpr uint8_t kBackgroundFrame = 0x01;
// The OfficeArt fill colour: a background shape whose first property it is only colours the page.
constexpr uint16_t kFillColorProperty = 0x181;

// The owning pointer is returned by reference, so that newPage can create the list in place on its
// first use. A list value other than Body selects the alternate pages.
std::unique_ptr<PageList>& PagesOf(WpDocument& document, DocPageList list) {
    return list == DocPageList::Body ? document.pages : document.altPages;
}

// closeSection uses this to decide whether the closing mark becomes a page break. A bkc outside 2
// to 4 gives false, and the next section then runs on without a break.
bool StartsNewPage(const Sep& sep) {
    constexpr uint8_t kNewPage = 2, kEvenPage = 3, kOddPage = 4;
    return sep.bkc == kNewPage || sep.bkc == kEvenPage || sep.bkc == kOddPage;
}

}  // namespace

DocStructure::DocStructure(DocModelBuilder& builder) : DocStructureSteps(builder) {
    document().pictureStreams = this;
}

DocStructure::~DocStructure() {
    // The pointer is cleared if it still names this object. Another structure that has registered
    // itself since then stays connected, and the document keeps no pointer to a destroyed one.
    if (document().pictureStreams == this) document().pictureStreams = nullptr;
}

DocReader& DocStructure::reader() const {
    return builder_.reader();
}

WpDocument& DocStructure::document() const {
    return builder_.document();
}

const Sep& DocStructure::sep() const {
    return reader().currentSep();
}

OleStream* DocStructure::pictureStream(DocPictureStream kind) {
    switch (kind) {
        case DocPictureStream::WordDocument:
            return reader().mainStream();
        case DocPictureStream::Data:
            return reader().dataStream();
        default:
            return nullptr;
    }
}

// The page returned is not necessarily the one that takes the next text. When header and footer
// fill a body page, makeBodyFrames adds a further page and leaves the flow pointing there, so read
// flow.page afterwards.
WpPage* DocStructure::newPage(DocPageList list) {
    WpDocument& doc = document();
    std::unique_ptr<PageList>& pages = PagesOf(doc, list);
    if (!pages) {
        pages = std::make_unique<PageList>(&doc);
        pages->removeRange(1, pages->count(), true);
    }
    const Sep& section = sep();
    auto owned = std::make_unique<WpPage>(pages.get());
    WpPage* page = owned.get();
    pages->append(std::move(owned));
    page->pageSize = DocPageSize(section);
    // The number is the list's count after the append, so the third page gets 3. It has to be set
    // before makeBodyFrames, which picks the header and footer stories by it.
    page->pageNumber = pages->count();
    page->pageSetup.setFromSection(DocSectionSetup(section));
    // A template page returns before any body frames are made, so the text flow stays on the page
    // it was on.
    if (list == DocPageList::Template) {
        pageBackground(*page);
        return page;
    }
    makeBodyFrames(*page);
    return page;
}

void DocStructure::makeBodyFrames(WpPage& page) {
    DocPageFlow& flow = builder_.flow();
    FrameNode* first = page.createColumnFrames(document());
    flow.page = &page;
    flow.bodyFrame = first;
    flow.heightUsed = 0;
    flow.finishedParagraphs = 0;
    flow.columnWidth = first ? std::max(1, first->rect.right - first->rect.left) : 1;
    flow.bodyHeight = first ? std::max(1, first->rect.bottom - first->rect.top) : 1;
    flow.list = first ? &builder_.currentParagraphList(false) : nullptr;
    if (!first) return;
    // The check for an empty section list also protects makeHeadersFooters, which takes the size
    // minus one as its highest index.
    if (reader().fib().storyLength(Story::Headers) > 0 && !reader().headerStories().sections.empty())
        makeHeadersFooters(page);
    // The bounds are kept before the margins cut into the columns, because the fallback below
    // restores them.
    const int32_t columnTop = first->rect.top, columnBottom = first->rect.bottom;
    keepBodyClearOfMargins(page);
    int32_t body = first->rect.bottom - first->rect.top;
    if (body < 1) {
        // A page whose header and footer leave the body no room takes no text: the next page does.
        if (!pageAddedForRoom_) {
            // The flag limits the recursion to one extra page. The inner call finds it set and
            // uses its whole column instead of adding yet another page. On return the flow already
            // describes that inner page, so nothing here may overwrite its bodyHeight.
            pageAddedForRoom_ = true;
            newPage(DocPageList::Body);
            pageAddedForRoom_ = false;
            return;
        }
        // Where that page leaves no room either, its body keeps its whole column, so that pages end.
        for (FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f)) {
            f->rect.top = columnTop;
            f->rect.bottom = columnBottom;
        }
        body = columnBottom - columnTop;
    }
    flow.bodyHeight = std::max(1, body);
}

// A header that reaches below the body's top moves that top down to its bottom, and a footer that
// reaches above the body's bottom moves that bottom up to its top, for every column of the page.
void DocStructure::keepBodyClearOfMargins(WpPage& page) {
    for (FrameNode* f = page.marginFrames.first(); f; f = page.marginFrames.next(f)) {
        for (FrameNode* body = page.bodyFrames.first(); body; body = page.bodyFrames.next(body)) {
            // Clamping to the opposite edge keeps the rectangle from turning over. With a body
            // from 1000 to 14000, a header down to 9000 and a footer up from 8000, the body ends
            // with height 0 whichever frame comes first, and makeBodyFrames sees that as no room.
            if (f->kind == FrameKind::Header && f->rect.bottom > body->rect.top)
                body->rect.top = std::min(f->rect.bottom, body->rect.bottom);
            else if (f->kind == FrameKind::Footer && f->rect.top < body->rect.bottom)
                body->rect.bottom = std::max(f->rect.top, body->rect.top);
        }
    }
}

void DocStructure::makeHeadersFooters(WpPage& page) {
    const HeaderStories& stories = reader().headerStories();
    // A section index past the stories uses the last section that has them: index 5 with three
    // sections gives 2. The list must not be empty.
    const size_t section = std::min(reader().currentSectionIndex(), stories.sections.size() - 1);
    const Sep& sectionSep = sep();
    const bool facing = reader().dop().facingPages();
    // The choice goes by the page's place in its list, not by a number restarted for the section.
    const PageHeaderStories chosen =
        ChooseHeaderStories(stories, sectionSep,
                            {.section = section,
                             .pageNumber = page.pageNumber,
                             .facingPages = facing,
                             .storyLength = reader().fib().storyLength(Story::Headers)});
    for (const auto& story : {chosen.header, chosen.footer})
        if (story) makeHeaderFooterFrame(page, *story, sectionSep);
}

// Reads one header or footer story into a frame of its own, in the middle of the body's reading.
// The reading state is saved first and restored afterwards, and the frame then grows if the text
// is taller than the section's rectangle.
FrameNode* DocStructure::makeHeaderFooterFrame(WpPage& page, const HeaderStoryRef& story,
                                               const Sep& section) {
    const bool header = IsHeaderStory(story.kind);
    const FrameKind kind = header ? FrameKind::Header : FrameKind::Footer;
    auto owned = std::make_unique<FrameNode>(kind);
    FrameNode* frame = owned.get();
    frame->setId(document().newFrameId());
    frame->page = &page;
    frame->pageNumber = page.pageNumber;
    frame->setRect(header ? DocHeaderRect(section) : DocFooterRect(section), false);
    frame->setContent(FrameNode::createContent(frame, kind));
    page.marginFrames.insertOrdered(owned.release(), kAppendOrderKey);

    std::unique_ptr<DocStoryState> saved = builder_.saveStoryState();
    // story.cp counts from the start of the header text, so 12 in a story that starts at 5000
    // means 5012. The sum is made in 64 bits so that one beyond 32 bits is skipped rather than
    // wrapped. If it is skipped or the seek fails, height stays 0 and the frame keeps its
    // rectangle.
    const int64_t start = reader().stories().of(Story::Headers) + story.cp;
    int32_t height = 0;
    if (start <= UINT32_MAX && builder_.seekToCp(static_cast<uint32_t>(start))) {
        DocPageFlow& flow = builder_.flow();
        flow.page = &page;
        flow.bodyFrame = frame;
        flow.list = frame->paragraphs();
        flow.overrideList = nullptr;
        flow.heightUsed = 0;
        flow.finishedParagraphs = 0;
        flow.newPagePending = false;
        flow.sectionEnd = false;
        flow.columnWidth = std::max(1, frame->rect.right - frame->rect.left);
        // A fresh set of modes keeps the body's state, such as being inside a table cell, from
        // affecting the header's paragraphs.
        builder_.modes() = DocBuildModes{.headerFooter = true};
        builder_.position().storyOffsetMode = false;
        builder_.readStory(DocStoryMode::HeaderFooter, frame->paragraphs(),
                           static_cast<int32_t>(std::min<uint32_t>(story.length, INT32_MAX)));
        // The height is taken before the restore, while the flow still describes this story.
        height = builder_.flow().heightUsed;
    }
    builder_.restoreStoryState(std::move(saved));
    EnsureFrameParagraph(&document(), *frame);

    const Rect text = page.textRect();
    // A header grows downwards and a footer upwards, so the edge nearer the paper's edge stays
    // put. A header from 720 to 1440 with 1000 of text ends at 1720. With the text area starting
    // at 1440, bodySpacing is then -280: a negative value means overlap with the text area.
    if (header) {
        if (frame->rect.bottom - frame->rect.top < height)
            frame->rect.bottom = ClampToInt32(int64_t{frame->rect.top} + height);
        page.headerBand.distance = frame->rect.top;
        page.headerBand.bodySpacing = text.top - frame->rect.bottom;
    } else {
        if (frame->rect.bottom - frame->rect.top < height)
            frame->rect.top = ClampToInt32(int64_t{frame->rect.bottom} - height);
        page.footerBand.distance = page.pageSize.height - frame->rect.bottom;
        page.footerBand.bodySpacing = frame->rect.top - text.bottom;
    }
    // This runs after the story is read, so that the tables and anchored frames it brought in get
    // the page too.
    frame->setPage(&page,
                   SetPageParts::kTableCells | SetPageParts::kAnchoredFrames | SetPageParts::kGroupMembers);
    return frame;
}

void DocStructure::pageBackground(WpPage& page) {
    // The background is made once for each DocStructure. The borders therefore come from the
    // section in force at the first template page, and later template pages add nothing.
    if (backgroundMade_) return;
    backgroundMade_ = true;
    WpDocument& doc = document();
    // The lambda takes over a released frame: ownership passes to the document's pageFrames, so
    // callers must not delete it.
    auto keep = [&](FrameNode* frame) {
        frame->flags0 |= kBackgroundFrame;
        frame->page = &page;
        frame->pageNumber = page.pageNumber;
        doc.pageFrames.insertOrdered(frame, kAppendOrderKey);
    };
    // The background shapes of the header drawing.
    for (const Drawing& drawing : reader().drawings().drawings) {
        if (drawing.story != DrawingStory::Headers) continue;
        for (const auto& shape : drawing.shapes) {
            if (!shape->has(FspFlag::Background)) continue;
            const auto all = shape->primary.all();
            const ShapeFormat format = DecodeShapeFormat(*shape, {});
            const bool picture = format.fill.pib && format.fill.kind != FillKind::Solid;
            // A shape that only colours the page sets the document colour and makes no frame. With
            // several such shapes the last one decides, and one without a decoded colour sets
            // kNoPageBackground.
            if (!picture && !all.empty() && all.front().id == kFillColorProperty) {
                doc.pageBackgroundColor = format.fill.color.value_or(kNoPageBackground);
                continue;
            }
            DocDrawingContext context = drawingContext();
            context.page = &page;
            context.bodyTop = std::nullopt;
            DocShapeFrames frames(context);
            const ShapeAnchor whole{.spid = int32_t(shape->spid),
                                    .xaRight = page.pageSize.width,
                                    .yaBottom = page.pageSize.height};
            std::unique_ptr<FrameNode> frame = frames.makeShapeFrame(whole, *shape, true);
            if (!frame) continue;
            // The rectangle is set again after the shape frame is made, so the background spans
            // the page from corner to corner.
            frame->setRect(Rect{0, 0, page.pageSize.width, page.pageSize.height}, false);
            frames.applyShapeDefaults(*frame, *shape);
            SetFrameBehindText(*frame, true);
            if (PictureFrameNode* p = frame->asPictureFrame()) p->pageBackground = true;
            keep(frame.release());
        }
    }
    // The section's page borders.
    for (const PageBorderLine& border : DocPageBorderLines(sep())) {
        auto frame = std::make_unique<FrameNode>(FrameKind::Line);
        frame->setId(doc.newFrameId());
        frame->setRect(border.rect, false);
        frame->setContent(FrameNode::createContent(frame.get(), FrameKind::Line));
        auto* line = static_cast<LineObject*>(frame->drawing());
        const int32_t w = border.rect.right - border.rect.left, h = border.rect.bottom - border.rect.top;
        // The line runs along the border's length, as wide as the border.
        const bool horizontal = w >= h;
        // The points are relative to the frame. A border 10000 wide and 20 high runs from (0, 10)
        // to (10000, 10), through the middle of its thickness.
        line->start = horizontal ? Point{0, h / 2} : Point{w / 2, 0};
        line->end = horizontal ? Point{w, h / 2} : Point{w / 2, h};
        LineProps& pen = line->line();
        pen.lineState = 1;
        pen.width = border.width;
        const uint16_t style = BorderStyleOfType(border.type);
        // The style packs two values: 0x0203 gives dash 3 and compound 2.
        pen.dash = static_cast<uint8_t>(style & 0xFF);
        pen.compound = static_cast<uint8_t>(style >> 8);
        pen.color = border.colorIsIndex ? static_cast<int32_t>(WordColorIndexToColor(int32_t(border.color)))
                                        : static_cast<int32_t>(border.color);
        keep(frame.release());
    }
}

// Records the new start number and style for the latest body page. A range that already begins on
// that page is overwritten, so when two sections restart numbering on one page, the later one
// counts.
void DocStructure::restartPageNumbers(const Sep& section) {
    PageNumberRanges* ranges = document().pageNumberRanges.get();
    if (!ranges || !document().pages) return;
    // nfcPgn: 0 decimal, 1 upper Roman, 2 lower Roman, 3 upper letter, 4 lower letter.
    const uint8_t style = section.nfcPgn <= 4 ? section.nfcPgn : 0;
    const int32_t page = document().pages->count();
    PageNumberRange* range = nullptr;
    for (size_t i = 0; i < ranges->count(); ++i)
        if (ranges->at(i)->firstPage == page) range = ranges->at(i);
    if (!range) {
        range = &ranges->add();
        range->firstPage = page;
    }
    range->startNumber = section.pgnStart;
    range->numberStyle = style;
}

void DocStructure::attachSectionBreak(ParagraphNode& node) {
    if (builder_.modes().sizingTextBox) return;
    auto record = std::make_unique<SectionStartRecord>();
    record->section = DocSectionSetup(sep());
    // The paper code comes from the saved section properties, not from those in force, and
    // replaces what DocSectionSetup put there.
    record->section.paperKind = DocPaperCode(builder_.savedSep().dmPaperReq);
    record->section.sectionPageIndex = 1;
    node.attachSectionStart(std::move(record));
    // The range is tied to the body's current page count, so the page on which the section starts
    // must already exist.
    if (sep().fPgnRestart) restartPageNumbers(sep());
    ++sectionsStarted_;
}

void DocStructure::closeSection(ParagraphNode* last) {
    DocPageFlow& flow = builder_.flow();
    // The flag is set before the early return, so the next paragraph counts as a section start
    // even where no break can be marked.
    flow.sectionStart = true;
    if (!last || builder_.modes().sizingTextBox || builder_.modes().inTableCell) return;
    last->markSectionEnd();
    CharCell* cell = last->lastChar();
    // The page break below is carried by the paragraph mark, so a paragraph that lacks one gets it
    // here. The attribute 0xFFFF is replaced by 0.
    if (!cell || !cell->isParagraphMark()) {
        last->cells().append(CharCell::make(
            kParagraphMarkUnit, builder_.currentTextAttr() == 0xFFFF ? 0 : builder_.currentTextAttr(),
            CellKind::Text, 0));
        cell = last->lastChar();
    }
    markLogicalParagraphs(*last);
    // At the end of the main text no section follows. A page break left on the last mark is then
    // removed, as it would ask for another page after the text.
    const bool finished = builder_.position().cp >= reader().fib().storyLength(Story::Main);
    if (!finished && StartsNewPage(sep())) {
        cell->withAttrKind(CellKind::Text, CellFlag::kPageBreak);
        flow.newPagePending = true;
    } else if (finished && cell->isPageBreak()) {
        cell->withAttrKind(CellKind::Text, 0);
    }
}

// The closing section's logical paragraphs get their bounds, and a section end met inside one of them
// reaches its end. The loader marks the bounds again once the step has built the nodes after it.
void DocStructure::markLogicalParagraphs(ParagraphNode& closing) {
    MarkSectionParagraphs(closing);
}

}  // namespace kx
