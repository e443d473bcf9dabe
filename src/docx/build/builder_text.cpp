// The builder's text core: which list receives paragraphs, paragraph nodes of about one line each,
// run text as character cells, special cells, notes and bookmarks.
#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "base/code_page.h"
#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_reader_context.h"
#include "docx/parts/docx_font_table.h"
#include "docx/parts/docx_section.h"
#include "docx/parts/docx_states.h"
#include "docx/parts/docx_value_codes.h"
#include "wordproc/import/char_measure.h"
#include "wordproc/import/section_paragraphs.h"
#include "wordproc/import/word_chars.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

constexpr char16_t kCarriageReturn = 13;
// Bookmark cells name their bookmark by a 16-bit unit.
constexpr size_t kMaxBookmarks = 0xFFFF;
// The cell flags of text inside a field or hyperlink result.
constexpr uint8_t kFieldTextFlags = 0xC4;

// Tests one UTF-16 unit against inclusive ranges. appendRunText clears latinOnly_ on a hit, and
// nothing in that method sets it again.
bool IsEastAsianUnit(char16_t u) {
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0x2FDF) || (u >= 0x3040 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F);
}

}  // namespace

// Searching first lets equal records share one index. A negative search result means no equal
// record exists, and only then is the table extended.
uint16_t DocxDocumentBuilder::internTextAttr(const TextAttr& attr) {
    const int32_t found = findTextAttr(attr);
    return found >= 0 ? static_cast<uint16_t>(found) : adoptTextAttr(attr);
}

int32_t DocxDocumentBuilder::findTextAttr(const TextAttr& attr) {
    return document_.textAttrTable.find(attr);
}

// A full table answers the default record's index.
uint16_t DocxDocumentBuilder::adoptTextAttr(const TextAttr& attr) {
    return document_.textAttrTable.append(attr);
}

const TextAttr& DocxDocumentBuilder::textAttr(uint16_t index) const {
    return document_.textAttrTable.at(index);
}

// An override list wins over the page flow. Otherwise the cached body frame is used, or with none
// cached, the column that the last page resumes; its content is created on first demand. Null
// means there is no page or no column to write to.
ParagraphList* DocxDocumentBuilder::currentParagraphList() {
    if (overrideList_) return overrideList_;
    if (!currentBodyFrame_) {
        currentPage_ = document_.pages ? document_.pages->at1(document_.pages->count()) : nullptr;
        currentBodyFrame_ = currentPage_ ? currentPage_->resumeColumn() : nullptr;
        if (!currentBodyFrame_) return nullptr;
    }
    if (ParagraphList* list = currentBodyFrame_->paragraphs()) return list;
    currentBodyFrame_->setContent(FrameNode::createContent(currentBodyFrame_, FrameKind::Body));
    // The paragraph count belongs to one frame's content, so it restarts with the new content.
    paragraphCounter_ = 0;
    return currentBodyFrame_->paragraphs();
}

bool DocxDocumentBuilder::newParagraph(ParagraphList* list) {
    if (!list) return false;
    auto* node = new ParagraphNode;
    list->append(node);
    node->cells();
    // The pending flag is used up by the first paragraph made in the body. Paragraphs in cells,
    // notes and header or footer parts leave it set, so the section still starts at the next body
    // paragraph.
    if (sectionPending_ && inBody()) {
        node->flags72 |= ParagraphNode::kSectionStart;
        sectionPending_ = false;
        attachSectionBreak(*node);
    }
    return true;
}

ParagraphNode* DocxDocumentBuilder::lastParagraph() {
    ParagraphList* list = currentParagraphList();
    return list ? list->last() : nullptr;
}

bool DocxDocumentBuilder::appendCell(CharCell cell) {
    ParagraphNode* node = lastParagraph();
    return node && node->cells().append(cell);
}

void DocxDocumentBuilder::setCellKind(CharCell& cell, CellKind kind, uint8_t flags) {
    if (cell.attrKind() == kind && cell.attrFlags() == flags) return;
    cell.withAttrKind(kind, flags);
}

void DocxDocumentBuilder::addRun(const DocxRunText& run) {
    if (run.text) appendRunText(currentParagraphList(), run);
}

int32_t DocxDocumentBuilder::charWidth(const CharCell& cell) {
    // An anchor cell's unit is a frame id, not a character. Its width comes from the frame at each
    // call and stays out of the cache; a missing frame or one without position flags takes no
    // room.
    if (cell.isAnchor()) {
        const FrameNode* frame = document_.floatingFrames.findById(cell.unit);
        return frame && frame->positionFlags() != 0 ? frame->extentX(false, false) : 0;
    }
    // The attribute fills the high 16 bits and the unit the low 16, so attribute 3 with unit 0x41
    // gives 0x00030041 and two different pairs cannot share a key.
    const uint32_t key = (uint32_t{cell.attr} << 16) | cell.unit;
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    const int32_t width = MeasureCharWidth(cell.unit, textAttr(cell.attr), false);
    widths_.emplace(key, width);
    return width;
}

