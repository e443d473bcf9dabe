// The note number of a cell in its document: restarted on every page where the footnote settings ask.
#include "base/checked.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/wp_document.h"

namespace kx {

size_t FormatNoteNumber(WpDocument& document, int32_t n, char16_t* out, int kind) {
    out[0] = 0;
    if (!document.engineRecord) return 0;
    NoteSettingsBlock& notes = *document.engineRecord;
    switch (NoteKind(kind)) {
        case NoteKind::FootnoteReference:
        case NoteKind::FootnoteMark: {
            const int32_t number = notes.footnotes.restart && document.view
                                       ? document.view->referenceOrdinal(n)
                                       : ClampToInt32(int64_t(notes.footnotes.startNumber) - 1 + n);
            return FormatNoteText(notes.footnotes, number, out);
        }
        case NoteKind::EndnoteReference:
        case NoteKind::EndnoteMark:
            return FormatNoteText(notes.endnotes, ClampToInt32(int64_t(notes.endnotes.startNumber) - 1 + n),
                                  out);
    }
    return 0;
}

}  // namespace kx
