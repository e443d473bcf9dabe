/*
 * Fills note, header and footer settings with their defaults, remembers the number that a
 * renumbering gave to a footnote, and builds the text of a note. The settings are plain values
 * that reset() and clear() overwrite as a whole. The remembered numbers sit in a table indexed by
 * note id, where 0 stands for none, so the setter refuses numbers below 1. FormatNoteText joins
 * prefix, number and suffix through a writer that cuts whatever exceeds the caller's buffer.
 */
#include "wordproc/model/note_settings.h"

#include "base/checked.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/millimetres.h"

namespace kx {
namespace {

constexpr int32_t kSeparatorSpaceMm = 1;
constexpr int32_t kSeparatorLengthMm = 50;
constexpr int32_t kBandDistanceMm = 15;
constexpr int32_t kBandFromMarginMm = 10;
// The notes of a page are ruled off from its text by a thin solid black line unless the document
// says otherwise.
constexpr SeparatorBorder kThinSolidSeparator{.color = 0, .style = 1, .width = 10};

// Appends units to out while they fit before the terminator.
class NoteTextWriter {
  public:
    explicit NoteTextWriter(char16_t* out) : out_(out) { out_[0] = 0; }
    // With a capacity of 30 at most 29 units are kept; the rest is dropped silently, and the text
    // is terminated after each call.
    void append(const char16_t* units, size_t n) {
        for (size_t i = 0; i < n && length_ + 1 < kNoteNumberCapacity; ++i)
            out_[length_++] = units[i];
        out_[length_] = 0;
    }
    size_t length() const { return length_; }

  private:
    char16_t* out_;
    size_t length_ = 0;
};

}  // namespace

void NoteSettings::reset() {
    style = 0;
    marksRaised = 0;
    startNumber = 1;
    count = 0;
    restart = 0;
    spaceAboveSeparator = MillimetresToTwips(kSeparatorSpaceMm);
    separatorLine = 1;
    cutWord = 0;
    separatorLength = MillimetresToTwips(kSeparatorLengthMm);
    spaceBelowSeparator = MillimetresToTwips(kSeparatorSpaceMm);
    prefix = WString();
    suffix.AssignCStr(")");
    separatorBorder = kThinSolidSeparator;
    areaDistance = 0;
}

void NoteSettingsBlock::clear() {
    footnotes.reset();
    endnotes.reset();
    // Has to follow the reset, which gives endnotes the same ")" as footnotes.
    endnotes.suffix.AssignCStr(">");
    bookmarks.clear();
    shownFootnoteNumbers_.clear();
}

// Null entries are skipped, and the first of several bookmarks with the same key wins. The list
// keeps ownership of the record.
const BookmarkRecord* BookmarkList::findByChar(char16_t key) const {
    for (const auto& bookmark : *this)
        if (bookmark && bookmark->key == key) return bookmark.get();
    return nullptr;
}

std::optional<int32_t> NoteSettingsBlock::shownFootnoteNumber(int32_t id) const {
    if (id <= 0 || size_t(id) >= shownFootnoteNumbers_.size() || shownFootnoteNumbers_[size_t(id)] == 0)
        return std::nullopt;
    return shownFootnoteNumbers_[size_t(id)];
}

void NoteSettingsBlock::setShownFootnoteNumber(int32_t id, int32_t number) {
    // Ids are a cell's character, so the table never holds more than 65536 entries.
    if (id <= 0 || id > 0xFFFF || number <= 0) return;
    // The new slots are filled with 0: storing id 5 in an empty table makes six entries, and ids 1
    // to 4 still answer nullopt.
    if (size_t(id) >= shownFootnoteNumbers_.size()) shownFootnoteNumbers_.resize(size_t(id) + 1, 0);
    shownFootnoteNumbers_[size_t(id)] = number;
}

void HeaderFooterSettings::reset() {
    separatorBorder.reset();
    distance = MillimetresToTwips(kBandDistanceMm);
    bodySpacing = MillimetresToTwips(kSeparatorSpaceMm);
    separatorLength = MillimetresToTwips(kSeparatorLengthMm);
    secondSpacing = MillimetresToTwips(kSeparatorSpaceMm);
    separatorLine = 0;
    shown = 1;
}

void SetHeaderFooterDistance(HeaderFooterSettings& record, int32_t margin) {
    // A margin of 1134 twips (20 mm) gives 1134 - 567 = 567.
    record.distance = ClampToInt32(int64_t(margin) - MillimetresToTwips(kBandFromMarginMm));
}

size_t FormatNoteText(const NoteSettings& settings, int32_t number, char16_t* out) {
    NoteTextWriter text(out);
    text.append(settings.prefix.Units(), settings.prefix.Length());
    // The number is written to a buffer of its own because FormatListNumber may need 129 units,
    // while out holds 30.
    char16_t digits[kListNumberCapacity];
    text.append(digits, FormatListNumber(number, digits, settings.style));
    // The suffix comes last, so it is the first to be cut when the text is too long.
    text.append(settings.suffix.Units(), settings.suffix.Length());
    return text.length();
}

}  // namespace kx
