// The structure steps' own answers: a page of the current section's size with one body column, and
// tables, drop caps and positioned frames read as the plain paragraphs they hold.
#include "doc/builder/doc_build_steps.h"

#include <algorithm>

#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

WpPage* DocStructureSteps::newPage(DocPageList list) {
    WpDocument& document = builder_.document();
    std::unique_ptr<PageList>& pages = list == DocPageList::Body ? document.pages : document.altPages;
    if (!pages) {
        pages = std::make_unique<PageList>(&document);
        // Empties the new list of any pages it was created with, so that the page appended below
        // becomes page 1.
        pages->removeRange(1, pages->count(), true);
    }
    const Sep& sep = builder_.reader().currentSep();
    SectionSetup setup;
    // Sizes are held between 1 and 126720, so that a damaged section cannot give an empty,
    // negative or enormous page.
    setup.pageWidth = std::clamp(sep.xaPage, 1, 31680 * 4);
    setup.pageHeight = std::clamp(sep.yaPage, 1, 31680 * 4);
    setup.marginTop = sep.dyaTop;
    setup.marginBottom = sep.dyaBottom;
    setup.marginLeft = sep.dxaLeft;
    setup.marginRight = sep.dxaRight;

    auto owned = std::make_unique<WpPage>(pages.get());
    // Taken before the list becomes the owner; `owned` is null after the move.
    WpPage* page = owned.get();
    pages->append(std::move(owned));
    page->pageSize.width = setup.pageWidth;
    page->pageSize.height = setup.pageHeight;
    page->pageSize.landscape = setup.pageWidth > setup.pageHeight;
    page->pageNumber = pages->count();
    page->pageSetup.setFromSection(setup);
    // The template page stops here: the flow has to keep pointing at the body page being filled.
    if (list == DocPageList::Template) return page;

    DocPageFlow& flow = builder_.flow();
    FrameNode* first = page->createColumnFrames(document);
    flow.page = page;
    flow.bodyFrame = first;
    flow.heightUsed = 0;
    flow.finishedParagraphs = 0;
    flow.columnWidth = first ? std::max(1, first->rect.right - first->rect.left) : 1;
    // Never 0, because flowToNewPages() divides by it.
    flow.bodyHeight = first ? std::max(1, first->rect.bottom - first->rect.top) : 1;
    // Needs flow.bodyFrame set first, since the list is created inside that frame.
    flow.list = first ? &builder_.currentParagraphList(false) : nullptr;
    return page;
}

void DocStructureSteps::attachSectionBreak(ParagraphNode&) {}

// The base steps keep no record of the section; they just let the next node open a new one.
void DocStructureSteps::closeSection(ParagraphNode*) {
    builder_.flow().sectionStart = true;
}

bool DocStructureSteps::noteMark(CharCell&, bool) {
    return false;
}

// Reads the endnotes as ordinary text into the list being filled, so they follow the main text on
// its last page.
int32_t DocStructureSteps::buildEndnotes() {
    return builder_.readStory(DocStoryMode::Endnote, &builder_.currentParagraphList(false),
                              static_cast<int32_t>(builder_.reader().fib().storyLength(Story::Endnotes)));
}

namespace {

// Reads one paragraph up to its limit. Without a limit it answers -1, which makes buildPages()
// fail.
int32_t ReadAsPlain(DocModelBuilder& builder, Pap& pap, ParagraphList& list) {
    const auto limit = builder.paragraphLimit();
    if (!limit) return -1;
    return builder.readPlainParagraph(pap, &list, *limit);
}

}  // namespace

// Takes one paragraph at a time, so the loop comes back here for the following paragraphs of the
// table.
int32_t DocStructureSteps::readTable(Pap& pap, ParagraphList& list) {
    return ReadAsPlain(builder_, pap, list);
}

int32_t DocStructureSteps::readDropCap(Pap& pap, ParagraphList& list) {
    return ReadAsPlain(builder_, pap, list);
}

int32_t DocStructureSteps::readFramedParagraphs(Pap& pap, ParagraphList& list) {
    return ReadAsPlain(builder_, pap, list);
}

FrameNode* DocStructureSteps::makeInlinePicture(const Chp&) {
    return nullptr;
}

FrameNode* DocStructureSteps::drawnObject(const Chp&, bool& failed) {
    // Set explicitly, because the null answer alone would not tell "nothing drawn" from a failure.
    failed = false;
    return nullptr;
}

void DocStructureSteps::fixInlineNeighbour(ParagraphNode&, FrameNode&) {}

// The content is destroyed with the parameter; closeField() then puts the number in the line
// instead.
FrameNode* DocStructureSteps::positionedTextFrame(const Pap&, std::unique_ptr<ParagraphList>, int32_t,
                                                  int32_t) {
    return nullptr;
}

}  // namespace kx
