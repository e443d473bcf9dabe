// A paragraph's text: its characters read run by run, each turned into a cell, a break, an anchor,
// a field or nothing, and grouped into nodes of about one line; at the paragraph's end its nodes get
// their properties and estimated heights, which drive the rough pagination.
#include <algorithm>
#include <array>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/ole_file.h"
#include "base/zem_try.h"
#include "doc/builder/doc_field_stack.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "wordproc/import/char_measure.h"
#include "wordproc/import/paragraph_height.h"
#include "wordproc/import/word_chars.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// The code the document and engine error words take when a drawn object cannot be made.
constexpr int32_t kDrawnObjectError = -21;

// Windows-1252 for 0x80-0x9F, the block where it differs from Latin-1; 0 where it has no character.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Works on single UTF-16 units, so a character written as a surrogate pair does not count as East
// Asian. One hit in a paragraph clears latinOnly_, which describeEndingParagraph hands on as
// eastAsianText.
bool IsEastAsian(char16_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3040 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F);
}

// False for a null node and for a node that has no last cell, so callers need not test for
// emptiness first.
bool EndsWithMark(const ParagraphNode* node) {
    const CharCell* last = node ? node->charAt(node->charCount() - 1) : nullptr;
    return last && last->isParagraphMark();
}

// Rounds a height up to the next multiple of the body height; `strict` adds a whole body height to
// one that already is one.
int32_t RoundUpToPage(int32_t height, int32_t body, bool strict) {
    // With a body of 1000, 2500 becomes 3000 either way, while 2000 stays 2000 unless `strict`
    // makes it 3000. A body height not yet known (zero or less) leaves the height as it is, which
    // also avoids dividing by zero.
    if (body <= 0) return height;
    int64_t pages = height / body;
    if (strict || height % body != 0) ++pages;
    return static_cast<int32_t>(std::min<int64_t>(pages * body, INT32_MAX));
}

// The first node after the list's first `finished` nodes, found from the list's tail: the open
// paragraph's nodes are few, the list's may be many.
ParagraphNode* FirstUnfinished(const ParagraphList& list, int32_t finished) {
    // With 10 nodes of which 7 are finished, three are open: the walk starts at the tenth node,
    // steps back twice and returns the eighth. The result is right only while `finished` is the
    // list's count from the last endParagraph.
    int32_t open = list.count() - finished;
    if (open <= 0) return nullptr;
    ParagraphNode* node = list.last();
    while (node && --open > 0)
        node = list.prev(node);
    return node;
}

}  // namespace

// Picks the reader for the paragraph at the current position and returns the characters it
// consumed, or a negative number on failure. The order of the tests matters: a drop cap wins over
// a positioned frame, and that over a table.
int32_t DocModelBuilder::readParagraph(Pap& pap, ParagraphList* list) {
    // Without a list nothing is built: the characters are only counted and passed over.
    if (!list) {
        const auto limit = paragraphLimit();
        return readPlainParagraph(pap, nullptr, limit.value_or(0));
    }
    // The mode flag doubles as a guard. When the structure step reads the same paragraph through
    // this method again, the flag is set, so the paragraph falls through to the later cases
    // instead of starting another drop cap. sizingTextBox and inTableCell work the same way below.
    if (!modes_.dropCap && pap.dcs != 0) {
        modes_.dropCap = true;
        const int32_t n = structure_->readDropCap(pap, *list);
        modes_.dropCap = false;
        return n;
    }
    // A frame needs a given position on at least one axis, a given width, given anchoring
    // (`pcGiven`) and a given distance from the text. A paragraph with only some of these is read
    // as ordinary text.
    if (!modes_.sizingTextBox && (pap.dxaAbsGiven || pap.dyaAbsGiven) && pap.dxaWidthGiven && pap.pcGiven &&
        (pap.dxaFromTextGiven || pap.dyaFromTextGiven)) {
        modes_.sizingTextBox = true;
        const int32_t n = structure_->readFramedParagraphs(pap, *list);
        modes_.sizingTextBox = false;
        return n;
    }
    if (pap.fInTable && !modes_.inTableCell) return structure_->readTable(pap, *list);
    const auto limit = paragraphLimit();
    return readPlainParagraph(pap, list, limit.value_or(0));
}

// Returns the number of characters passed, 0 when there are none, which ends readStory's loop, or
// -1 when the runs could not be built.
int32_t DocModelBuilder::readPlainParagraph(Pap& pap, ParagraphList* list, uint32_t fcLimit) {
    progressStep();
    const int32_t n = paragraphCharCount(fcLimit);
    if (n <= 0) return 0;
    const DocTextPosition start = position_;
    if (!list) {
        // buildRuns moves cp and storyOffset itself through countChar, so they are moved here only
        // when it is not called. In both cases `advance` below moves the place in the file.
        position_.cp += static_cast<uint32_t>(n);
        if (position_.storyOffsetMode) position_.storyOffset += n;
    } else {
        const Vector<char16_t> text = readParagraphText(n);
        if (!buildRuns(n, *list, pap, text)) return -1;
    }
    // Stories read at a reference (notes, text boxes) leave the position where they found it.
    position_.fc = start.fc;
    // These must be back in place before `advance`, which counts the n characters from the
    // paragraph's own start.
    position_.remaining = start.remaining;
    position_.piece = start.piece;
    position_.unicode = start.unicode;
    reader_.setCurrentPiece(start.piece);
    advance(n);
    return n;
}

