// Footnotes and endnotes: a reference in the main text becomes a note mark and, for a footnote, has
// the note's text read into the page's footnote area at once; the endnotes are read onto the last page
// when the loop reaches their story. Each note text starts with its number mark.
#include <algorithm>

#include "base/checked.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/builder/doc_structure.h"
#include "doc/file/doc_reader.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// A reference PLC holds n + 1 CPs and n two-byte records.
constexpr uint32_t kNoteReferenceRecordBytes = 2;

size_t ReferenceCount(const Vector<uint32_t>& words, FcLcb pair) {
    if (pair.lcb < 4) return 0;
    return std::min<size_t>((pair.lcb - 4) / (4 + kNoteReferenceRecordBytes), words.size());
}

// The index of the first reference at or after cp, from `from` on.
int32_t NextReference(const Vector<uint32_t>& refs, size_t count, int32_t from, uint32_t cp) {
    size_t i = static_cast<size_t>(std::max(from, 0));
    while (i < count && refs[i] < cp)
        ++i;
    return static_cast<int32_t>(i);
}

// The text of note i: from its entry to the next, inside the story.
std::optional<std::pair<uint32_t, uint32_t>> NoteText(const Vector<uint32_t>& texts, size_t i,
                                                      uint32_t story) {
    if (i + 1 >= texts.size()) return std::nullopt;
    const uint32_t from = texts[i], to = std::min(texts[i + 1], story);
    if (from >= to) return std::nullopt;
    return std::pair{from, to - from};
}

void CountNote(NoteSettings& settings, uint16_t nfc) {
    ++settings.count;
    // The Dop's nfc: 0 decimal, 1 upper and 2 lower Roman, 3 upper and 4 lower letter.
    settings.style = static_cast<uint8_t>(nfc <= 4 ? nfc : 0);
    settings.marksRaised = 1;
    settings.prefix = WString();
    settings.suffix = WString();
}

}  // namespace

bool DocStructure::noteMark(CharCell& cell, bool special) {
    const NotePlcs& notes = reader().notes();
    if (notes.footnoteRefs.empty() && notes.endnoteRefs.empty()) return false;
    if (!document().engineRecord) return false;
    const DocTextPosition& position = builder_.position();
    if (builder_.modes().textBoxStory || builder_.modes().headerFooter) return false;
    if (position.storyOffsetMode) return special && noteNumberMark(cell);
    if (position.cp >= reader().fib().storyLength(Story::Main)) return false;
    // An endnote reference that shares its CP with a footnote's wins the cell.
    const bool footnote = footnoteReference(cell);
    return endnoteReference(cell) || footnote;
}

bool DocStructure::footnoteReference(CharCell& cell) {
    const NotePlcs& notes = reader().notes();
    const size_t count = ReferenceCount(notes.footnoteRefs, reader().fib().pair(FibPair::PlcffndRef));
    const uint32_t cp = builder_.position().cp;
    DocNoteIndices& next = builder_.notes();
    next.footnoteReference = NextReference(notes.footnoteRefs, count, next.footnoteReference, cp);
    const auto i = static_cast<size_t>(next.footnoteReference);
    if (i >= count || notes.footnoteRefs[i] != cp) return false;
    ++next.footnoteReference;
    NoteSettings& settings = document().engineRecord->footnotes;
    CountNote(settings, reader().dop().nfcFtnRef());
    const int32_t number = settings.count;
    builder_.setCellKind(cell, CellKind::Note, CellFlag::kFootnoteReference);
    cell.unit = static_cast<char16_t>(std::min(number, 0xFFFF));
    if (const auto text = NoteText(notes.footnoteTexts, i, reader().fib().storyLength(Story::Footnotes)))
        buildFootnote(text->first, text->second);
    return true;
}

bool DocStructure::endnoteReference(CharCell& cell) {
    const NotePlcs& notes = reader().notes();
    const size_t count = ReferenceCount(notes.endnoteRefs, reader().fib().pair(FibPair::PlcfendRef));
    const uint32_t cp = builder_.position().cp;
    DocNoteIndices& next = builder_.notes();
    next.endnoteReference = NextReference(notes.endnoteRefs, count, next.endnoteReference, cp);
    const auto i = static_cast<size_t>(next.endnoteReference);
    if (i >= count || notes.endnoteRefs[i] != cp) return false;
    ++next.endnoteReference;
    NoteSettings& settings = document().engineRecord->endnotes;
    CountNote(settings, reader().dop().nfcEdnRef());
    builder_.setCellKind(cell, CellKind::Note, CellFlag::kEndnoteReference);
    cell.unit = static_cast<char16_t>(std::min(settings.count, 0xFFFF));
    return true;
}

// The first character of a note's text is its number.
bool DocStructure::noteNumberMark(CharCell& cell) {
    const DocTextPosition& position = builder_.position();
    const bool endnote = builder_.modes().endnoteStory;
    const NotePlcs& notes = reader().notes();
    const Vector<uint32_t>& texts = endnote ? notes.endnoteTexts : notes.footnoteTexts;
    int32_t& next = endnote ? builder_.notes().endnoteText : builder_.notes().footnoteText;
    while (static_cast<size_t>(next) + 1 < texts.size() &&
           texts[size_t(next)] < uint32_t(position.storyOffset))
        ++next;
    if (static_cast<size_t>(next) + 1 >= texts.size() ||
        texts[size_t(next)] != uint32_t(position.storyOffset))
        return false;
    ++next;
    builder_.setCellKind(cell, CellKind::Note,
                         endnote ? CellFlag::kEndnoteNumber : CellFlag::kFootnoteNumber);
    cell.unit = static_cast<char16_t>(std::clamp(builder_.flow().noteNumber, 0, 0xFFFF));
    return true;
}

