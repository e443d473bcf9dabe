#include "wordproc/document_manager.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/file_object.h"
#include "base/ole_file.h"
#include "base/zem_try.h"
#include "ooxml/opc/opc_package.h"
#include "wordproc/document_type.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/page_chain.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_props.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/table_layout_queue.h"
#include "wordproc/text_reader.h"
#include "wordproc/word_readers.h"

namespace kx {

namespace {

// Option bits that a Word reader's first step leaves in the document.
constexpr uint8_t kWordReaderOptions2 = WpDocument::kFromWordReader;  // byte 2
constexpr uint8_t kWordReaderOptions3 = WpDocument::kWordReaderMark;  // byte 3
constexpr uint8_t kLineBreakRulesOption0 = WpDocument::kApplyLineBreakLists;
constexpr uint8_t kHangingPunctuationOption2 = WpDocument::kHangingPunctuation;
// A Word reader's first step reads this many pages beyond the page asked for.
constexpr int32_t kFirstStepPages = 5;

// The page a Word reader's first step reads to: a few past the page asked for, and the last page
// stays the last page.
int32_t FirstStepTarget(int32_t page) {
    return page > INT32_MAX - kFirstStepPages ? INT32_MAX : page + kFirstStepPages;
}
// The view's page extent leaves this much around page 1.
constexpr int32_t kExtentAllowance = 240;
// What the test of a file that no reader took reads of it.
constexpr size_t kProbeBytes = 256;
constexpr uint8_t kCompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

void SetBit(uint8_t& byte, uint8_t bit, bool on) {
    byte = static_cast<uint8_t>(on ? byte | bit : byte & ~bit);
}

// The types whose defaults come from the file rather than from the engine.
bool TakesFileDefaults(WpDocumentType type) {
    return type == WpDocumentType::Doc || type == kWpTypeDeck || type == WpDocumentType::Docx ||
           type == kWpTypeDeckXml;
}

void GivePageDefaults(WpPage& page, const WpDefaults& defaults, int setup) {
    if (defaults.defaultPageSize) page.pageSize = *defaults.defaultPageSize;
    page.pageSetup.setFromDefaults(defaults, setup);
}

// Why no reader took the file: nothing to read, or an encrypted package. Anything else is a file
// the engine cannot read.
int32_t ProbeRefusedFile(const WString& name) {
    const char* path = name.ToCStr();
    uint8_t head[kProbeBytes] = {};
    size_t read = 0;
    {
        FileObject file;
        if (path && file.Open(path, "rb")) read = file.Read(head, sizeof head);
    }
    if (read > sizeof kCompoundFileSignature &&
        std::equal(std::begin(kCompoundFileSignature), std::end(kCompoundFileSignature), head)) {
        OleFile compound;
        if (compound.OpenPath(path) && compound.OpenStream("EncryptedPackage")) return kWpErrorProtected;
    }
    return kWpErrorUnreadable;
}

WpReaderStep* StepOf(const std::unique_ptr<WpDocumentPart>& part) {
    return static_cast<WpReaderStep*>(part.get());
}

void FinishFirstStep(WpDocument& document) {
    document.optionBits[2] |= kWordReaderOptions2;
    document.optionBits[3] |= kWordReaderOptions3;
    if (document.errorWord != kWpNoError) GetEngineState().lastError = document.errorWord;
    document.errorWord = kWpNoError;
    document.loadedToPage = 1;
    ReleaseFinishedWordReaders(document);
}

bool OpenAsDoc(WpDocument& document, const WString& name, int32_t page) {
    const WpWordReaders& readers = InstalledWpWordReaders();
    if (!readers.makeDocLoader) return false;
    document.docLoader = readers.makeDocLoader(document);
    return document.docLoader &&
           StepOf(document.docLoader)->loadStep(name, document.openPage, FirstStepTarget(page));
}

bool OpenAsDocx(WpDocument& document, const WString& name, int32_t page) {
    const WpWordReaders& readers = InstalledWpWordReaders();
    if (!document.package) document.package = std::make_unique<OpcPackage>();
    const char* path = name.ToCStr();
    if (!path || OpcOpenPackage(*document.package, path) != 1) {
        document.errorWord = ProbeRefusedFile(name);
        SignalEngineError();
        return false;
    }
    if (!readers.makeDocxLoader) {
        document.errorWord = kWpErrorUnreadable;
        return false;
    }
    document.docxLoader = readers.makeDocxLoader(*document.package, document);
    return document.docxLoader &&
           StepOf(document.docxLoader)->loadStep(name, document.openPage, FirstStepTarget(page));
}

}  // namespace

bool OpenDocumentByType(WpDocument& document, const WString& name, WpDocumentType type, int32_t page) {
    if (document.cursor) document.cursor->setMode(WpCursor::Unplaced);
    if (type == kWpTypeText) {
        // The reader sets whole-document mode once it has read the file to its end.
        if (!TextDocumentReader(document, name)) {
            SetWholeDocument(document, true);
            return false;
        }
        document.errorWord = kWpNoError;
        document.loadedToPage = 1;
        return true;
    }
    if (type != WpDocumentType::Doc && type != WpDocumentType::Docx) return false;
    bool loaded = false;
    int32_t docRefusal = kWpNoError;
    if (type == WpDocumentType::Doc) {
        // A file that the .doc reader refuses is tried as a package; the refusal is no error of the
        // document when that succeeds.
        const int32_t lastError = GetEngineState().lastError;
        loaded = OpenAsDoc(document, name, page);
        if (!loaded) {
            docRefusal = document.errorWord;
            document.documentType = WpDocumentType::Docx;
            document.errorWord = kWpNoError;
            GetEngineState().lastError = lastError;
        }
    }
    if (!loaded) loaded = OpenAsDocx(document, name, page);
    // A protected .doc, or one of a Word version before Word 97, that is no package either stays
    // refused as the .doc reader refused it.
    if (!loaded && (docRefusal == kWpErrorProtected || docRefusal == kWpErrorVariantUnread))
        document.errorWord = docRefusal;
    if (!loaded) {
        // Neither reader took the file: it cannot be read, unless a reader said why.
        if (document.errorWord == kWpNoError) document.errorWord = kWpErrorUnreadable;
        return false;
    }
    FinishFirstStep(document);
    return true;
}

bool WpDocumentManager::open(uint32_t /*options*/, const WString& name, int16_t openPage, int32_t page) {
    const char* path = name.ToCStr();
    document_.documentType = DetectDocumentType(document_, path, WpOpenedKind::Other);
    clear(true);
    // Cached advances name the attribute records of the document they were measured for.
    GlobalCharAdvanceCache().clear();
    beginOpen(openPage, false, true);
    if (document_.documentType == kWpTypeRetired || document_.documentType == kWpTypeDeckXml)
        document_.documentType = kWpTypeText;
    document_.fileName = name;
    if (!OpenDocumentByType(document_, name, document_.documentType, page)) {
        document_.openPage = -1;
        return false;
    }
    if (document_.documentType == WpDocumentType::Doc || document_.documentType == WpDocumentType::Docx)
        LayoutPendingTables(TableLayoutQueue::of(document_), document_);
    if (document_.view) document_.view->updatePageExtent();
    return true;
}

void WpDocumentManager::beginOpen(int16_t openPage, bool keepSettings, bool createPackage) {
    document_.openPage = openPage;
    document_.pages->document = &document_;
    document_.altPages->document = &document_;
    document_.altPages->clearLayoutMarks();
    document_.viewRect = kEmptyRect;
    for (uint8_t& bits : document_.optionBits)
        bits = 0;
    document_.resetReaderSettings();
    document_.pendingLayoutPage = 0;
    document_.layoutTargetPage = 0;
    document_.currentLayoutPage = 0;
    document_.nextFrameId = 0;
    document_.errorWord = kWpNoError;
    applyDefaults(keepSettings);
    uint8_t& layoutBits = document_.stateBits[1];
    SetBit(layoutBits, WpStateBits::kWholeDocument, false);
    SetBit(layoutBits, WpStateBits::kLayoutFinished | WpStateBits::kOpened, true);
    SetBit(layoutBits, WpStateBits::kRestartLayout | WpStateBits::kOpenCleared, false);
    document_.loadedToPage = 0;
    SetBit(document_.stateBits[0], WpStateBits::kShortMessage, false);
    if (createPackage && !document_.package) document_.package = std::make_unique<OpcPackage>();
}

void WpDocumentManager::applyDefaults(bool keepSettings) {
    WpPage* first = document_.pages->at1(1);
    WpPage* altFirst = document_.altPages->at1(1);
    if (!first || !altFirst || !gWpDefaults) return;
    const WpDefaults& defaults = *gWpDefaults;
    WpDocView& view = *document_.view;
    view.reset(false);
    view.attach(&document_);
    const bool engineSettings = keepSettings || !TakesFileDefaults(document_.documentType);
    WpPage* inserted = nullptr;
    if (engineSettings) {
        if (defaults.defaultPageNumberRanges)
            document_.pageNumberRanges->assign(*defaults.defaultPageNumberRanges);
        const PageNumberRanges& ranges = *document_.pageNumberRanges;
        const int mainSetup = ranges.parity == 1 ? 1 : 2;
        GivePageDefaults(*first, defaults, mainSetup);
        if (ranges.oddEvenMode == 0) {
            GivePageDefaults(*altFirst, defaults, 2);
        } else {
            document_.altPages->insertBefore(1, std::make_unique<WpPage>(document_.altPages.get()), true);
            inserted = document_.altPages->at1(1);
            GivePageDefaults(*altFirst, defaults, ranges.parity == 1 ? 1 : 2);
            GivePageDefaults(*inserted, defaults, ranges.parity == 1 ? 2 : 1);
        }
    }
    document_.textAttrTable.reset(defaults.defaultTextAttr);
    document_.paraPropsPool.reset(defaults.defaultParaProps);
    if (!defaults.defaultFontName.IsEmpty()) {
        TextAttr attr = defaults.defaultTextAttr;
        const WString face = defaults.defaultFontName;
        char16_t faceName[kFaceNameCapacity] = {};
        face.CopyToWideBuffer(faceName, kFaceNameCapacity);
        const uint16_t index = document_.fontTable->addByName(faceName);
        attr.latinFace = attr.eastAsianFace = index;
        document_.textAttrTable.reset(attr);
    }
    SetBit(document_.optionBits[0], kLineBreakRulesOption0, defaults.lineBreakRules.applyLineBreakLists);
    SetBit(document_.optionBits[2], kHangingPunctuationOption2, defaults.lineBreakRules.hangingPunctuation);
    if (engineSettings) {
        if (FrameNode* body = CreatePageFrames(&document_, first)) EnsureFrameParagraph(&document_, *body);
        CreatePageFrames(&document_, document_.altPages->at1(inserted ? 2 : 1));
        if (inserted) CreatePageFrames(&document_, inserted);
    }
    view.pageExtentWidth = first->pageSize.width + kExtentAllowance;
    view.pageExtentHeight = first->pageSize.height + kExtentAllowance;
}

void WpDocumentManager::clear(bool clearPictures) {
    if (document_.cursor) document_.cursor->reset();
    document_.tableLayout.reset();
    document_.pages->deleteAll();
    document_.pages->append(std::make_unique<WpPage>(document_.pages.get()));
    document_.altPages->deleteAll();
    document_.altPages->append(std::make_unique<WpPage>(document_.altPages.get()));
    document_.floatingFrames.clear();
    document_.pageFrames.clear();
    document_.pageNumberRanges->resetAll();
    document_.engineRecord->clear();
    document_.fontTable->reset();
    document_.paraPropsPool.resetForDocument();
    document_.textAttrTable.reset();
    document_.styleTable->reset();
    document_.fieldTable->clear();
    document_.documentShapeProps->reset();
    document_.listTable->clear();
    if (clearPictures) document_.pictureStore.clear();
}

ParagraphNode* WpDocumentManager::firstParagraph() const {
    for (int32_t n = 1; WpPage* page = document_.pages->at1(n); ++n)
        if (ParagraphNode* first = page->firstParagraph()) return first;
    return nullptr;
}

ParagraphNode* WpDocumentManager::lastParagraph() const {
    return LastLoadedParagraph(document_);
}

void WpDocumentManager::markParagraphBounds(ParagraphNode* start) {
    ParagraphNode* from = start ? start : firstParagraph();
    bool startsNext = !from || !from->prev() || from->prev()->endsParagraph();
    for (ParagraphNode* p = from; p && p->charCount() > 0; p = p->nextInFlow()) {
        const CharCell* last = p->lastChar();
        const bool ends = last && last->isParagraphMark();
        SetBit(p->flags40, ParagraphNode::kStartsParagraph, startsNext);
        SetBit(p->flags40, ParagraphNode::kEndsParagraph, ends);
        startsNext = ends;
    }
    constexpr uint8_t kDropSpace = ParagraphNode::kDropSpaceBefore | ParagraphNode::kDropSpaceAfter;
    for (ParagraphNode* p = from; p; p = p->nextInFlow()) {
        if (!(p->flags43 & kDropSpace)) continue;
        if (p->startsParagraph())
            p->dropSpaceBesideLists(&document_);
        else
            p->flags43 &= static_cast<uint8_t>(~kDropSpace);
    }
}

int32_t WpDocumentManager::pageLabel(int32_t n) const {
    const int32_t count = document_.pages->count();
    if (n < 1 || n > count) return 0;
    return document_.pageNumberRanges->displayNumber(n, count);
}

void WpDocumentManager::getExtent(bool stacked, int32_t& width, int32_t& height) const {
    WpDocView& view = *document_.view;
    if (!stacked) {
        width = view.pageExtentWidth;
        height = view.pageExtentHeight;
        return;
    }
    view.computeStackedExtent();
    width = view.stackedWidth;
    height = view.stackedHeight;
}

}  // namespace kx