// Returns the raw characters, possibly fewer than n. Bytes of an 8-bit piece are only widened
// here; convertChar maps them to Unicode later, after the special codes have been recognised.
Vector<char16_t> DocModelBuilder::readParagraphText(int32_t n) {
    Vector<char16_t> text;
    OleStream* stream = reader_.mainStream();
    if (!stream || position_.fc >= stream->length()) return text;
    const size_t unit = position_.unicode ? 2 : 1;
    // Only what the stream holds is read: a short stream ends the text there.
    const size_t count = std::min<size_t>(static_cast<size_t>(n), (stream->length() - position_.fc) / unit);
    Vector<uint8_t> bytes(count * unit);
    stream->Seek(position_.fc);
    const size_t got = stream->Read(bytes.data(), bytes.size()) / unit;
    stream->TakeError();
    text.resize(got);
    // Two-byte text is little-endian: the bytes 0x14 0x20 give 0x2014. An odd byte at the end was
    // already dropped by the division by `unit`.
    for (size_t i = 0; i < got; ++i)
        text[i] = position_.unicode ? static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8) : bytes[i];
    return text;
}

// Goes through the paragraph run by run and character by character. A result of 0 from fieldChar
// or convertChar means that `cell` is to be appended, -1 that the character shows nothing; either
// way it is counted, so that positions keep matching the file.
bool DocModelBuilder::buildRuns(int32_t n, ParagraphList& list, Pap& pap, const Vector<char16_t>& text) {
    // What the conversions of the paragraph's runs ask of it.
    paragraph_.styleId =
        static_cast<uint16_t>(std::max<int16_t>(styleId(static_cast<uint16_t>(pap.istd)), 0));
    paragraph_.headerOrFooter = modes_.headerFooter;
    paragraph_.sizingTextBox = modes_.sizingTextBox;
    paragraph_.inTableCell = modes_.inTableCell;
    const uint32_t unit = position_.unicode ? 2 : 1;
    uint32_t fc = position_.fc;
    const int32_t present = static_cast<int32_t>(std::min<size_t>(text.size(), static_cast<size_t>(n)));
    int32_t i = 0;
    while (i < present) {
        // The run's end comes as a file offset and is turned into characters: from 1000 to 1010 in
        // two-byte text is a run of 5. The clamp gives at least one character, so the loop always
        // moves on, and no more than are present. Without a usable limit the run takes the rest of
        // the paragraph.
        const auto runLimit = reader_.loadChpxPage(fc);
        int32_t length = present - i;
        if (runLimit && *runLimit > fc)
            length = static_cast<int32_t>(std::clamp<int64_t>((*runLimit - fc) / unit, 1, present - i));
        const Chp chp = reader_.runChp();
        currentTextAttr_ = internTextAttr(pap, chp);
        // Small capitals: only the lower-case letters become capitals of the reduced size.
        const uint16_t runAttr = currentTextAttr_;
        // Differs from runAttr only for small capitals, so comparing the two later tells whether
        // the run has them.
        const uint16_t fullAttr =
            document_.textAttrTable.at(runAttr).showsSmallCapitals()
                ? document_.textAttrTable.intern(document_.textAttrTable.at(runAttr).atFullSize())
                : runAttr;
        const TextAttr& attr = document_.textAttrTable.at(currentTextAttr_);
        const bool upper = (attr.flags & (TextFlag::kSmallCaps | TextFlag::kAllCaps)) != 0;
        const int32_t runEnd = i + length;
        for (int32_t k = i; k < runEnd; ++k) {
            char16_t c = text[static_cast<size_t>(k)];
            // Hidden characters are counted but make no cell. The `continue` also skips the end
            // test below, so a hidden paragraph mark leaves the paragraph open and the text after
            // it joins the same one.
            if (chp.fVanish) {
                countChar();
                continue;
            }
            CharCell cell{currentTextAttr_, c};
            // The first visible character sets the size whatever it is. Later ones replace it only
            // when larger, and spaces, line breaks, paragraph marks and object characters are left
            // out so that they cannot make the line taller.
            if (paragraph_.largestFontSize == 0 || (c != 1 && c != 8 && c != 11 && c != 13 && c != 32 &&
                                                    attr.size > paragraph_.largestFontSize)) {
                paragraph_.largestFontSize = attr.size;
                paragraph_.largestFontAttr = currentTextAttr_;
                largestFontChar_ = c;
            }
            if (latinOnly_ && IsEastAsian(c)) latinOnly_ = false;
            // Chosen anew for each character, because a page opened in the middle of the loop
            // moves the rest of the text to that page's list. Text in a table cell stays in the
            // cell's own list.
            ParagraphList& target = flow_.overrideList && !modes_.inTableCell ? *flow_.overrideList : list;
            ParagraphNode* node = nodeForChar(target, c);
            if (paragraphStart_) {
                // A page break or drawn object leaves the flag set, so the character after it may
                // still count as the paragraph's first. A list paragraph starts its line at its
                // indent.
                if (c != 12 && c != 8) paragraphStart_ = false;
                lineWidth_ = pap.ilfo != 0 ? pap.dxaLeft : 0;
            }
            int result = -1;
            if (fieldKinds_.fieldMode) {
                result = fieldChar(c, *node, chp, pap);
            } else {
                // In a small-capitals run "Ab1", the b becomes B and keeps the reduced size, while
                // A and 1 take the full-size attribute. Only a to z are changed here.
                if (c >= u'a' && c <= u'z') {
                    if (upper) cell.unit = c = static_cast<char16_t>(c - u'a' + u'A');
                } else if (fullAttr != runAttr) {
                    cell.attr = fullAttr;
                }
                if (c >= 0xDB80 && c <= 0xDB8F && k + 1 < runEnd) {
                    // A private-use pair: the one Word uses for a box shows as one.
                    const char16_t low = text[static_cast<size_t>(k) + 1];
                    // The high half is counted here and the low half by the countChar further
                    // down, so the pair counts as two characters. A pair with another low half
                    // shows nothing.
                    countChar();
                    ++k;
                    if (low == 0xDEEF) {
                        cell.unit = 0x25A1;
                        result = 0;
                    }
                } else {
                    result = convertChar(cell, c, *node, chp, pap);
                }
                // A paragraph mark with more characters after it in the same run does not end the
                // paragraph: it becomes a space, and the end that convertChar noted is taken back.
                if (c == 13 && paragraphEnd_ && k + 1 < runEnd) {
                    cell.unit = u' ';
                    paragraphEnd_ = false;
                }
            }
            if (result == 0 && !appendCell(cell, node, target, pap)) result = -1;
            if (result == 0) {
                if (c != 9) tabCount_ = 0;
                // Anchors are left out because their width, where they take room in the line, was
                // already added when the character was converted.
                if (!cell.isAnchor()) advanceLine(cell, cell.attr == fullAttr ? fullAttr : runAttr);
                // A text box is measured by its widest line, without the paragraph mark; a drop
                // cap by the width its line has reached so far.
                if (modes_.sizingTextBox && !modes_.inTableCell && lineWidth_ > modes_.measuredWidth &&
                    c != 13)
                    modes_.measuredWidth = lineWidth_;
                if (modes_.dropCap) modes_.measuredWidth = lineWidth_;
            }
            // Counted only after the conversion, since pageOrSectionBreak looks up the section at
            // this very character's position. The story-end test below then needs the count to
            // include it.
            countChar();
            if (paragraphEnd_ || flow_.sectionEnd ||
                (position_.storyOffsetMode && position_.storyOffset >= position_.storyEnd)) {
                endParagraph(target.last() ? target.last()->lastChar() : nullptr, target, pap, &chp);
                // The page is opened only after endParagraph has measured the nodes, because
                // newPageAfterParagraph resets the used height and switches the lists.
                // endParagraph can also ask for the page itself, through breakPageBefore.
                if (flow_.newPagePending) newPageAfterParagraph();
            }
        }
        fc += static_cast<uint32_t>(length) * unit;
        i = runEnd;
    }
    // Characters the stream did not hold are counted, showing nothing: at once, since a damaged
    // piece table can claim billions of them.
    countChars(n - present);
    return true;
}

