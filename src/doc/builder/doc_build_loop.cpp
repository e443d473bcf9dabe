// The build step and its paragraph loop: piece by piece through the text, paragraph by paragraph,
// until the model holds a few pages beyond the one asked for; the stories after the main text; the
// position in the text, set aside and given back around stories read elsewhere.
#include <algorithm>
#include <utility>

#include "base/progress_step.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "doc/builder/doc_field_stack.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "wordproc/document_manager.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// Pages the model holds beyond the target page before a step stops.
constexpr int32_t kPagesBeyondTarget = 2;
// The most pages one paragraph's estimated height may add, however tall it claims to be.
constexpr int32_t kMaxPagesPerParagraph = 64;

}  // namespace

// Defined here, where DocFieldStack is a complete type: destroying the unique_ptr that holds one
// needs the full definition.
DocStoryState::DocStoryState() = default;
DocStoryState::~DocStoryState() = default;

// Keeps references to the reader and the document, so both must outlive the builder.
DocModelBuilder::DocModelBuilder(DocReader& reader, WpDocument& document)
    : reader_(reader),
      document_(document),
      savedSep_(std::make_unique<Sep>()),
      fieldStack_(std::make_unique<DocFieldStack>()) {
    // The steps get the builder itself, so they are made in the body, after the members
    // initialised above.
    structure_ = MakeDocStructureSteps(*this);
}

DocModelBuilder::~DocModelBuilder() = default;

// Replaces the steps made by the constructor and destroys them. The new ones must not be null,
// since the build calls through structure_ without a check.
void DocModelBuilder::setStructureSteps(std::unique_ptr<DocStructureSteps> steps) {
    structure_ = std::move(steps);
}

void CheckBuildCancel() {
    YieldPoint();
}

// The reading loops call this as they go, so that a long document can be cancelled between two
// paragraphs and not just between two steps.
void DocModelBuilder::progressStep() {
    GrowOpenEndedProgress();
    CheckBuildCancel();
}

// Runs one step and notes whether it came to its end. Answers what step() answers: 1 when it went
// well, 0 when it failed. A failure still counts as an ended step; leaving by an exception does
// not, and the next call then closes the document instead of reading on.
uint32_t DocModelBuilder::buildStep() {
    if (interrupted_ && !complete_) {
        // A cancel cut the last step short, perhaps inside a paragraph: what was read stays, and
        // the document ends there rather than read any of it twice.
        interrupted_ = false;
        // With firstStep_ cleared and finished_ set, step() passes over both reading branches and
        // goes straight to finishDocument(). The cancel may have come before the first page was
        // made, so one is added if the list is empty.
        firstStep_ = false;
        finished_ = true;
        if (!document_.pages || document_.pages->count() == 0) appendPage(DocPageList::Body);
    }
    // Set again unless the step ends by returning.
    struct CutShort {
        bool& interrupted;
        bool done = false;
        // Runs during stack unwinding too, which is how an exception thrown inside step() gets
        // recorded.
        ~CutShort() {
            if (!done) interrupted = true;
        }
    } cut{interrupted_};
    const uint32_t result = step();
    cut.done = true;
    return result;
}

