/*
 * Finds a slide's notes page, walks the page's shapes and returns the notes text as one string.
 * NotesBodyFinder keeps the first text whose type is Notes and ignores the shapes after it;
 * ReadSlideNotes then decodes that text atom and passes the characters through SlideNotesText. A
 * missing page or a page without such a text gives an empty string.
 */
#include "present/ppt/slide_notes.h"

#include "present/model/slide_notes.h"
#include "present/ppt/presentation.h"
#include "present/ppt/shape_records.h"
#include "present/ppt/shape_text.h"
#include "present/ppt/slide_drawing.h"
#include "present/ppt/text_runs.h"

namespace kx {

namespace {

// Looks through the notes page's shapes for the first text of the notes type.
class NotesBodyFinder final : public ShapeVisitor {
  public:
    explicit NotesBodyFinder(std::span<const uint8_t> stream) : stream_(stream) {}

    bool enterGroup(const ShapeRecord&, const ShapePropertyTable&) override { return !found(); }
    void leaveGroup() override {}
    void visitShape(const ShapeRecord& shape, const ShapePropertyTable&) override {
        if (found() || !shape.clientTextbox) return;
        const PptRecordHeader& box = *shape.clientTextbox;
        const auto atoms = FindTextAtoms(stream_, box.bodyStart(), box.end());
        // Another text type leaves characters_ empty, so the search goes on with the next shape.
        if (atoms && atoms->textType == uint32_t(PptTextType::Notes)) characters_ = atoms->characters;
    }

    bool found() const { return characters_.has_value(); }
    const std::optional<PptRecordHeader>& characters() const { return characters_; }

  private:
    std::span<const uint8_t> stream_;
    std::optional<PptRecordHeader> characters_;
};

}  // namespace

WString ReadSlideNotes(PptPresentation& deck, uint32_t slide) {
    const std::optional<SlideEntry> page = deck.notesPageOf(slide);
    if (!page) return {};
    const SlideDrawing drawing = ReadSlideDrawing(deck, *page);
    NotesBodyFinder finder(deck.stream());
    for (const PptRecordHeader& member : drawing.shapes) {
        // One finder serves all the page's shapes, so the first hit ends the loop and later shapes
        // are not parsed.
        ParseShapeContainer(deck, member, 1, finder);
        if (finder.found()) break;
    }
    if (!finder.found()) return {};
    // The text's paragraph and line marks become line feeds as the notes text gathers it.
    const WString characters = ReadTextAtomCharacters(deck.stream(), *finder.characters());
    SlideNotesText notes;
    notes.addParagraph({characters.Units(), characters.Length()});
    return notes.text();
}

}  // namespace kx