// Returns false only for an anchor whose frame cannot be found; the caller then treats the
// character as showing nothing.
bool DocModelBuilder::appendCell(CharCell& cell, ParagraphNode*& node, ParagraphList& target,
                                 const Pap& pap) {
    if (cell.isAnchor()) return appendAnchor(cell, node, target, pap);
    // Spaces and the paragraph mark leave the flag alone, so a paragraph of one in-line frame and
    // blanks is still spaced by its frame. Any other text clears it.
    if (anchorFirst_ && !(cell.isPlainText() && cell.unit == u' ') && !cell.isParagraphMark())
        anchorFirst_ = false;
    node->cells().append(cell);
    return true;
}

void DocModelBuilder::advanceLine(const CharCell& cell, uint16_t shownAttr) {
    const int32_t width =
        MeasureCharWidth(cell.unit, document_.textAttrTable.at(shownAttr), modes_.sizingTextBox);
    lineWidth_ = static_cast<int32_t>(std::min<int64_t>(int64_t{lineWidth_} + width, INT32_MAX));
}

void DocModelBuilder::countChar() {
    countChars(1);
}

void DocModelBuilder::countChars(int32_t count) {
    if (count <= 0) return;
    position_.cp += static_cast<uint32_t>(count);
    if (position_.storyOffsetMode)
        position_.storyOffset = ClampToInt32(int64_t{position_.storyOffset} + count);
}

// Does nothing beyond resetting the height for stories outside the body and for table cells. When
// a page is added, both lists are pointed at it, so that characters still to come from the same
// read land there.
void DocModelBuilder::newPageAfterParagraph() {
    flow_.newPagePending = false;
    flow_.heightUsed = 0;
    if (inOtherStory() || modes_.inTableCell) return;
    if (!appendPage(DocPageList::Body)) return;
    ParagraphList* list = &currentParagraphList(false);
    flow_.list = list;
    flow_.overrideList = list;
}

// Returns the node that takes the next character, starting a new one where needsNewNode says so.
// Because every body node is made here or in the anchor methods, the pending section record is
// hung on the first node made here after a section start.
ParagraphNode* DocModelBuilder::nodeForChar(ParagraphList& list, char16_t c) {
    if (!needsNewNode(list, c)) {
        paragraphStart_ = false;
        return list.last();
    }
    auto* node = new ParagraphNode();
    node->chars = std::make_unique<CharArray>();
    list.append(node);
    if (flow_.sectionStart && !inOtherStory() && !modes_.inTableCell) {
        structure_->attachSectionBreak(*node);
        flow_.sectionStart = false;
    }
    return node;
}