// The first call sets the document up and builds; later calls go on from the last page. When the
// text ends in the first call, the document is closed in that same call; when it ends in a later
// one, the call after it does the closing. Once complete_ is set, a step does no more than put the
// floating frames in order.
uint32_t DocModelBuilder::step() {
    if (firstStep_) {
        applyDocumentSettings();
        loadFonts();
        loadStyles();
        document_.flags.rightToLeft = reader_.currentSep().fBiDi;
        document_.stateBits[3] |= 0x40;  // the reader's tab-stop rule for list labels
        // The first page of each list is made anew with the first section's setup.
        for (DocPageList list : {DocPageList::Template, DocPageList::Body}) {
            auto& pages = list == DocPageList::Body ? document_.pages : document_.altPages;
            // Page positions count from 1, so this removes the first page before its replacement
            // is appended.
            if (pages && pages->count() > 0) pages->removeRange(1, 1, true);
            if (!appendPage(list)) return 0;
        }
        if (!buildPages()) {
            // A more exact code that the failing part left in errorWord is kept; the general
            // engine error is signalled just when there is none.
            if (document_.errorWord == kWpNoError) {
                document_.errorWord = 0;
                SignalEngineError();
            }
            return 0;
        }
        firstStep_ = false;
    } else if (!finished_ && !complete_) {
        resumeOnLastPage();
        if (!buildPages()) {
            if (document_.errorWord == kWpNoError) {
                document_.errorWord = 0;
                SignalEngineError();
            }
            return 0;
        }
        // Returns before finishDocument(): finished_ stays set, and the next call closes the
        // document.
        if (finished_) return 1;
    }
    if (finished_) finishDocument();
    // Done on each successful step that gets this far, because the pages read in it may have added
    // frames.
    orderFloatingFrames();
    return 1;
}

void DocModelBuilder::applyDocumentSettings() {
    const Dop& dop = reader_.dop();
    // The builder picks each page's odd or even header itself (fFacingPages); the page-numbering
    // ranges treat odd and even pages alike.
    if (document_.pageNumberRanges) document_.pageNumberRanges->oddEvenMode = 0;
    // The typography block's iLevelOfKinsoku, and fDntBlnSbDbWid.
    constexpr size_t kTypographyByte = 378;
    constexpr size_t kBalanceByte = 9;
    // The shift binds tighter than the mask, so this takes bits 3 and 4: a byte of 0x10 gives 2,
    // and 0x98 gives 3.
    document_.flags.lineBreakRuleLevel = static_cast<uint8_t>(dop.bytes[kTypographyByte] >> 3 & 3);
    // The stored bit switches balancing off, hence the negation.
    document_.flags.balanceSingleDoubleByteWidths = !(dop.bytes[kBalanceByte] & 0x80);
    constexpr uint8_t kFootnotesRestartEachPage = 2;
    if (document_.engineRecord)
        document_.engineRecord->footnotes.restart = dop.rncFtn() == kFootnotesRestartEachPage ? 1 : 0;
}

// Points the flow at the last page again before a later step reads on. The pause in buildPages()
// left heightUsed at 0, so it is taken from the bottom of the last paragraph; without that the
// page would be filled as if it were empty. The paragraphs already in the list are counted as
// finished, so the loop does not treat them as new.
void DocModelBuilder::resumeOnLastPage() {
    WpPage* page = document_.pages ? document_.pages->at1(document_.pages->count()) : nullptr;
    if (!page) return;
    flow_.page = page;
    flow_.bodyFrame = page->resumeColumn();
    if (!flow_.bodyFrame) return;
    if (ParagraphNode* last = flow_.bodyFrame->lastParagraph()) flow_.heightUsed = last->lineBottom;
    ParagraphList& list = currentParagraphList(true);
    flow_.list = &list;
}

// Closes the last section and ends the build. The saved Sep is brought up to date before
// closeSection(), because section records are made from that copy. Swapping finished_ for
// complete_ makes this run once: later steps neither read nor close again.
void DocModelBuilder::finishDocument() {
    *savedSep_ = reader_.currentSep();
    SetWholeDocument(document_, true);
    WpPage* page = document_.pages ? document_.pages->at1(document_.pages->count()) : nullptr;
    structure_->closeSection(page ? page->lastParagraph() : nullptr);
    finished_ = false;
    complete_ = true;
}

bool DocModelBuilder::appendPage(DocPageList list) {
    return structure_->newPage(list) != nullptr;
}

