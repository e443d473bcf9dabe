#include "wordproc/wp_engine.h"

#include <new>

#include "base/heap.h"
#include "wordproc/document_manager.h"
#include "wordproc/document_type.h"
#include "wordproc/engine_output.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/page_table_text.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// An engine part from the heap, or null when the heap has no room for its object. (What its
// constructor allocates in turn raises as usual.)
template <class T>
std::unique_ptr<T> MakePart() {
    void* block = MemAlloc(sizeof(T));
    if (!block) return nullptr;
    return std::unique_ptr<T>(::new (block) T());
}

// Types whose body text is laid out without passing over clean lines.
bool SkipsClean(const WpDocument& document) {
    return document.documentType == kWpTypeHypertext || document.documentType == kWpTypeWebArchive;
}

int32_t PageOf(const ParagraphNode* paragraph) {
    const WpPage* page = paragraph ? paragraph->page() : nullptr;
    return page ? page->pageNumber : 0;
}

}  // namespace

void WpEngineOutputDeleter::operator()(WpEngineOutput* output) const {
    DestroyEngineOutput(output);
}

WpEngine::WpEngine() = default;

WpEngine::~WpEngine() {
    pageOutput_.reset();
    document_.reset();
    if (gWpDocument == nullptr || gWpDocument == document_.get()) gWpDocument = nullptr;
    if (gWpDefaults == defaults_.get()) gWpDefaults = nullptr;
    defaults_.reset();
    if (gWpDeviceMetrics == metrics_.get()) gWpDeviceMetrics = nullptr;
    metrics_.reset();
    if (gWpFontCatalog == fontCatalog_.get()) gWpFontCatalog = nullptr;
    fontCatalog_.reset();
}

bool WpEngine::createParts() {
    InstallPageLayoutForTables();
    opened_ = false;
    fileName_ = WString();
    bookmarkFileName_ = WString();
    if (!fontCatalog_) {
        if (!(fontCatalog_ = MakePart<WpFontCatalog>())) return false;
        gWpFontCatalog = fontCatalog_.get();
    }
    if (!metrics_) {
        if (!(metrics_ = MakePart<WpDeviceMetrics>())) return false;
        gWpDeviceMetrics = metrics_.get();
    }
    if (!defaults_) {
        if (!(defaults_ = MakePart<WpDefaults>())) return false;
        gWpDefaults = defaults_.get();
    }
    if (document_) {
        WpDocumentManager manager(*document_);
        manager.clear(true);
        manager.beginOpen(-1, true, true);
    } else if (!(document_ = MakePart<WpDocument>())) {
        return false;
    }
    if (pageOutput_) {
        ResetEngineOutput(*pageOutput_);
        return true;
    }
    pageOutput_.reset(MakeEngineOutput());
    return pageOutput_ != nullptr;
}

bool WpEngine::setFileName(const char* name) {
    if (!name) return false;
    const WString wanted = WString::FromCStr(name);
    if (!fileName_.IsEmpty() && !fileName_.Equals(wanted)) {
        if (!createParts()) return false;
    }
    fileName_ = wanted;
    bookmarkFileName_ = MakeBookmarkFileName(wanted);
    return true;
}

bool WpEngine::openDocument(uint32_t options, int32_t page) {
    if (fileName_.IsEmpty() || !document_) return false;
    const WString name = fileName_;
    opened_ = WpDocumentManager(*document_).open(options, name, 0, page);
    return opened_;
}

bool WpEngine::open(uint32_t options, int32_t page) {
    if (bookmarkFileName_.IsEmpty() || !openDocument(options, page)) return false;
    WpDocument& document = *document_;
    WpDocumentManager manager(document);
    manager.placeAllFrames();
    // Only the first pages asked for are laid out; the rest is owed, and laid out as later pages
    // are asked for.
    const int32_t limit = page > 0 && page < kWpLastPage - kWpLoadAhead ? page + kWpLoadAhead : 0;
    ParagraphNode* stopped = nullptr;
    if (ParagraphNode* first = manager.firstParagraph())
        stopped =
            WpLayoutPage(&document, {.start = first, .skipClean = SkipsClean(document), .pageLimit = limit});
    const int32_t stoppedPage = PageOf(stopped);
    if (stopped && page != 0 && stoppedPage > page) {
        document.loadedToPage = page;
        SetLayoutDone(document, false);
        if (limit) document.pendingLayoutPage = stoppedPage;
    } else {
        SetLayoutDone(document, true);
    }
    return true;
}