// The order of the tests matters: a node that ends with a mark or line break is closed before the
// width is looked at, and a space, line feed or paragraph mark never starts a node for width
// alone, so it stays on the line it ends.
bool DocModelBuilder::needsNewNode(ParagraphList& list, char16_t c) {
    ParagraphNode* last = list.last();
    if (!last) return true;
    const CharCell* cell = last->charAt(last->charCount() - 1);
    if (!cell) return false;
    if (cell->isParagraphMark() || (cell->isPlainText() && cell->unit == 11)) return true;
    if (c == u' ' || c == 10 || c == 13) return false;
    if (flow_.columnWidth <= 0 || lineWidth_ <= flow_.columnWidth) return false;
    // The excess is carried over: in a column of 9000, a line that has reached 9300 starts the
    // next node at 300.
    lineWidth_ -= flow_.columnWidth;
    return true;
}

// Returns 0 when the cell, perhaps rewritten, is to be appended and -1 when nothing is. It also
// sets the flags that end a paragraph or page, which buildRuns reads after each character.
int DocModelBuilder::convertChar(CharCell& cell, char16_t c, ParagraphNode& node, const Chp& chp,
                                 const Pap& pap) {
    // The separator stories between 3 and 4 are not shown; the 4 that ends them must still be seen.
    if (modes_.skippingSeparator && !(chp.fSpec && c == 4)) return -1;
    // Asked before the special characters are sorted out. In a header or footer this is skipped,
    // and only case 2 of convertSpecialChar asks.
    if (!modes_.headerFooter && structure_->noteMark(cell, chp.fSpec && c == 2)) return 0;
    if (chp.fSpec) return convertSpecialChar(cell, c, node, chp, pap);
    switch (c) {
        case 1:
            return -1;
        case 7:  // the end of a table cell
        case 13:
            cell.unit = kParagraphMarkUnit;
            paragraphEnd_ = true;
            return 0;
        case 9:
            if (modes_.headerFooter) ++tabCount_;
            return 0;
        case 11: {
            const CharCell* last = node.lastChar();
            return last && last->isPlainText() && last->unit == 11 ? -1 : 0;
        }
        case 12:
            return pageOrSectionBreak(cell, node, false);
        case 14:
            return columnBreak(cell, node);
        default:
            break;
    }
    // In an 8-bit piece, a value of 0x93 is entry 19 of the table and becomes 0x201C; a zero entry
    // leaves the value as it is. Values from 0xF000 to 0xF0FF are handled last, together with the
    // cell's attribute.
    uint32_t u = NormalizeWordChar(c);
    // An 8-bit piece holds Windows-1252 text.
    if (!position_.unicode && u >= 0x80 && u <= 0x9F && kWindows1252High[u - 0x80] != 0)
        u = kWindows1252High[u - 0x80];
    if ((u & 0xFF00) == 0xF000) u = StripSymbolFontOffset(u, cell.attr);
    cell.unit = static_cast<char16_t>(u);
    return 0;
}

// Puts the break on a paragraph mark. Unlike a page break it does not set paragraphEnd_, so the
// nodes before and after it stay unfinished and get their properties together at the paragraph's
// real end.
int DocModelBuilder::columnBreak(CharCell& cell, ParagraphNode& node) {
    CharCell* last = node.lastChar();
    // An empty node has no cell to look at, so the end of the node before it decides.
    if (!last && node.list) {
        ParagraphNode* before = node.list->prev(&node);
        last = before ? before->lastChar() : nullptr;
    }
    if (last && last->isParagraphMark()) {
        // The break goes onto the mark that is already there.
        last->withAttrKind(CellKind::Text, CellFlag::kColumnBreak);
        return -1;
    }
    cell = CharCell::make(kParagraphMarkUnit, cell.attr, CellKind::Text, CellFlag::kColumnBreak);
    return 0;
}

// The same character stands for both breaks; whether a section starts at this position tells them
// apart. A section break adds no cell of its own, while a page break becomes a paragraph mark with
// the break flag and ends the paragraph.
int DocModelBuilder::pageOrSectionBreak(CharCell& cell, ParagraphNode& node, bool special) {
    const int32_t pageCount = document_.pages ? document_.pages->count() : 0;
    if (!reader_.enterSectionAt(position_.cp, pageCount)) {
        if (special || modes_.inTableCell) return -1;
        // A header, footer, note or text box makes no pages: its page break shows nothing.
        if (inOtherStory()) return -1;
        cell = CharCell::make(kParagraphMarkUnit, cell.attr, CellKind::Text, CellFlag::kPageBreak);
        paragraphStart_ = true;
        paragraphEnd_ = true;
        // Rounded strictly, so that a break at a full page still moves on: with a body of 10000, a
        // used height of 4000 becomes 10000 and one of 10000 becomes 20000.
        flow_.heightUsed = RoundUpToPage(flow_.heightUsed, flow_.bodyHeight, true);
        flow_.newPagePending = true;
        return 0;
    }
    // Saved only for the first section end that is pending, so another break before the paragraph
    // closes cannot overwrite it.
    if (!flow_.sectionEnd) *savedSep_ = reader_.currentSep();
    flow_.sectionEnd = true;
    const ParagraphNode* before = node.list ? node.list->prev(&node) : nullptr;
    // An empty node gets a mark only where needed. For an ordinary break that is when the text
    // before is not yet closed by a mark. For a special one it is when it is closed, which keeps
    // an empty paragraph there. Without a mark, measureParagraphNodes deletes the empty node,
    // except in a table cell.
    bool mark = false;
    if (node.charCount() == 0) {
        if (special)
            mark = before && EndsWithMark(before);
        else
            mark = !before || before->charCount() == 0 || !EndsWithMark(before);
    }
    if (mark) node.cells().append(CharCell::make(kParagraphMarkUnit, currentTextAttr_, CellKind::Text, 0));
    return -1;
}