// Gives the list that new paragraphs go to, creating it in the body frame when the frame has none.
// With `recount`, the nodes already in an existing list count as finished; without it
// finishedParagraphs is left alone, except that a newly made list sets it to 0. The frame owns the
// list, and the list points back to the frame.
ParagraphList& DocModelBuilder::currentParagraphList(bool recount) {
    if (!flow_.bodyFrame) {
        // A page without a body column keeps no text: it goes to a list of the builder's own.
        if (!spareList_) spareList_ = std::make_unique<ParagraphList>();
        return *spareList_;
    }
    FrameNode& frame = *flow_.bodyFrame;
    if (ParagraphList* list = frame.paragraphs()) {
        if (recount) flow_.finishedParagraphs = list->count();
        return *list;
    }
    auto owned = std::make_unique<ParagraphList>();
    ParagraphList* list = owned.get();
    list->owner = &frame;
    frame.setContent(std::move(owned));
    flow_.finishedParagraphs = 0;
    return *list;
}

// Loads position_ with the start of piece position_.piece. Piece i runs from cps[i] to cps[i + 1],
// so the last piece needs one CP more than there are pieces: with CPs 0, 120, 300, piece 1 has 180
// characters. False means there is no such piece, which the callers take as the end of the text.
// position_.cp is not touched.
bool DocModelBuilder::selectPiece() {
    const PieceTable& table = reader_.pieces();
    const size_t i = position_.piece;
    if (i >= table.pieces.size() || i + 1 >= table.cps.size()) return false;
    // Falling CPs give the piece no characters: it is passed over.
    const int64_t length = int64_t{table.cps[i + 1]} - int64_t{table.cps[i]};
    position_.remaining = std::max<int64_t>(length, 0);
    const Pcd& pcd = table.pieces[i];
    // Decides how many bytes each character takes wherever fc is moved or measured.
    position_.unicode = !pcd.compressed();
    position_.fc = pcd.startFc();
    // The reader keeps a current piece of its own, which has to match position_.piece.
    reader_.setCurrentPiece(i);
    return true;
}

// Moves the position to any CP of the text; false when the piece table does not cover it. With CPs
// 0, 120, 300 and cp 150, the first larger entry is 300, so the piece is 1 and 30 characters into
// it: `remaining` drops from 180 to 150, and fc moves 60 bytes in a 16-bit piece, 30 otherwise. A
// cp of 300 has no larger entry and fails.
bool DocModelBuilder::seekToCp(uint32_t cp) {
    const PieceTable& table = reader_.pieces();
    if (table.cps.size() < 2) return false;
    const auto at = std::upper_bound(table.cps.begin(), table.cps.end(), cp);
    if (at == table.cps.begin() || at == table.cps.end()) return false;
    const size_t piece = static_cast<size_t>(at - table.cps.begin()) - 1;
    if (piece >= table.pieces.size()) return false;
    position_.piece = piece;
    if (!selectPiece()) return false;
    const uint32_t into = cp - table.cps[piece];
    position_.remaining -= into;
    position_.fc += position_.unicode ? 2 * into : into;
    position_.cp = cp;
    return true;
}

// Gives the FC where the current paragraph's stretch ends, or nothing when its page cannot be
// loaded. The load also changes the reader's state, and buildPages() calls this for that effect
// alone.
std::optional<uint32_t> DocModelBuilder::paragraphLimit() {
    return reader_.loadPapxPage(position_.fc, position_.piece);
}

