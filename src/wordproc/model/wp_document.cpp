/*
 * Builds and tears down the document model and hands out its frame ids. The constructor makes
 * tables, page lists and view in a fixed order, and the destructor takes readers, view, pages and
 * frames apart in an order of its own. Both id counters hold the last id given, so running out
 * raises an error instead of wrapping round.
 */
#include "wordproc/model/wp_document.h"

#include <limits>

#include "base/zem_try.h"
#include "ooxml/opc/opc_package.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/shape_props.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/wp_page.h"

namespace kx {

WpEngine* gWpEngine = nullptr;
WpDocument* gWpDocument = nullptr;
WpDefaults* gWpDefaults = nullptr;
WpDeviceMetrics* gWpDeviceMetrics = nullptr;
WpFontCatalog* gWpFontCatalog = nullptr;

WpDocument::WpDocument() {
    gWpDocument = this;
    pageNumberRanges = std::make_unique<PageNumberRanges>();
    engineRecord = std::make_unique<NoteSettingsBlock>();
    fontTable = std::make_unique<FontTable>(gWpFontCatalog);
    styleTable = std::make_unique<StyleTable>();
    fieldTable = std::make_unique<FieldTable>();
    documentShapeProps = std::make_unique<DocShapeProps>();
    // Each PageList adds its first page while it is being built, which runs renumberFrom against
    // this document. view is still null then, so no page offsets are touched; it is attached once
    // both lists exist.
    altPages = std::make_unique<PageList>(this);
    pages = std::make_unique<PageList>(this);
    listTable = std::make_unique<ListTable>();
    view = std::make_unique<WpDocView>();
    cursor = std::make_unique<WpCursor>();
    view->attach(this);
}

WpDocument::~WpDocument() {
    // The reader lends these streams, so the pointer is dropped before the reader closes.
    pictureStreams = nullptr;
    if (docLoader) docLoader->close();
    docLoader.reset();
    if (docxLoader) docxLoader->close();
    docxLoader.reset();
    package.reset();
    // Frames and pages go before the tables their cells name.
    cursor.reset();
    tableLayout.reset();
    view.reset();
    pictureStore.clear();
    pages.reset();
    altPages.reset();
    floatingFrames.clear();
    pageFrames.clear();
    // A document built later may have taken the pointer over, and it must then stay.
    if (gWpDocument == this) gWpDocument = nullptr;
}

ParagraphNode* WpDocument::lastLaidOutParagraph() const {
    for (int32_t n = pages ? pages->count() : 0; n >= 1; --n)
        if (ParagraphNode* last = pages->at1(n)->lastParagraph()) return last;
    return nullptr;
}

void WpDocument::resetReaderSettings() {
    flags = {};
    viewRules = {};
    pageBackgroundColor = kNoPageBackground;
}

int32_t WpDocument::newFrameId() {
    // From 0 the first call answers 1; kMaxAnchorableFrameId itself is still given out, and the
    // call after it raises.
    if (nextFrameId >= kMaxAnchorableFrameId) {
        errorWord = kWpErrorUnreadable;
        RaiseError(kWpErrorUnreadable);
    }
    return ++nextFrameId;
}

int32_t WpDocument::newCellFrameId() {
    if (nextCellFrameId == std::numeric_limits<int32_t>::max()) {
        errorWord = kWpErrorUnreadable;
        RaiseError(kWpErrorUnreadable);
    }
    return ++nextCellFrameId;
}

}  // namespace kx