int DocModelBuilder::convertSpecialChar(CharCell& cell, char16_t c, ParagraphNode& node, const Chp& chp,
                                        const Pap& pap) {
    switch (c) {
        case 0:
            cell = CharCell::make(0x84, cell.attr, CellKind::Text, CellFlag::kPageNumber);
            return 0;
        // The frame's id is stored as the cell's character, and appendAnchor finds the frame again
        // by it. A frame with position flags stands in the line, so its width is added to the line
        // and to a box being measured.
        case 1: {
            FrameNode* frame = structure_->makeInlinePicture(chp);
            if (!frame) return -1;
            structure_->fixInlineNeighbour(node, *frame);
            cell = CharCell::make(static_cast<char16_t>(frame->id()), cell.attr, CellKind::Anchor, 0);
            if (frame->positionFlags() != 0) {
                const int32_t width = frame->rect.right - frame->rect.left;
                lineWidth_ = static_cast<int32_t>(
                    std::clamp<int64_t>(int64_t{lineWidth_} + width + pap.dxaLeft, INT32_MIN, INT32_MAX));
                if (modes_.sizingTextBox) modes_.measuredWidth += width;
            }
            // An anchor drops what was found before it, so eastAsianText depends on the characters
            // after the last frame.
            latinOnly_ = true;
            return 0;
        }
        case 2:
            return structure_->noteMark(cell, true) ? 0 : -1;
        case 3:
            if (modes_.headerFooter) modes_.skippingSeparator = true;
            return -1;
        case 4:
            if (modes_.headerFooter && modes_.skippingSeparator) modes_.skippingSeparator = false;
            return -1;
        case 8: {
            bool failed = false;
            // Drawing the object can read a text box, whose paragraphs set the shared style id in
            // buildRuns; the outer paragraph's own is put back afterwards.
            const uint16_t istd = paragraph_.styleId;
            FrameNode* frame = structure_->drawnObject(chp, failed);
            paragraph_.styleId = istd;
            ++frameCounter_;
            // A failure is recorded in the document and the engine, but reading goes on: the
            // character shows nothing. A null frame without failure leaves no error.
            if (failed) {
                document_.errorWord = kDrawnObjectError;
                GetEngineState().lastError = kDrawnObjectError;
                SignalEngineError();
                return -1;
            }
            if (!frame) return -1;
            if (frame->positionFlags() != 0) {
                structure_->fixInlineNeighbour(node, *frame);
                const int32_t width = frame->rect.right - frame->rect.left;
                lineWidth_ = static_cast<int32_t>(
                    std::clamp<int64_t>(int64_t{lineWidth_} + width, INT32_MIN, INT32_MAX));
                if (modes_.sizingTextBox) modes_.measuredWidth += width;
            } else if (modes_.inTableCell) {
                modes_.floatingAnchorInCell = true;
            }
            latinOnly_ = true;
            cell = CharCell::make(static_cast<char16_t>(frame->id()), cell.attr, CellKind::Anchor, 0);
            return 0;
        }
        case 12:
            return pageOrSectionBreak(cell, node, true);
        case 19:
            // From here buildRuns sends each character to fieldChar, for as long as fieldMode
            // stays set.
            fieldKinds_.fieldMode = true;
            return fieldChar(c, node, chp, pap);
        // The character to show comes from the run's xchSym; the 40 in the text only stands in its
        // place.
        case 40:
            cell.unit = static_cast<char16_t>(SymbolCharCode(chp.xchSym));
            return 0;
        default:
            // The other special characters (annotation marks, footnote separators, field marks
            // outside fields and the like) show nothing.
            return -1;
    }
}

// Appends the anchor cell and ties the frame to it. `node` is a reference, as the anchor may have
// to go into a new node on another page.
bool DocModelBuilder::appendAnchor(CharCell& cell, ParagraphNode*& node, ParagraphList& list,
                                   const Pap& pap) {
    FrameNode* frame = document_.floatingFrames.findById(cell.unit);
    if (!frame) return false;
    if (frame->positionFlags() != 0) {
        // True also for an empty node, so the first frame of a paragraph counts. With several
        // frames in a row, the last one sets the spacing.
        bool allAnchors = true;
        for (const CharCell& each : node->cells())
            allAnchors = allAnchors && each.isAnchor();
        if (allAnchors) {
            anchorFirst_ = true;
            anchorFirstFrame_ = frame;
        }
        if (!inOtherStory() && !modes_.inTableCell) {
            paragraphStart_ = true;
            ParagraphList* pages = flowToNewPages();
            paragraphStart_ = false;
            // The frame no longer fits the current flow, so the lists are switched and the line
            // starts again at the list indent, or at zero.
            if (pages) {
                flow_.overrideList = pages;
                flow_.list = pages;
                node = new ParagraphNode();
                node->chars = std::make_unique<CharArray>();
                pages->append(node);
                lineWidth_ = pap.ilfo != 0 ? pap.dxaLeft : 0;
            }
        }
    }
    (void)list;
    // Taken before the append, when the cell count equals the index the anchor is about to get: a
    // node of 3 cells gives 3.
    frame->anchorParagraph = node;
    frame->anchorCell = node->charCount();
    node->cells().append(cell);
    return true;
}

