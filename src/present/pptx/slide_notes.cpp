#include "present/pptx/slide_notes.h"

#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/opc/opc_part_access.h"
#include "present/model/slide_notes.h"
#include "present/pptx/shape_text.h"

namespace kx {

namespace {

// The element state of the shape tree's children.
constexpr uint32_t kInShapeTree = 1;

bool IsNotesBody(const SpNode& node) {
    const PlaceholderInfo* placeholder = node.getPlaceholder();
    return placeholder && placeholder->type == PlaceholderType::Body && node.textBody();
}

// Reads notes/cSld/spTree and keeps the first shape of the tree that is the body placeholder; the
// other shapes are let go as the next one begins.
class NotesPartHandler final : public SaxHandler {
  public:
    explicit NotesPartHandler(DrawingContext context) : context_(context) {}

    int start(SaxElementRecord& record) override {
        const std::string_view name = record.localName();
        if (record.state == kInShapeTree) {
            settle();
            if (name != "sp" || body_) {
                record.skipContent();
                return 1;
            }
            current_ = std::make_unique<SpNode>(context_);
            record.install(current_.get());
        } else if (name == "spTree") {
            record.state = kInShapeTree;
        } else if (name != "notes" && name != "cSld") {
            record.skipContent();
        }
        return 1;
    }

    // Once the parse has ended: the body placeholder, or null.
    const SpNode* body() {
        settle();
        return body_.get();
    }

  private:
    void settle() {
        if (!body_ && current_ && IsNotesBody(*current_)) body_ = std::move(current_);
        current_.reset();
    }

    DrawingContext context_;
    std::unique_ptr<SpNode> current_, body_;
};

WString NotesTextOf(const TextBody& body) {
    SlideNotesText notes;
    for (const std::unique_ptr<TextParagraph>& paragraph : body.paragraphs) {
        Vector<char16_t> units;
        for (const TextRun& run : paragraph->runs) {
            if (units.size() >= kMaxSlideNotesUnits) break;
            const Vector<char16_t> shown = RunUnits(run);
            units.insert(units.end(), shown.begin(), shown.end());
        }
        notes.addParagraph(units);
        if (notes.full()) break;
    }
    return notes.text();
}

}  // namespace

WString ReadSlideNotes(OpcPackage& package, std::string_view slideRelationshipId) {
    NotesPartHandler handler(&package);
    if (OpcParseNotesSlidePart(package, {.handler = &handler}, slideRelationshipId) != 1) return {};
    const SpNode* body = handler.body();
    return body ? NotesTextOf(*body->textBody()) : WString{};
}

}  // namespace kx