FrameNode& DocStructure::footnoteArea() {
    WpPage& page = *builder_.flow().page;
    if (FrameNode* area = page.footnoteFrame()) return *area;
    FrameNode* body = page.bodyFrames.first();
    const Rect b = body ? body->rect : page.textRect();
    auto* area = new FrameNode(FrameKind::FootnoteArea);
    area->setId(document().newFrameId());
    area->pageNumber = page.pageNumber;
    area->setRect(Rect{b.left, b.bottom - (b.bottom - b.top) / 2, b.right, b.bottom}, false);
    area->setContent(FrameNode::createContent(area, FrameKind::FootnoteArea));
    // The area belongs to its body column: layout places that column's notes in it.
    if (body) {
        area->linkId = body->id();
        body->linkId = area->id();
    }
    page.marginFrames.insertOrdered(area, kAppendOrderKey);
    area->setPage(&page, SetPageParts::kTableCells);
    return *area;
}

void DocStructure::buildFootnote(uint32_t storyOffset, uint32_t length) {
    if (!builder_.flow().page) return;
    const int64_t start = reader().stories().of(Story::Footnotes) + storyOffset;
    if (start > UINT32_MAX) return;
    FrameNode& area = footnoteArea();
    ParagraphList& list = *area.paragraphs();
    const bool first = list.empty();
    const int32_t number = document().engineRecord->footnotes.count;

    std::unique_ptr<DocStoryState> saved = builder_.saveStoryState();
    int32_t height = 0;
    if (builder_.seekToCp(static_cast<uint32_t>(start))) {
        DocTextPosition& position = builder_.position();
        position.storyOffsetMode = true;
        position.storyOffset = static_cast<int32_t>(std::min<uint32_t>(storyOffset, INT32_MAX));
        position.storyEnd = ClampToInt32(int64_t{position.storyOffset} + length);
        builder_.modes() = DocBuildModes{};
        DocPageFlow& flow = builder_.flow();
        flow.bodyFrame = &area;
        flow.list = &list;
        flow.overrideList = nullptr;
        flow.finishedParagraphs = list.count();
        flow.heightUsed = first ? 0 : std::max(0, area.rect.bottom - area.rect.top);
        flow.noteNumber = number;
        flow.newPagePending = false;
        flow.sectionEnd = false;
        flow.columnWidth = std::max(1, area.rect.right - area.rect.left);
        builder_.readStory(DocStoryMode::Footnote, &list,
                           static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX)));
        height = builder_.flow().heightUsed;
    }
    builder_.restoreStoryState(std::move(saved));
    // The note's last paragraph ends with the story's own mark, which is not built, so it was never
    // finished: it is closed with a mark here, or the next note's text would run on in it, and it
    // belongs to this note.
    if (ParagraphNode* last = list.last(); last && last->charCount() > 0) {
        const CharCell& end = *last->charAt(last->charCount() - 1);
        if (!end.isParagraphMark())
            last->cells().append(CharCell::make(kParagraphMarkUnit, end.attr, CellKind::Text, 0));
    }
    for (ParagraphNode* p = list.first(); p; p = list.next(p))
        if (p->noteId == 0) p->noteId = number;
    EnsureFrameParagraph(&document(), area);
    // The area grows upward to hold its notes.
    area.rect.top = ClampToInt32(int64_t{area.rect.bottom} - std::max(height, 1));
}

int32_t DocStructure::buildEndnotes() {
    const NotePlcs& notes = reader().notes();
    const uint32_t length = reader().fib().storyLength(Story::Endnotes);
    const int64_t start = reader().stories().of(Story::Endnotes);
    WpPage* last = document().pages ? document().pages->at1(document().pages->count()) : nullptr;
    FrameNode* body = last ? last->bodyFrames.first() : nullptr;
    if (!body || !document().engineRecord || start + length > UINT32_MAX)
        return DocStructureSteps::buildEndnotes();

    DocPageFlow& flow = builder_.flow();
    FrameNode* savedBody = flow.bodyFrame;
    ParagraphList* savedList = flow.list;
    WpPage* savedPage = flow.page;
    flow.page = last;
    flow.bodyFrame = body;
    ParagraphList& list = builder_.currentParagraphList(true);
    flow.list = &list;
    int64_t consumed = 0;
    for (size_t i = 0; i + 1 < notes.endnoteTexts.size(); ++i) {
        const auto text = NoteText(notes.endnoteTexts, i, length);
        if (!text || !builder_.seekToCp(static_cast<uint32_t>(start + text->first))) continue;
        DocTextPosition& position = builder_.position();
        position.storyOffsetMode = true;
        position.storyOffset = static_cast<int32_t>(text->first);
        position.storyEnd = static_cast<int32_t>(text->first + text->second);
        builder_.modes().endnoteStory = true;
        flow.noteNumber = static_cast<int32_t>(i + 1);
        builder_.paragraphStart() = true;
        const int32_t n =
            builder_.readStory(DocStoryMode::Endnote, &list, static_cast<int32_t>(text->second));
        builder_.modes().endnoteStory = false;
        if (n < 0) return -1;
        consumed += n;
    }
    builder_.position().storyOffsetMode = false;
    flow.noteNumber = 0;
    flow.page = savedPage;
    flow.bodyFrame = savedBody;
    flow.list = savedList;
    // The loop goes on after the endnote story.
    if (!builder_.seekToCp(static_cast<uint32_t>(start + length)))
        builder_.position().cp =
            static_cast<uint32_t>(std::min<int64_t>(reader().stories().total, UINT32_MAX));
    return ClampToInt32(std::max<int64_t>(consumed, 1));
}

}  // namespace kx