// Returns the paragraph that holds the frame's anchor. A new node is not yet in `list` and must be
// placed by the caller; a node reused while a box is being sized already stands in it.
ParagraphNode* DocModelBuilder::anchorParagraph(FrameNode& frame, ParagraphList& list, bool closeWithMark) {
    ParagraphNode* node = nullptr;
    if (modes_.sizingTextBox) {
        ParagraphNode* last = list.last();
        // An empty last node is removed first, so that the anchor can join the open text before
        // it. A node already closed by a mark is not reused.
        if (last && last->charCount() == 0) {
            list.removeAndDelete(last);
            last = list.last();
        }
        if (last && !EndsWithMark(last)) node = last;
    }
    // 0xFFFF means that no run has set an attribute yet; entry 0 is used then.
    const uint16_t attr = currentTextAttr_ == 0xFFFF ? 0 : currentTextAttr_;
    if (!node) {
        node = new ParagraphNode();
        node->chars = std::make_unique<CharArray>();
        node->paraIndex = std::max(currentParaProps_, 0);
        if (flow_.sectionStart && !inOtherStory() && !modes_.inTableCell) {
            structure_->attachSectionBreak(*node);
            flow_.sectionStart = false;
            flow_.heightUsed = 0;
        }
    }
    frame.anchorParagraph = node;
    frame.anchorCell = node->charCount();
    node->cells().append(CharCell::make(static_cast<char16_t>(frame.id()), attr, CellKind::Anchor, 0));
    if (closeWithMark) node->cells().append(CharCell::make(kParagraphMarkUnit, attr, CellKind::Text, 0));
    return node;
}

void DocModelBuilder::setCellKind(CharCell& cell, CellKind kind, uint8_t flags) {
    if (cell.attrKind() == kind && cell.attrFlags() == flags) return;
    cell.withAttrKind(kind, flags);
}

// Puts the label's text at the front of the paragraph being ended and returns the properties its
// level gives, or nothing when there is no open node or no label. It must run before
// finishedParagraphs moves on, or the paragraph's first node cannot be found.
std::optional<uint16_t> DocModelBuilder::insertListNumber(ParagraphList& list, const Pap& pap,
                                                          const Chp* chp) {
    ParagraphNode* first = FirstUnfinished(list, flow_.finishedParagraphs);
    if (!first) return std::nullopt;
    const auto label = listLabel(pap, chp ? *chp : Chp{});
    if (!label) return std::nullopt;
    CharArray& cells = first->cells();
    // The label follows the frames anchored at the paragraph's start.
    int32_t at = 0;
    while (at < first->charCount() && first->charAt(at)->isAnchor())
        ++at;
    const auto count = static_cast<int32_t>(label->units.size());
    for (int32_t i = 0; i < count; ++i)
        cells.insertAt(at + i, CharCell::make(label->units[static_cast<size_t>(i)], label->textAttr,
                                              CellKind::Text, CellFlag::kLabelText));
    // Frames anchored after the label keep naming their own anchor cells.
    for (int32_t i = at + count; i < first->charCount(); ++i) {
        // After one leading anchor, a two-character label is inserted at 1 and 2, and an anchor
        // that was at cell 3 now stands at 5. Its frame still says 3, which is not below `at`, so
        // 2 is added.
        const CharCell& cell = *first->charAt(i);
        FrameNode* frame = cell.isAnchor() ? cell.frameById(&document_) : nullptr;
        if (frame && frame->anchorParagraph == first && frame->anchorCell >= at) frame->anchorCell += count;
    }
    first->listRef = label->listId;
    first->setListLevel(label->level);
    first->listNumber = label->number;
    // Automatic spacing that Word writes as 100 twips is dropped beside other list paragraphs.
    constexpr int32_t kAutoSpaceMark = 100;
    if (pap.fDyaBeforeAuto && pap.dyaBefore == kAutoSpaceMark)
        first->flags43 |= ParagraphNode::kDropSpaceBefore;
    if (pap.fDyaAfterAuto && pap.dyaAfter == kAutoSpaceMark) first->flags43 |= ParagraphNode::kDropSpaceAfter;
    return label->paraProps;
}