int32_t WpEngine::layoutToPage(PageObjectDocument* target, int32_t page) {
    if (!document_) return 0;
    WpDocument& document = *document_;
    WpDocumentManager manager(document);
    const bool whole = IsWholeDocument(document);
    const bool finished = IsLayoutDone(document);
    if (whole && finished) return 1;
    if (whole) {
        if (document.pendingLayoutPage == 0) {
            SetLayoutDone(document, true);
            return 1;
        }
        manager.layoutPages(document.pendingLayoutPage, document.pendingLayoutPage + 1);
        publishPageCount(target);
        return 1;
    }
    // The loaded mark may run ahead of the pages when laying out what a step added moved text
    // back: a page that does not exist yet is loaded or laid out like any other.
    const int32_t laidOut = document.loadedToPage;
    if (page < laidOut && page <= document.pages->count()) return 1;
    if (finished) {
        manager.loadToPage(page);
        publishPageCount(target);
        return 1;
    }
    // Layout goes on from where it stopped last: the page still owed, or the first paragraph that
    // needs layout at the start. Nothing owed means the loaded content is laid out.
    ParagraphNode* resume = nullptr;
    if (WpPage* owed = document.pages->at1(document.pendingLayoutPage)) resume = owed->firstParagraph();
    if (!resume)
        if (ParagraphNode* first = manager.firstParagraph(); first && first->needsLayout())
            resume = first->lastDirtyAfter();
    const int32_t limit = laidOut + kWpLayoutAhead;
    ParagraphNode* stopped =
        resume ? WpLayoutPage(&document,
                              {.start = resume, .skipClean = SkipsClean(document), .pageLimit = limit})
               : nullptr;
    if (stopped && page != 0 && PageOf(stopped) > laidOut + 1) {
        document.loadedToPage = laidOut + 1;
        document.pendingLayoutPage = PageOf(stopped);
        SetLayoutDone(document, false);
    } else {
        if (!stopped) document.pendingLayoutPage = 0;
        SetLayoutDone(document, true);
    }
    publishPageCount(target);
    return 1;
}

int8_t WpEngine::renderPage(uint32_t /*context*/, int32_t page, RenderedPage& out) {
    if (!document_ || !pageOutput_) return 0;
    WpDocument& document = *document_;
    WpDocumentManager manager(document);
    const int32_t target = page > kWpLastPage - kWpLoadAhead ? kWpLastPage : page + kWpLoadAhead;
    if (!IsWholeDocument(document) && document.loadedToPage < target && document.pages->count() <= page)
        manager.loadToPage(target);
    // Text read whole is laid out as its pages are asked for, like any other.
    if (document.documentType != kWpTypeHypertext && document.documentType != kWpTypeWebArchive)
        manager.layoutPage(page);
    const int32_t count = document.pages->count();
    const int32_t shown = page != kWpLastPage && page > count ? count : page;
    const int8_t rendered = RenderEnginePage(*pageOutput_, document, shown, out) ? 1 : 0;
    if ((document.documentType == kWpTypeHypertext || document.documentType == kWpTypeWebArchive) &&
        IsWholeDocument(document))
        manager.clear(false);
    return rendered;
}

bool WpEngine::isFinished() const {
    return document_ && IsWholeDocument(*document_) && IsLayoutDone(*document_);
}

bool WpEngine::wholeDocumentMode() const {
    return document_ && IsWholeDocument(*document_);
}

void WpEngine::setWholeDocumentMode(bool on) {
    if (!document_) return;
    WpDocument& document = *document_;
    SetWholeDocument(document, on);
    if (!on) return;
    WpDocumentManager manager(document);
    while (!IsLayoutDone(document)) {
        const int32_t pending = document.pendingLayoutPage;
        const int32_t count = document.pages->count();
        if (pending == 0) {
            SetLayoutDone(document, true);
            break;
        }
        manager.layoutPages(pending, count + 1);
        if (pageOutput_) PublishEnginePageCount(*pageOutput_, document);
        // A pass that neither made a page nor moved the owed page on would be repeated for ever.
        if (document.pendingLayoutPage == pending && document.pages->count() == count) {
            document.pendingLayoutPage = 0;
            SetLayoutDone(document, true);
        }
    }
}

void WpEngine::publishPageCount(PageObjectDocument* target) {
    if (target && document_) PublishPageCountTo(*target, *document_);
}

WString MakeBookmarkFileName(const WString& name) {
    WString bookmark = name;
    bookmark.Append(WString::FromCStr(".qdx"));
    return bookmark;
}

}  // namespace kx
