// Fields: from a begin character 19 every character goes here until the outermost field ends. Code
// text is collected, not shown; results show as text, except a PAGE result, which one page-number
// cell replaces. A HYPERLINK's result is marked as a link with a record of its target; an EQ shows an
// approximation of its code; TOC entries lose their colour and decoration.
#include <algorithm>
#include <string_view>

#include "doc/builder/doc_field_stack.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "wordproc/import/char_measure.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

constexpr uint8_t kLinkStartFlags = 0xC1;
constexpr uint8_t kLinkTextFlags = 0xC4;
constexpr uint8_t kLinkEndFlags = 0xC2;
constexpr size_t kFieldTextStep = 255;

// The first position of `what` in the text, npos when absent.
size_t Find(const Vector<char16_t>& text, std::u16string_view what, size_t from = 0) {
    return std::u16string_view(text.data(), text.size()).find(what, from);
}

// Compares case-sensitively with an ASCII prefix. A text without units counts as empty.
bool StartsWith(const WString& text, const char* prefix) {
    const char16_t* units = text.Units();
    const size_t length = units ? text.Length() : 0;
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= length || units[i] != static_cast<char16_t>(prefix[i])) return false;
    return true;
}

// Makes room in steps of 255 units, since the text arrives one character at a time.
void Append(Vector<char16_t>& text, char16_t c) {
    if (text.size() == text.capacity()) text.reserve(text.size() + kFieldTextStep);
    text.push_back(c);
}

}  // namespace

// Picks the field list of the story being read. The tests must match those in fieldStoryStart(),
// in the same order, because openField() uses the two answers together. The header mode comes
// first: with textBoxStory also set it means a header's text box, not one of the main text.
const Vector<FieldBegin>& DocModelBuilder::fieldList() const {
    const FieldTables& fields = reader_.fields();
    if (modes_.headerFooter) return modes_.textBoxStory ? fields.headerTextBoxes : fields.headers;
    if (modes_.textBoxStory) return fields.textBoxes;
    if (position_.storyOffsetMode) return modes_.endnoteStory ? fields.endnotes : fields.footnotes;
    return fields.main;
}

int64_t DocModelBuilder::fieldStoryStart() const {
    const StoryStarts& starts = reader_.stories();
    if (modes_.headerFooter) return starts.of(modes_.textBoxStory ? Story::HeaderTextBoxes : Story::Headers);
    if (modes_.textBoxStory) return starts.of(Story::TextBoxes);
    if (position_.storyOffsetMode) return starts.of(modes_.endnoteStory ? Story::Endnotes : Story::Footnotes);
    return 0;
}

// Takes one character while field mode is on. It answers -1 on every path: whatever the character
// leads to has been done here, and the caller has no cell to add. The codes 19, 20 and 21 act as
// field marks only when fSpec is set; otherwise they are treated like any other character.
int DocModelBuilder::fieldChar(char16_t c, ParagraphNode& node, const Chp& chp, const Pap& pap) {
    DocFieldState* top = fieldStack_->top();
    if (chp.fSpec && c == 19) {
        openField(chp);
        return -1;
    }
    if (chp.fSpec && c == 20) {
        if (top) top->inCode = false;
        return -1;
    }
    if (chp.fSpec && c == 21) {
        if (top) closeField(node, pap);
        // An end that finds no open field ends field mode.
        if (fieldStack_->empty()) fieldKinds_.fieldMode = false;
        return -1;
    }
    if (!top) return -1;
    if (top->inCode) {
        // Code is kept just for the types that use it later; for the others it is dropped.
        const bool collects = top->is(DocFieldType::Eq) || top->is(DocFieldType::MacroButton) ||
                              top->is(DocFieldType::IncludePicture) || top->is(DocFieldType::Hyperlink);
        // A picture field inside a link already holds a copy of the link's code from openField(),
        // so its own code must not be added to it.
        const bool insideLink = top->is(DocFieldType::IncludePicture) && fieldStack_->size() > 1 &&
                                fieldStack_->at(fieldStack_->size() - 2).is(DocFieldType::Hyperlink);
        if (collects && !insideLink) Append(top->code, c);
        // The text to show follows the macro's name inside the code itself. Once the code reads
        // "MACROBUTTON DoFieldClick " with its closing space, the field switches to its result,
        // and what comes next, such as "[Type here]", is shown.
        if (top->is(DocFieldType::MacroButton)) {
            for (std::u16string_view marker : {u"HtmlResImg ", u"HtmlResAnchor ", u"DoFieldClick "}) {
                const size_t at = Find(top->code, marker);
                if (at != std::u16string_view::npos && at > 0) top->inCode = false;
            }
        }
        return -1;
    }
    // The stored number is dropped; closeField() puts the page-number cell in its place.
    if (top->is(DocFieldType::Page)) return -1;
    fieldResultChar(node, chp, pap, c);
    return -1;
}