// Turns the FC limit into the number of characters to read now, never more than the piece still
// holds. In a 16-bit piece at fc 1000, a limit of 1100 means 50 characters; with 30 left in the
// piece the answer is 30, and the paragraph goes on in the next piece.
int32_t DocModelBuilder::paragraphCharCount(uint32_t fcLimit) const {
    const int64_t remaining = std::max<int64_t>(position_.remaining, 0);
    if (remaining == 0) return 0;
    int64_t n = remaining;
    // A limit at or before the position (a damaged bin table) takes the rest of the piece, so that
    // the loop always moves on.
    if (fcLimit > position_.fc) {
        n = int64_t{fcLimit} - position_.fc;
        if (position_.unicode) n /= 2;
    }
    // At least 1: a limit one byte ahead in a 16-bit piece halves to 0, which would leave the
    // position standing still.
    n = std::clamp<int64_t>(n, 1, remaining);
    // A negative charCap_ means there is no cap.
    if (charCap_ >= 0) n = std::min(n, charCap_);
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

// Moves fc and `remaining` together but not cp, which the caller has to move by the same n. The
// doubling is done in 64 bits so that it cannot overflow.
void DocModelBuilder::advance(int32_t n) {
    position_.fc += static_cast<uint32_t>(position_.unicode ? 2 * int64_t{n} : n);
    position_.remaining -= n;
}

// Reads until the text ends (true, with finished_ set), until enough pages stand (true, finished_
// unset) or until a paragraph fails (false). Position, flow and the kept Pap stay in members, so
// the next step can go on from where this one paused.
bool DocModelBuilder::buildPages() {
    progressStep();
    const PieceTable& table = reader_.pieces();
    const uint32_t totalCp = static_cast<uint32_t>(std::min<int64_t>(reader_.stories().total, UINT32_MAX));
    const uint32_t ccpText = reader_.fib().storyLength(Story::Main);

    // Three ways to start: in the middle of a piece, which goes on; at the end of a used-up piece,
    // which moves to the next; or, with `remaining` still negative, before the first piece, which
    // is selected without moving on.
    if (position_.remaining > 0) {
        flow_.list = &currentParagraphList(true);
    } else if (!firstStep_ && position_.remaining == 0) {
        ++position_.piece;
        if (!selectPiece()) {
            finished_ = true;
            return true;
        }
    } else if (!selectPiece()) {
        finished_ = true;
        return true;
    }

    for (;;) {
        progressStep();
        if (!flow_.list) flow_.list = &currentParagraphList(false);
        while (position_.remaining > 0) {
            if (position_.cp >= totalCp) {
                finished_ = true;
                return true;
            }
            progressStep();
            paragraphLimit();  // the paragraph's PAPX page becomes current
            // A paragraph can span several pieces, while its properties belong to the mark at its
            // end. They are looked up once, at its start, and kept until paragraphStart_ is set
            // again, so that all its parts are read with the same Pap.
            if (paragraphStart_ || !keptPap_)
                keptPap_ = std::make_unique<Pap>(
                    reader_.paragraphPapAtMark(position_.fc, position_.piece, position_.remaining));
            int32_t result = 0;
            const DocTextPosition before = position_;
            if (position_.cp < ccpText) {
                result = readParagraph(*keptPap_, flow_.list);
                // A page made in the middle of the paragraph hands over its list here, after the
                // paragraph has been read into the old one.
                if (flow_.overrideList) {
                    flow_.list = flow_.overrideList;
                    flow_.overrideList = nullptr;
                }
            } else {
                flow_.sectionStart = false;
                result = readOtherStory();
            }
            if (paragraphStart_) keptPap_.reset();
            if (result < 0) return false;
            if (position_.cp == before.cp && position_.piece == before.piece &&
                position_.remaining == before.remaining) {
                // Nothing was read: the text ends here rather than loop.
                finished_ = true;
                return true;
            }
            if (position_.cp >= totalCp) {
                finished_ = true;
                return true;
            }
            if (ParagraphList* list = flowToNewPages()) flow_.list = list;
            ParagraphNode* last = flow_.page ? flow_.page->lastParagraph() : nullptr;
            // Stops between paragraphs only, and only when the last page already holds text. With
            // targetPage_ 3 the test is 5 < count, so reading goes on until a sixth page exists.
            // Without a target the whole text is read in one step.
            if (last && last->charCount() > 0 && paragraphStart_ && targetPage_ != kDocNoTargetPage &&
                document_.pages && int64_t{targetPage_} + kPagesBeyondTarget < document_.pages->count()) {
                savedResult_ = result;
                flow_.heightUsed = 0;
                return true;
            }
        }
        if (position_.cp >= totalCp) {
            finished_ = true;
            return true;
        }
        // The inner loop has used up the piece. cp goes on unchanged, since the pieces follow each
        // other in CP order.
        ++position_.piece;
        if (position_.piece >= table.pieces.size() || !selectPiece()) {
            finished_ = true;
            return true;
        }
    }
}

// Adds body pages when the estimated height has filled the column, and gives the new last page's
// list; null when the present list stays. With a body height of 1000 and 2500 used, `extra` is 1
// and the loop adds two pages. What is left over is dropped, and the new page starts at height 0.
ParagraphList* DocModelBuilder::flowToNewPages() {
    if (flow_.heightUsed == 0 || flow_.bodyHeight <= 0 || !paragraphStart_ ||
        flow_.heightUsed < flow_.bodyHeight)
        return nullptr;
    // A hostile height may claim millions of pages: one paragraph adds a bounded number.
    const int32_t extra =
        std::min((flow_.heightUsed - flow_.bodyHeight) / flow_.bodyHeight, kMaxPagesPerParagraph - 1);
    flow_.heightUsed = 0;
    for (int32_t i = 0; i <= extra; ++i)
        if (!appendPage(DocPageList::Body)) return nullptr;
    ParagraphList* list = &currentParagraphList(false);
    flow_.finishedParagraphs = 0;
    return list;
}

// Handles one story after the main text for each call and gives the characters consumed. A skip
// ends exactly where the next story starts, so the next pass of the loop finds that one by its
// start CP.
int32_t DocModelBuilder::readOtherStory() {
    progressStep();
    const Fib& fib = reader_.fib();
    const StoryStarts& starts = reader_.stories();
    const int64_t cp = position_.cp;
    const auto skip = [&](Story story) {
        const int32_t n =
            skipStory(static_cast<int32_t>(std::min<uint32_t>(fib.storyLength(story), INT32_MAX)));
        return n;
    };
    // An empty story starts at the same CP as the one after it, so the length is tested too;
    // otherwise the empty one would be picked and the other never reached.
    if (cp == starts.of(Story::Footnotes) && fib.storyLength(Story::Footnotes) > 0)
        return skip(Story::Footnotes);
    if (cp == starts.of(Story::Headers) && fib.storyLength(Story::Headers) > 0) return skip(Story::Headers);
    if (cp == starts.of(Story::Annotations) && fib.storyLength(Story::Annotations) > 0)
        return skip(Story::Annotations);
    if (cp == starts.of(Story::Endnotes) && fib.storyLength(Story::Endnotes) > 0)
        return structure_->buildEndnotes();
    // The macros and text boxes (read where their drawings are met) end the text.
    position_.cp = static_cast<uint32_t>(std::min<int64_t>(starts.total, UINT32_MAX));
    return 0;
}

// Moves over n characters without building anything; an n of 0 goes on to the end of the pieces.
// Gives the number passed over, which is less than n when the pieces run out.
int32_t DocModelBuilder::skipStory(int32_t n) {
    progressStep();
    int64_t total = 0;
    bool first = true;
    while (n == 0 || total < n) {
        // On the first pass a piece with characters left is continued, a used-up one is followed
        // by the next, and a negative `remaining` selects the present piece. Later passes go on to
        // the next piece.
        if (!first || position_.remaining <= 0) {
            if (!first || position_.remaining == 0) ++position_.piece;
            if (!selectPiece()) break;
        }
        first = false;
        while (position_.remaining > 0 && (n == 0 || total < n)) {
            progressStep();
            const auto limit = paragraphLimit();
            int32_t count = paragraphCharCount(limit.value_or(0));
            // Cuts the last stretch so that the skip ends at n exactly, even inside a paragraph.
            if (n != 0) count = static_cast<int32_t>(std::min<int64_t>(count, n - total));
            advance(count);
            total += count;
            position_.cp += static_cast<uint32_t>(count);
            if (position_.storyOffsetMode) position_.storyOffset += count;
        }
        if (position_.remaining > 0) break;
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// Puts the frames in the order of the main drawing's shapes by moving each one in front of the
// cursor. With shapes 10, 20, 30 and frames 30, 10, 20, the cursor stays on 30 while 10 and then
// 20 are moved before it. Shapes without a frame are passed over.
void DocModelBuilder::orderFloatingFrames() {
    FrameList& frames = document_.floatingFrames;
    if (frames.empty()) return;
    // The drawing's shapes in their order; frames carry their shape's spid as their source key.
    Vector<int32_t> order;
    // The main text's drawing: its patriarch first, then its shapes.
    for (const auto& drawing : reader_.drawings().drawings)
        if (drawing.story == DrawingStory::Main)
            for (const auto& shape : drawing.shapes)
                order.push_back(static_cast<int32_t>(shape->spid));
    if (order.size() < 2) return;
    FrameNode* cursor = frames.first();
    // Starts at 1 because entry 0 is the patriarch, which is not a shape to place.
    for (size_t i = 1; i < order.size() && cursor; ++i) {
        if (cursor->sourceKey == order[i]) {
            cursor = frames.next(cursor);
            continue;
        }
        for (FrameNode* f = frames.next(cursor); f; f = frames.next(f)) {
            if (f->sourceKey != order[i]) continue;
            frames.unlink(f);
            frames.insertBefore(cursor, f);
            break;
        }
    }
}

// Sets the reading state aside so that another story can be read in between, and clears the
// per-paragraph part for it. Position, flow and modes are copied but keep their values until the
// caller changes them. The result has to go back through restoreStoryState(), since it now owns
// the outer field stack and Pap.
std::unique_ptr<DocStoryState> DocModelBuilder::saveStoryState() {
    auto state = std::make_unique<DocStoryState>();
    state->position = position_;
    state->flow = flow_;
    state->modes = modes_;
    state->fieldKinds = fieldKinds_;
    state->paragraph = paragraph_;
    // The nested story gets an empty stack, so an end character in it cannot close a field of the
    // outer text.
    state->fieldStack = std::exchange(fieldStack_, std::make_unique<DocFieldStack>());
    state->lineWidth = lineWidth_;
    state->tabCount = tabCount_;
    state->currentParaProps = currentParaProps_;
    state->currentTextAttr = currentTextAttr_;
    state->paragraphStart = paragraphStart_;
    state->paragraphEnd = paragraphEnd_;
    state->latinOnly = latinOnly_;
    state->anchorFirst = anchorFirst_;
    state->anchorFirstFrame = anchorFirstFrame_;
    state->largestFontChar = largestFontChar_;
    // Moved, not copied: the null left behind makes the loop look up the Pap of the nested story's
    // own first paragraph.
    state->keptPap = std::move(keptPap_);
    fieldKinds_ = {};
    paragraphStart_ = true;
    paragraphEnd_ = false;
    latinOnly_ = true;
    anchorFirst_ = false;
    anchorFirstFrame_ = nullptr;
    lineWidth_ = 0;
    tabCount_ = 0;
    paragraph_.largestFontSize = 0;
    paragraph_.largestFontAttr = 0;
    largestFontChar_ = 0;
    return state;
}

// Puts back what saveStoryState() set aside, overwriting whatever the nested story left behind. A
// null state changes nothing.
void DocModelBuilder::restoreStoryState(std::unique_ptr<DocStoryState> state) {
    if (!state) return;
    position_ = state->position;
    // The nested story moved the reader to other pieces, so its current piece is set back along
    // with the position. A position past the last piece, at the end of the text, has none to set.
    if (position_.piece < reader_.pieces().pieces.size()) reader_.setCurrentPiece(position_.piece);
    flow_ = state->flow;
    modes_ = state->modes;
    fieldKinds_ = state->fieldKinds;
    paragraph_ = state->paragraph;
    fieldStack_ = std::move(state->fieldStack);
    lineWidth_ = state->lineWidth;
    tabCount_ = state->tabCount;
    currentParaProps_ = state->currentParaProps;
    currentTextAttr_ = state->currentTextAttr;
    paragraphStart_ = state->paragraphStart;
    paragraphEnd_ = state->paragraphEnd;
    latinOnly_ = state->latinOnly;
    anchorFirst_ = state->anchorFirst;
    anchorFirstFrame_ = state->anchorFirstFrame;
    largestFontChar_ = state->largestFontChar;
    keptPap_ = std::move(state->keptPap);
}

}  // namespace kx