int32_t DocxDocumentBuilder::nodeWidth(const ParagraphNode& node) {
    int32_t width = 0;
    for (int32_t i = 0; i < node.charCount(); ++i)
        width += charWidth(*node.charAt(i));
    return width;
}

// Appends to the list's last node, so a paragraph must already exist; without one nothing is
// stored and the result is false. Attributes are settled once for the whole run, then units are
// stored one by one and new nodes are begun as lines fill.
bool DocxDocumentBuilder::appendRunText(ParagraphList* list, const DocxRunText& run) {
    if (!list || !run.text || !list->last()) return false;
    ParagraphNode* node = list->last();
    int32_t width = 0;
    // The node and its width change together, since the width must describe the node that receives
    // the next unit.
    auto startNode = [&] {
        if (!newParagraph(list)) return;
        node = list->last();
        width = 0;
    };
    // Field text stays in the node it began in, even when that node is over the cell limit.
    if (!run.inField) {
        const CharCell* last = node->lastChar();
        if ((last && last->unit == kCarriageReturn) || node->charCount() > kDocxMaxNodeCells) startNode();
    }
    // Earlier runs may have filled part of this node, so the count goes on from their width rather
    // than from zero.
    width = nodeWidth(*node);

    uint16_t attr = run.attr;
    if (run.plain) {
        // Works on a copy because other cells may use the interned record. Of the style bits only
        // bold survives.
        TextAttr plain = textAttr(attr);
        plain.style &= TextStyle::kBold;
        plain.color = 0;
        attr = internTextAttr(plain);
    }
    noteRunAttr(attr);
    // Small capitals: only the lower-case letters become capitals of the reduced size.
    const uint16_t fullAttr =
        textAttr(attr).showsSmallCapitals() ? internTextAttr(textAttr(attr).atFullSize()) : attr;
    // The cell made here is thrown away; it serves to obtain the index of the same attribute
    // marked as field text.
    auto cellAttr = [&](uint16_t index) {
        return run.inField ? CharCell::make(0, index, CellKind::Field, kFieldTextFlags).attr : index;
    };
    const uint16_t fieldAttr = cellAttr(attr);
    const uint16_t fullFieldAttr = fullAttr == attr ? fieldAttr : cellAttr(fullAttr);
    // Captures the node by reference, so units stored after startNode go into the new node. Field
    // text is also collected in fieldText_.
    auto store = [&](char16_t unit, uint16_t index) {
        if (run.inField) fieldText_.AppendChar(unit);
        if (IsEastAsianUnit(unit)) latinOnly_ = false;
        node->cells().append(CharCell{index, unit});
    };

    // A symbol is one cell and returns before the width test, so it does not end a node itself;
    // the next run's starting width includes it.
    if (run.symbol) {
        store(static_cast<char16_t>(SymbolCharCode(static_cast<uint32_t>(HexStrToInt(run.text)))),
              fullFieldAttr);
        return true;
    }
    const size_t bytes = std::strlen(run.text);
    // UTF-8 text gives at most one UTF-16 unit per byte, so this always fits. The extra unit keeps
    // the buffer from being empty for empty text.
    Vector<char16_t> units(bytes + 1);
    const int count =
        Utf8ToWide(run.text, static_cast<int>(bytes), units.data(), static_cast<int>(units.size()));
    for (int i = 0; i < count && units[size_t(i)] != 0; ++i) {
        char16_t unit = units[size_t(i)];
        // Decided before the letter is raised, so a letter that becomes a capital still takes the
        // reduced size in small capitals. Letters outside a to z are neither raised nor reduced.
        const bool lowerCase = unit >= 'a' && unit <= 'z';
        if (run.upperCase && lowerCase) unit = static_cast<char16_t>(unit - 'a' + 'A');
        if ((unit & 0xFF00) == 0xF000) unit = static_cast<char16_t>(StripSymbolFontOffset(unit, attr));
        store(unit, lowerCase ? fieldAttr : fullFieldAttr);
        width += charWidth(CharCell{lowerCase ? attr : fullAttr, unit});
        // A node ends at the column's width; text the font engine cannot measure ends one at the cell
        // limit instead, so that nodes stay about a line long.
        const bool full =
            columnWidth_ > 0 && (width >= columnWidth_ || node->charCount() > kDocxMaxNodeCells);
        // The unit that fills the line stays in the old node. With a column of 100 and a width of
        // 95, a unit 8 wide gives 103 and the next unit opens a new node at 0. A carriage return
        // ends the node even in field text.
        if ((!run.inField && full) || unit == kCarriageReturn) startNode();
    }
    return true;
}