// Looks up the type of the field that begins at the current CP and pushes it. In a footnote story
// that starts at CP 5000, a begin at CP 5012 is looked up as 12.
void DocModelBuilder::openField(const Chp& chp) {
    const Vector<FieldBegin>& list = fieldList();
    // The lists hold CPs from the start of their own story.
    const uint32_t at =
        static_cast<uint32_t>(std::max<int64_t>(int64_t{position_.cp} - fieldStoryStart(), 0));
    // The list is in CP order: the begin is found by binary search.
    const auto found = std::lower_bound(list.begin(), list.end(), at,
                                        [](const FieldBegin& begin, uint32_t cp) { return begin.cp < cp; });
    progressStep();
    DocFieldState state;
    if (found != list.end() && found->cp == at) {
        state.begin = *found;
        state.type = found->type;
    } else {
        // A field the story's list does not name still shows its result, as a plain field.
        state.begin.cp = at;
        state.type = 1;
    }
    switch (static_cast<DocFieldType>(state.type)) {
        case DocFieldType::Toc:
            fieldKinds_.toc = true;
            break;
        case DocFieldType::IncludePicture:
            fieldKinds_.includePicture = true;
            break;
        case DocFieldType::Shape:
            fieldKinds_.shape = true;
            break;
        case DocFieldType::Embed:
            if (chp.fSpec && chp.fObj) fieldKinds_.embed = true;
            break;
        default:
            break;
    }
    // A picture as the link's result: clearing firstResult keeps the link from writing a start
    // cell later. This is done before the push, which may move the stack's elements and leave
    // `top` dangling.
    if (DocFieldState* top = fieldStack_->top();
        top && top->is(DocFieldType::Hyperlink) && state.is(DocFieldType::IncludePicture)) {
        top->firstResult = false;
        state.code = top->code;
    }
    fieldStack_->push(std::move(state));
}

// Shows one character of a field's result. It relies on the stack not being empty, which
// fieldChar() has checked.
void DocModelBuilder::fieldResultChar(ParagraphNode& node, const Chp& chp, const Pap& pap, char16_t c) {
    DocFieldState& state = *fieldStack_->top();
    CharCell cell{currentTextAttr_, c};
    const int converted = convertChar(cell, c, node, chp, pap);
    // A value other than 0 means that there is no cell to add here.
    if (converted != 0) return;
    if (cell.isAnchor()) state.firstResult = false;
    // Links within a table of contents are shown as plain entries, so they get no link cells and
    // collect no display text.
    const bool link = state.is(DocFieldType::Hyperlink) && !fieldKinds_.toc;
    if (state.firstResult) {
        // The hyperlink start names the slot its record will take.
        if (link) {
            const int32_t slot =
                document_.fieldTable ? static_cast<int32_t>(document_.fieldTable->count()) : 1;
            state.markerIndex = slot;
            node.cells().append(
                CharCell::make(static_cast<char16_t>(slot), cell.attr, CellKind::Field, kLinkStartFlags));
        }
        state.firstResult = false;
    }
    int32_t width = 0;
    if (!fieldKinds_.toc) {
        // Anchors and paragraph marks keep their own kind, since the cell kind is what tells them
        // apart from text.
        if (link && !cell.isAnchor() && c != 13) setCellKind(cell, CellKind::Field, kLinkTextFlags);
    } else if (c == 13) {
        paragraphEnd_ = true;
    } else {
        // Works on a copy and interns it, because other cells may share the table's entry. The new
        // attribute keeps bold alone and has colour 0.
        TextAttr attr = document_.textAttrTable.at(cell.attr);
        attr.style = chp.fBold ? TextStyle::kBold : 0;
        attr.color = 0;
        currentTextAttr_ = document_.textAttrTable.intern(attr);
        cell.attr = currentTextAttr_;
        // The attribute no longer carries capitals, so the letters themselves are changed: u'c'
        // becomes u'C'. Only a to z are touched.
        if ((chp.fSmallCaps || (chp.fCaps && chp.fcPic == 0)) && cell.unit >= u'a' && cell.unit <= u'z')
            cell.unit = static_cast<char16_t>(cell.unit - u'a' + u'A');
        width = MeasureCharWidth(cell.unit, attr, modes_.sizingTextBox);
    }
    if (cell.isAnchor()) {
        ParagraphNode* target = &node;
        ParagraphList* list = node.list;
        if (list) appendAnchor(cell, target, *list, pap);
    } else {
        node.cells().append(cell);
    }
    // Added in 64 bits and capped, so that a very long line cannot overflow.
    lineWidth_ = static_cast<int32_t>(std::min<int64_t>(int64_t{lineWidth_} + width, INT32_MAX));
    // Collects the text shown for the link; makeHyperlink() stores it in the record when the field
    // ends.
    if (link && !cell.isParagraphMark()) Append(state.result, cell.unit);
}