// Closes the open nodes in a fixed order: the description feeds the properties, these feed the
// heights, and only then are the nodes counted as finished. `cell` is the last cell, or null when
// there is none; `chp` may be null too.
void DocModelBuilder::endParagraph(CharCell* cell, ParagraphList& list, const Pap& pap, const Chp* chp) {
    describeEndingParagraph(pap, chp);
    const int32_t props = endingParagraphProps(cell, list, pap, chp);
    currentParaProps_ = props;
    const ParaProps& paraProps = document_.paraPropsPool.at(props);
    ParagraphNode* firstKept = measureParagraphNodes(list, props, paraProps);
    if (modes_.headerFooter) addHeaderFooterBorders(paraProps);
    if (pap.fContextualSpacing && firstKept)
        firstKept->flags43 |= ParagraphNode::kDropSpaceBefore | ParagraphNode::kDropSpaceAfter;
    if ((paraProps.paraFlags & ParaFlag::kPageBreakBefore) && !inOtherStory() && !modes_.inTableCell)
        breakPageBefore(list, firstKept);
    // Taken after empty nodes have been removed, so the next paragraph's first node is found at
    // the right place.
    flow_.finishedParagraphs = list.count();
    // The section is closed while sectionEnd is still set, as startNextParagraph clears it; list
    // numbers start again with the new section.
    if (flow_.sectionEnd && !modes_.headerFooter) {
        structure_->closeSection(list.last());
        restartListNumbers();
    }
    startNextParagraph();
}

void DocModelBuilder::describeEndingParagraph(const Pap& pap, const Chp* chp) {
    // A paragraph without visible characters takes its size from the run. `hps` is in half points,
    // so 24 becomes 240 twentieths of a point, which is 12 points.
    if (paragraph_.largestFontSize == 0 && chp) {
        paragraph_.largestFontSize = chp->hps * 10;
        paragraph_.largestFontAttr = currentTextAttr_ == 0xFFFF ? 0 : currentTextAttr_;
    }
    paragraph_.styleId =
        static_cast<uint16_t>(std::max<int16_t>(styleId(static_cast<uint16_t>(pap.istd)), 0));
    paragraph_.headerOrFooter = modes_.headerFooter;
    paragraph_.sizingTextBox = modes_.sizingTextBox;
    paragraph_.inTableCell = modes_.inTableCell;
    paragraph_.firstInCell = modes_.inTableCell && modes_.firstInCell;
    paragraph_.lastInCell = modes_.inTableCell && modes_.lastInCell;
    paragraph_.eastAsianText = !latinOnly_;
}

int32_t DocModelBuilder::endingParagraphProps(CharCell* cell, ParagraphList& list, const Pap& pap,
                                              const Chp* chp) {
    // A paragraph that starts with a frame in its line is spaced by the frame, not by a multiple.
    paragraph_.anchoredFrameHeight =
        anchorFirst_ && anchorFirstFrame_
            ? std::max(anchorFirstFrame_->rect.bottom - anchorFirstFrame_->rect.top, 0)
            : 0;
    // The frame height is set just for this call and cleared again, so that properties interned
    // later do not pick it up.
    int32_t props = internParaProps(pap);
    paragraph_.anchoredFrameHeight = 0;
    // A number is given only when a real mark closes the paragraph. One cut off by a page or
    // section break gets none here.
    if (pap.ilfo != 0 && cell && cell->isParagraphMark() && !flow_.newPagePending && !flow_.sectionEnd) {
        // The paragraph takes the properties its list level gives it.
        if (const auto listProps = insertListNumber(list, pap, chp)) props = *listProps;
    }
    if (flow_.newPagePending) props = withoutBordersAcrossBreak(props);
    return props;
}

// The paragraph before a page break draws no border across the break.
int32_t DocModelBuilder::withoutBordersAcrossBreak(int32_t props) {
    // The change is made on a copy, since pooled properties may be shared with other paragraphs.
    ParaProps copy = document_.paraPropsPool.at(props);
    copy.borderSides = 0;
    copy.borderStyle = 0;
    copy.borderStyle2 = 0xFF;
    copy.borderWidth = 11;
    copy.shadeColor = kNoShadeColor;
    copy.shadeBackColor = 0xFFFFFFFF;
    return document_.paraPropsPool.intern(copy);
}

// Gives each open node its properties, note number and estimated height, and returns the first
// node kept, or null when none is left.
ParagraphNode* DocModelBuilder::measureParagraphNodes(ParagraphList& list, int32_t props,
                                                      const ParaProps& paraProps) {
    ParagraphNode* firstKept = nullptr;
    ParagraphNode* node = FirstUnfinished(list, flow_.finishedParagraphs);
    const CharCell largest{paragraph_.largestFontAttr, largestFontChar_};
    while (node) {
        // Fetched before the node may be deleted. Empty nodes stay only in table cells.
        ParagraphNode* next = list.next(node);
        if (node->charCount() == 0 && !modes_.inTableCell) {
            list.removeAndDelete(node);
            node = next;
            continue;
        }
        if (!firstKept) firstKept = node;
        node->paraIndex = props;
        node->flags42 |= 0x01;
        node->noteId = flow_.noteNumber;
        double extra = 0;
        int32_t height = EstimateParagraphHeight(*node, props, largest, extra);
        if (anchorFirst_ && anchorFirstFrame_)
            height = std::max(height, anchorFirstFrame_->rect.bottom - anchorFirstFrame_->rect.top);
        // The heights add up: from 5000, two nodes of 240 get line bottoms of 5240 and 5480. A
        // node that does not count keeps the bottom reached before it.
        if (nodeHeightCounts(paraProps))
            flow_.heightUsed = static_cast<int32_t>(
                std::min<int64_t>(int64_t{flow_.heightUsed} + std::max(height, 0), INT32_MAX));
        node->lineBottom = flow_.heightUsed;
        node = next;
    }
    return firstKept;
}