void DocxDocumentBuilder::makeNoteReference(CharCell& cell, bool isReference, uint8_t noteKind,
                                            int32_t noteId) {
    int32_t number = noteNumber_;
    if (isReference) {
        const bool footnote = noteKind == CellFlag::kFootnoteReference;
        int32_t& count = footnote ? footnoteCount_ : endnoteCount_;
        // Each reference raises the count, but the map keeps the first number of an id: references
        // to 5, 7 and 5 show 1, 2 and 3, and beginNote finds 1 for id 5.
        number = ++count;
        (footnote ? footnoteNumbers_ : endnoteNumbers_).emplace(noteId, number);
        if (document_.engineRecord) {
            NoteSettings& settings =
                footnote ? document_.engineRecord->footnotes : document_.engineRecord->endnotes;
            // Written again at each reference, so the section of the last reference decides the
            // style and restart rule.
            settings.count = count;
            settings.style = noteNumberStyle(footnote);
            if (footnote) settings.restart = footnotesRestartEachPage() ? 1 : 0;
            // A Word note's mark is its number alone.
            settings.prefix = WString();
            settings.suffix = WString();
        }
    }
    setCellKind(cell, CellKind::Note, noteKind);
    // The cell has 16 bits for the number, so 70000 is held at 65535 instead of wrapping to 4464.
    cell.unit = static_cast<char16_t>(std::clamp(number, 0, 0xFFFF));
}

uint8_t DocxDocumentBuilder::noteNumberStyle(bool footnote) const {
    const DocxNoteProperties* properties =
        section_ ? (footnote ? section_->footnoteProperties : section_->endnoteProperties).get() : nullptr;
    // Without section properties, footnotes count 1, 2, 3 and endnotes i, ii, iii.
    if (!properties) return footnote ? uint8_t(NumberStyle::Decimal) : uint8_t(NumberStyle::LowerRoman);
    return static_cast<uint8_t>(DocxValueCodes::numberFormatCode(properties->numberFormat.c_str()));
}

// The section's own footnote rule, else the document's.
bool DocxDocumentBuilder::footnotesRestartEachPage() const {
    const DocxNoteProperties* properties = section_ ? section_->footnoteProperties.get() : nullptr;
    // Any restart value in the section settles the matter, so one other than eachPage overrides a
    // document setting that is on.
    if (properties && !properties->restart.empty()) return properties->restart == "eachPage";
    const DocxSettings* settings = context_.store().settings();
    return settings && settings->footnotesRestartEachPage.value_or(false);
}

void DocxDocumentBuilder::beginNote(bool footnote, int32_t noteId, int32_t fallback) {
    const auto& numbers = footnote ? footnoteNumbers_ : endnoteNumbers_;
    const auto it = numbers.find(noteId);
    // Kept for the number mark, which makeNoteReference writes from this value when isReference is
    // false.
    noteNumber_ = it != numbers.end() ? it->second : fallback;
}

void DocxDocumentBuilder::startBookmark(int32_t id, const WString& name) {
    NoteSettingsBlock* block = document_.engineRecord.get();
    if (!block || block->bookmarks.size() >= kMaxBookmarks) return;
    // The index is the record's place in the block's list. Start and end cells both carry it as
    // their unit, which pairs them.
    const auto index = static_cast<int32_t>(block->bookmarks.size());
    auto record = std::make_unique<BookmarkRecord>();
    record->name = name;
    block->bookmarks.push_back(std::move(record));
    bookmarkIndices_.emplace(id, index);
    lastBookmark_ = index;
    const uint16_t base = tallestRunAttr_ ? internTextAttr(*tallestRunAttr_) : 0;
    appendCell(CharCell::make(static_cast<char16_t>(index), base, CellKind::Bookmark, 0xC1));
}

void DocxDocumentBuilder::endBookmark(int32_t id) {
    // No bookmark has been recorded yet, so there is nothing to close.
    if (lastBookmark_ < 0) return;
    const auto it = bookmarkIndices_.find(id);
    const int32_t index = it != bookmarkIndices_.end() ? it->second : lastBookmark_;
    appendCell(CharCell::make(static_cast<char16_t>(index), 0, CellKind::Bookmark, 0xC2));
}

// Walks back over the earlier nodes of the same paragraph; the given node is not changed. If A
// ends with a paragraph mark and B, C and D follow, a call on D sets C and B and stops at A. An
// empty node also stops it.
void DocxDocumentBuilder::spreadParaProps(int32_t index, ParagraphNode* paragraph) {
    if (!paragraph || !paragraph->list) return;
    for (ParagraphNode* node = ParagraphNode::prevInFlow(paragraph->list, paragraph); node;
         node = ParagraphNode::prevInFlow(node->list, node)) {
        const CharCell* last = node->lastChar();
        if (!last || last->isParagraphMark()) break;
        node->paraIndex = index;
    }
}

void DocxDocumentBuilder::closeSection(ParagraphNode* paragraph) {
    if (paragraph && section_) markLogicalParagraphs(paragraph);
}

void DocxDocumentBuilder::markLogicalParagraphs(ParagraphNode* paragraph) {
    if (paragraph && paragraph->list) MarkSectionParagraphs(*paragraph);
}

void DocxDocumentBuilder::noteRunAttr(uint16_t attr) {
    const TextAttr& record = textAttr(attr);
    // The record's size is ten times finer than largestRunSize_: with 22 stored, 240 exceeds 220
    // and 24 is kept. A later run of 240 is not greater, so the first one stays the tallest.
    if (record.size > largestRunSize_ * 10) {
        tallestRunAttr_ = &record;
        largestRunSize_ = record.size / 10;
    }
}

}  // namespace kx