// Writes what the innermost field leaves behind at its end, clears the flag of its kind and pops
// it. The stack must not be empty.
void DocModelBuilder::closeField(ParagraphNode& node, const Pap& pap) {
    DocFieldState& state = *fieldStack_->top();
    // 0xFFFF is not used as an index into the attribute table; entry 0 takes its place.
    const uint16_t attr = currentTextAttr_ == 0xFFFF ? 0 : currentTextAttr_;
    // With "ac" in the code, the text from the first parenthesis on is shown: "eq \o\ac(O,1)"
    // gives "(O,1)". With "ad" it starts at the last parenthesis, with one more put in front. Code
    // without either shows nothing.
    if (state.is(DocFieldType::Eq)) {
        const Vector<char16_t>& code = state.code;
        size_t from = std::u16string_view::npos;
        const size_t ac = Find(code, u"ac");
        if (ac != std::u16string_view::npos && ac > 0) {
            from = Find(code, u"(");
        } else if (const size_t ad = Find(code, u"ad"); ad != std::u16string_view::npos && ad > 0) {
            const size_t last = std::u16string_view(code.data(), code.size()).rfind(u'(');
            if (last != std::u16string_view::npos && last > 0) {
                node.cells().append(CharCell{attr, u'('});
                from = last;
            }
        }
        if (from != std::u16string_view::npos)
            for (size_t i = from; i < code.size(); ++i)
                if (code[i] != 0) node.cells().append(CharCell{attr, code[i]});
    } else if (state.is(DocFieldType::Hyperlink) && !state.result.empty()) {
        int32_t slot = 0;
        if (makeHyperlink(slot))
            node.cells().append(
                CharCell::make(static_cast<char16_t>(slot), attr, CellKind::Field, kLinkEndFlags));
    } else if (state.is(DocFieldType::Page)) {
        const CharCell number = CharCell::make(0x84, attr, CellKind::Text, CellFlag::kPageNumber);
        const int32_t width = document_.textAttrTable.at(attr).size;
        FrameNode* frame = nullptr;
        // In a paragraph with an absolute position the number goes into a frame of its own, a
        // square with the font size as its side, and an anchor to that frame takes its place in
        // the line.
        if (pap.dxaAbsGiven && pap.dyaAbsGiven && pap.pcGiven) {
            auto content = std::make_unique<ParagraphList>();
            auto* line = new ParagraphNode();
            line->chars = std::make_unique<CharArray>();
            line->cells().append(number);
            content->append(line);
            frame = structure_->positionedTextFrame(pap, std::move(content), width, width);
        }
        if (frame) {
            CharCell anchor = CharCell::make(static_cast<char16_t>(frame->id()), attr, CellKind::Anchor, 0);
            ParagraphNode* target = &node;
            if (node.list) appendAnchor(anchor, target, *node.list, pap);
        } else {
            // Without a frame the number stays in the line, and its width is estimated as the font
            // size.
            node.cells().append(number);
            lineWidth_ += width;
            if (modes_.sizingTextBox) modes_.measuredWidth += width;
        }
    }
    switch (static_cast<DocFieldType>(state.type)) {
        case DocFieldType::Toc:
            fieldKinds_.toc = false;
            break;
        case DocFieldType::IncludePicture:
            fieldKinds_.includePicture = false;
            break;
        case DocFieldType::Shape:
            fieldKinds_.shape = false;
            break;
        case DocFieldType::Embed:
            fieldKinds_.embed = false;
            break;
        default:
            break;
    }
    // Comes last: `state` refers to the element that this removes.
    fieldStack_->pop();
    if (fieldStack_->empty()) fieldKinds_.fieldMode = false;
}

// Takes the target from the first quoted string in the code and adds the link's record. In
// HYPERLINK "notes.doc" the quotes are at 10 and 20, which gives the 9 units between them. If the
// closing quote is missing, the rest of the code is the target. With no quote or an empty target
// it answers false and leaves `index` as it was.
bool DocModelBuilder::makeHyperlink(int32_t& index) {
    const DocFieldState& state = *fieldStack_->top();
    const Vector<char16_t>& code = state.code;
    const size_t open = Find(code, u"\"");
    if (open == std::u16string_view::npos) return false;
    size_t close = Find(code, u"\"", open + 1);
    if (close == std::u16string_view::npos) close = code.size();
    if (close <= open + 1) return false;
    const WString target =
        WString::FromUnits(code.data() + open + 1, static_cast<ptrdiff_t>(close - open - 1));
    // Any target without one of the prefixes tested below, file names included, keeps this kind.
    int32_t kind = HyperlinkField::InDocument;
    if (StartsWith(target, "http://") || StartsWith(target, "https://"))
        kind = HyperlinkField::WebAddress;
    else if (StartsWith(target, "mailto:"))
        kind = HyperlinkField::MailAddress;
    const WString display =
        WString::FromUnits(state.result.data(), static_cast<ptrdiff_t>(state.result.size()));
    auto field = HyperlinkField::HyperlinkFieldW(kind, 0, display, target, WString::FromCStr("_blank"));
    if (!document_.fieldTable) document_.fieldTable = std::make_unique<FieldTable>();
    index = document_.fieldTable->add(std::move(field));
    return true;
}

}  // namespace kx