// A header line of tabs takes a line only when its last tab reaches the column's end.
bool DocModelBuilder::nodeHeightCounts(const ParaProps& paraProps) {
    // With two tabs counted, a second stop at 4500 and a column of 9000, the line takes no height.
    // The count is cleared by the test, so later nodes of the paragraph count as usual.
    if (tabCount_ <= 0 || !modes_.headerFooter) return true;
    const int32_t stop = tabCount_ <= kTabStopCount ? paraProps.tabPos[tabCount_ - 1] : 0;
    tabCount_ = 0;
    return stop >= flow_.columnWidth;
}

void DocModelBuilder::addHeaderFooterBorders(const ParaProps& paraProps) {
    if (paraProps.borderSides & BorderSide::kTop)
        flow_.heightUsed += paraProps.borderWidth + paraProps.borderSpaceTop;
    if (paraProps.borderSides & BorderSide::kBottom)
        flow_.heightUsed += paraProps.borderWidth + paraProps.borderSpaceBottom + 50;
}

void DocModelBuilder::breakPageBefore(ParagraphList& list, ParagraphNode* firstKept) {
    // Not strict: text that ends exactly at a page's end already leaves this paragraph at the top
    // of the next.
    flow_.heightUsed = RoundUpToPage(flow_.heightUsed, flow_.bodyHeight, false);
    if (!firstKept) return;
    // The paragraph before may already sit on the page before: the break still goes on its mark, or
    // layout would take this paragraph back onto that page.
    ParagraphNode* before = ParagraphNode::prevInFlow(&list, firstKept);
    // Without text before it the paragraph already opens the flow, so no further page is asked
    // for.
    if (before && before->charCount() > 0) {
        before->lastChar()->withAttrKind(CellKind::Text, CellFlag::kPageBreak);
        flow_.newPagePending = true;
    }
}

// Clears what belongs to one paragraph. newPagePending is left alone, because buildRuns looks at
// it right after endParagraph returns.
void DocModelBuilder::startNextParagraph() {
    flow_.sectionEnd = false;
    paragraphEnd_ = false;
    latinOnly_ = true;
    paragraphStart_ = true;
    anchorFirst_ = false;
    anchorFirstFrame_ = nullptr;
    lineWidth_ = 0;
    paragraph_.largestFontSize = 0;
    paragraph_.largestFontAttr = 0;
    largestFontChar_ = 0;
    paragraph_.hasPreviousParagraph = true;
}

// Reads paragraphs until the limit, the end of the pieces or the mode's own end, and returns the
// characters consumed, or -1 on failure. A limit of 0 or less means none.
int32_t DocModelBuilder::readStory(DocStoryMode mode, ParagraphList* list, int32_t limit,
                                   const Pap* framePap) {
    progressStep();
    int64_t consumed = 0;
    // Stories nest, since a note or text box is read in the middle of a paragraph, so the outer
    // story's cap is put back after each paragraph and on leaving.
    const int64_t savedCap = charCap_;
    std::unique_ptr<Pap> pap;
    const bool stopsAtStoryEnd = mode >= DocStoryMode::TextBox && limit > 0;
    for (;;) {
        // A used-up piece leads to the next one, and the story ends when no piece can be selected.
        // The limit is tested only once there are characters to read.
        if (position_.remaining <= 0) {
            if (position_.remaining == 0) ++position_.piece;
            if (!selectPiece()) break;
            continue;
        }
        if (limit > 0 && consumed >= limit) break;
        progressStep();
        const auto fcLimit = paragraphLimit();
        // Read again only at a paragraph's start: a paragraph spread over several pieces keeps the
        // properties found at its mark.
        if (paragraphStart_ || !pap)
            pap = std::make_unique<Pap>(
                reader_.paragraphPapAtMark(position_.fc, position_.piece, position_.remaining));
        if (mode == DocStoryMode::Frame && framePap && !SameFrame(*framePap, *pap)) break;
        if (mode == DocStoryMode::DropCap && pap->dcs == 0) break;
        charCap_ = limit > 0 ? limit - consumed : -1;
        // The story's own last paragraph mark is not built.
        ParagraphList* target = stopsAtStoryEnd && consumed >= limit - 1 ? nullptr : list;
        // With a limit of 10 and 4 consumed, the cap is 5, which stops before the last character.
        // The next pass starts at 9 with no target and only counts the mark.
        if (target && stopsAtStoryEnd) charCap_ = limit - 1 - consumed;
        // A header or footer whose writer put no extra mark after its last paragraph ends on that
        // paragraph's own mark: the paragraph still takes its properties and its room in the frame.
        if (!target && list && mode == DocStoryMode::HeaderFooter && !paragraphStart_)
            endParagraph(nullptr, *list, *pap, nullptr);
        const bool sectionOpen = !flow_.sectionStart;
        const int32_t n =
            target ? readParagraph(*pap, target) : readPlainParagraph(*pap, nullptr, fcLimit.value_or(0));
        charCap_ = savedCap;
        if (n < 0) return -1;
        consumed += n;
        if (paragraphStart_) pap.reset();
        // Nothing was consumed, so another pass would stand at the same place forever.
        if (n == 0) break;
        // The body is read one section at a time: it stops when this paragraph closed a section
        // and a new one is waiting to start.
        if (sectionOpen && flow_.sectionStart && mode == DocStoryMode::Main) break;
    }
    charCap_ = savedCap;
    return static_cast<int32_t>(std::min<int64_t>(consumed, INT32_MAX));
}

}  // namespace kx
