// How footnotes and endnotes are numbered and separated from the text, and the header and footer
// settings of a page.
//
// A note's display text is its prefix, its number in the settings' style and its suffix, held to
// kNoteNumberCapacity units with the terminator; every character is one unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"
#include "base/wstring.h"

namespace kx {

class WpDocument;

// A separator line; the default record draws nothing.
struct SeparatorBorder {
    uint32_t color = 0;
    uint8_t style = 0;  // 0 draws nothing
    int32_t width = 0;  // twips; counts in the separator's height
    void reset() { *this = SeparatorBorder{}; }
};

struct NoteSettings {
    NoteSettings() { reset(); }
    void reset();

    uint8_t style = 0;  // a NumberStyle
    uint8_t marksRaised = 0;
    int32_t startNumber = 1;
    int32_t count = 0;
    int32_t restart = 0;  // footnotes only: numbers start from 1 on every page
    int32_t spaceAboveSeparator = 0;
    uint8_t separatorLine = 1;
    // Footnotes: when set, a table cell's minimum height does not hold back where a table is cut.
    uint8_t cutWord = 0;
    int32_t separatorLength = 0;
    int32_t spaceBelowSeparator = 0;
    WString prefix;
    WString suffix;
    SeparatorBorder separatorBorder;
    // Footnotes: added to a footnote area's top where it ends the body text above it.
    int32_t areaDistance = 0;
};

// A bookmark of the document: the character that keys it and its name.
struct BookmarkRecord : HeapObject {
    char16_t key = 0;
    WString name;
};

// The document's bookmark records, in the order the reader added them.
class BookmarkList : public Vector<std::unique_ptr<BookmarkRecord>> {
  public:
    // The bookmark keyed by the character, or null.
    const BookmarkRecord* findByChar(char16_t key) const;
};

// The document's note settings, with the list of its bookmark records (whose count gives the next
// bookmark's index).
class NoteSettingsBlock {
  public:
    NoteSettingsBlock() { clear(); }
    NoteSettingsBlock(const NoteSettingsBlock&) = delete;
    NoteSettingsBlock& operator=(const NoteSettingsBlock&) = delete;

    void clear();

    NoteSettings footnotes;
    NoteSettings endnotes;
    BookmarkList bookmarks;

    // The number footnote `id` shows, as the last renumbering gave it; nullopt before one did.
    std::optional<int32_t> shownFootnoteNumber(int32_t id) const;
    void setShownFootnoteNumber(int32_t id, int32_t number);

  private:
    Vector<int32_t> shownFootnoteNumbers_;  // by note id; 0 where none was given
};

// The settings of a page's header or footer band.
struct HeaderFooterSettings {
    HeaderFooterSettings() { reset(); }
    void reset();

    int32_t distance = 0;  // from the page edge
    int32_t bodySpacing = 0;
    int32_t separatorLength = 0;
    int32_t secondSpacing = 0;
    uint8_t separatorLine = 0;
    uint8_t shown = 1;
    SeparatorBorder separatorBorder;
};

// The distance of a band from the page edge given the margin on that side.
void SetHeaderFooterDistance(HeaderFooterSettings& record, int32_t margin);

inline constexpr size_t kNoteNumberCapacity = 30;

// Which note a cell marks: the flag byte of a note cell.
enum class NoteKind : uint8_t {
    FootnoteReference = 1,
    FootnoteMark = 2,
    EndnoteReference = 4,
    EndnoteMark = 8
};

// The text of a note with the given number (already restarted where the settings ask) in `out`
// (kNoteNumberCapacity units); returns the units before the terminator.
size_t FormatNoteText(const NoteSettings& settings, int32_t number, char16_t* out);
// The text of the note of the kind whose id is n; empty for a kind that is not a note's.
size_t FormatNoteNumber(WpDocument& document, int32_t n, char16_t* out, int kind);
// The number that footnote `id` shows.
int32_t ShownFootnoteNumber(WpDocument& document, int32_t id);

}  // namespace kx
