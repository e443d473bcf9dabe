// The note number of a cell in its document: restarted on every page where the footnote settings ask.
#include "base/checked.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/wp_document.h"

namespace kx {

int32_t ShownFootnoteNumber(WpDocument& document, int32_t id) {
    if (!document.engineRecord) return id;
    const NoteSettingsBlock& notes = *document.engineRecord;
    // What the last renumbering gave the note, else its place on its page or in the document.
    if (const std::optional<int32_t> given = notes.shownFootnoteNumber(id)) return *given;
    if (notes.footnotes.restart && document.view) return document.view->referenceOrdinal(id);
    return ClampToInt32(int64_t(notes.footnotes.startNumber) - 1 + id);
}

size_t FormatNoteNumber(WpDocument& document, int32_t n, char16_t* out, int kind) {
    out[0] = 0;
    if (!document.engineRecord) return 0;
    NoteSettingsBlock& notes = *document.engineRecord;
    switch (NoteKind(kind)) {
        case NoteKind::FootnoteReference:
        case NoteKind::FootnoteMark: {
            return FormatNoteText(notes.footnotes, ShownFootnoteNumber(document, n), out);
        }
        case NoteKind::EndnoteReference:
        case NoteKind::EndnoteMark:
            return FormatNoteText(notes.endnotes, ClampToInt32(int64_t(notes.endnotes.startNumber) - 1 + n),
                                  out);
    }
    return 0;
}

}  // namespace kx
