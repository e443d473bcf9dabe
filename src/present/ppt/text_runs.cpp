/*
 * Turns one text atom and its style records into paragraphs that hold character runs.
 * SplitTextRuns drives the work: ReadParagraphRuns makes the paragraphs from the first part of the
 * style atom, and the same reader then goes on to the character runs, so the two parts must be
 * read in that order. RunCutter lays each character run over the paragraphs and cuts it at breaks
 * and symbols. NumberingState holds one entry per paragraph, in step with the paragraph list, and
 * works out the list numbers as the cutter reaches each paragraph.
 */
#include "present/ppt/text_runs.h"

#include "base/units.h"
#include "base/yield.h"

namespace kx {

namespace {

// A longer atom is cut to this many bytes. For two-byte characters that leaves 65535 / 2 = 32767
// units.
constexpr uint32_t kMaxTextBytes = 65535;
constexpr char16_t kParagraphBreak = 13;
constexpr char16_t kSymbolFirst = 0xF000, kSymbolLast = 0xF0FF;
// Keeps bits 0, 4 to 8 and 10 to 16 of a paragraph exception's mask. A dropped field is still read
// into the exception's values, but without its bit ResolveParaProperty takes the master's value.
constexpr uint32_t kKeptParaMask = 0x1FDF1;
// The low word is scheme 3 and the high word is the number the list starts from, 1.
constexpr uint32_t kArabicPeriodFromOne = 0x10003;
// Moves an empty paragraph's key away from its list, so that later paragraphs do not count on from
// it.
constexpr int16_t kEmptyParagraphKeyStep = 256;
// How far back a numbered paragraph looks for the list it continues, so that a text of many
// paragraphs costs time in proportion to its length.
constexpr size_t kMaxNumberingLookBack = 1024;

bool IsSymbol(char16_t c) {
    return c >= kSymbolFirst && c <= kSymbolLast;
}

}  // namespace

WString ReadTextAtomCharacters(std::span<const uint8_t> stream, const PptRecordHeader& atom) {
    ByteReader in = PptRecordBody(stream, atom);
    const uint32_t length = std::min(atom.length, kMaxTextBytes);
    WString text = WString::WithCapacity(length);
    if (atom.is(RecordType::TextCharsAtom)) {
        // An odd last byte is left unread, since two bytes make a unit.
        for (uint32_t i = 0; i < length / 2; ++i)
            text.AppendChar(in.u16());
    } else {
        for (uint32_t i = 0; i < length; ++i) {
            // Each byte becomes the UTF-16 unit of the same value.
            const uint8_t byte = in.u8();
            if (byte == 0) break;
            text.AppendChar(byte);
        }
    }
    return text;
}

namespace {

// The automatic numbers of a text: for each paragraph its indentation key, its number within its
// list and whether it is numbered, so that a list goes on across deeper paragraphs and restarts
// where its scheme changes.
class NumberingState {
  public:
    // Must be called once for each paragraph added to the list, because number() finds the entry
    // by the paragraph's index.
    void add(int32_t key) { entries_.push_back({key, -1}); }
    size_t size() const { return entries_.size(); }
    void number(size_t p, const Pp9Level& values, bool emptyParagraph, bool hasBullet,
                TextParagraph& paragraph);

  private:
    struct Entry {
        // Indent plus left margin, so that a larger key means a deeper paragraph.
        int32_t key;
        // Counts from 0 within the list; -1 while the paragraph has no number.
        int32_t number;
    };
    int32_t numberOf(size_t p, uint32_t scheme, bool emptyParagraph, int32_t& key);
    // Whether a numbered paragraph comes before paragraph j.
    bool numberedBefore(size_t j) const { return firstNumbered_ < j; }

    Vector<Entry> entries_ = {};
    // Lowest paragraph whose mask carries the auto-number bit; SIZE_MAX until there is one, which
    // makes numberedBefore false.
    size_t firstNumbered_ = SIZE_MAX;
    uint32_t lastScheme_ = 0;
    // Set when a new scheme has just restarted a list, so that the next match at the same key must
    // repeat that scheme to count on.
    bool restartPending_ = false;
};

// Returns the zero-based number of paragraph p by searching backwards for the nearest entry with
// the same key; entries with other keys are stepped over. An unnumbered match holds -1, so the
// paragraph after it gets 0. With one key and schemes A, A, B, B the results are 0, 1, 0, 1, where
// B is neither 0 nor kArabicPeriodFromOne. Without a match the result is 0. May change `key`,
// which is the entry's own.
int32_t NumberingState::numberOf(size_t p, uint32_t scheme, bool emptyParagraph, int32_t& key) {
    const size_t stop = p > kMaxNumberingLookBack ? p - kMaxNumberingLookBack : 0;
    for (size_t j = p; j-- > stop;) {
        const Entry& entry = entries_[j];
        // The paragraph just before is shallower, so this one goes a level deeper. It can continue
        // an earlier list only if something was numbered before that shallower paragraph.
        if (j == p - 1 && entry.key < key) {
            if (!numberedBefore(j)) break;
            continue;
        }
        if (entry.key != key) continue;
        if (emptyParagraph) {
            key += kEmptyParagraphKeyStep;
            break;
        }
        // The last match changed the scheme. Here even kArabicPeriodFromOne must equal lastScheme_
        // to count on, while in the test below it continues a list of another scheme.
        if (restartPending_) {
            restartPending_ = false;
            if (scheme == 0 || scheme != lastScheme_) break;
            return entry.number + 1;
        }
        if (scheme == kArabicPeriodFromOne || scheme == 0 || scheme == lastScheme_) {
            lastScheme_ = scheme;
            return entry.number + 1;
        }
        restartPending_ = true;
        break;
    }
    lastScheme_ = scheme;
    return 0;
}

// Stores the paragraph's number in its entry and writes the numbering values that the mask gives
// to the paragraph. Paragraphs must come in ascending order, as the search reads the numbers of
// earlier entries.
void NumberingState::number(size_t p, const Pp9Level& values, bool emptyParagraph, bool hasBullet,
                            TextParagraph& paragraph) {
    Entry& entry = entries_[p];
    if (values.hasAutoNumber) {
        // An empty first paragraph or one without a bullet takes no number, but its scheme is
        // still remembered for the paragraphs after it.
        if ((p == 0 && emptyParagraph) || !hasBullet) {
            lastScheme_ = values.scheme;
            entry.number = -1;
        } else {
            entry.number = numberOf(p, values.scheme, emptyParagraph, entry.key);
        }
    }
    // Done after numberOf, so that the paragraph does not count as its own predecessor.
    if (values.mask & Bit(Pp9Bit::HasAutoNumber)) {
        firstNumbered_ = std::min(firstNumbered_, p);
    }
    Pp9Level& own = paragraph.numbering;
    own.mask = values.mask;
    if (values.mask & Bit(Pp9Bit::BulletPicture)) own.bulletPicture = values.bulletPicture;
    if (values.mask & Bit(Pp9Bit::Scheme)) own.scheme = values.scheme;
    if (values.mask & Bit(Pp9Bit::HasAutoNumber)) own.hasAutoNumber = values.hasAutoNumber;
    if (own.hasAutoNumber && own.scheme == 0) own.scheme = kArabicPeriodFromOne;
    // The high word becomes this paragraph's own number: scheme 0x10003 with entry number 2 gives
    // 1 + 2 = 3, so 0x30003. An unnumbered entry's -1 counts as 0, and the sum is clamped to fit
    // 16 bits.
    if (own.scheme != 0) {
        const int32_t start = int32_t(own.scheme >> 16) + std::max(entry.number, 0);
        own.scheme = (own.scheme & 0xFF) | (uint32_t(std::clamp(start, 0, 0xFFFF)) << 16);
    }
}

Vector<Pp9Level> ReadPp9Entries(std::span<const uint8_t> stream, const std::optional<PptRecordHeader>& atom) {
    Vector<Pp9Level> entries;
    if (!atom) return entries;
    ByteReader in = PptRecordBody(stream, *atom);
    while (!in.failed() && in.remaining() > 0) {
        Pp9Level entry = ReadStyleTextProp9Entry(in);
        // An entry cut off by the end of the record is dropped; the whole ones before it stay.
        if (in.failed()) break;
        entries.push_back(entry);
    }
    return entries;
}

// The paragraph runs: the paragraphs and their exceptions. A run that reaches past the text ends
// the style reading (`style` becomes null), so the character runs are not read either.
void ReadParagraphRuns(ByteReader*& style, const WString& text, const TextRuler& ruler,
                       Vector<TextParagraph>& paragraphs, NumberingState& numbering) {
    const uint32_t n = static_cast<uint32_t>(text.Length());
    const char16_t* units = text.Units();
    uint32_t pos = 0;
    while (pos <= n) {
        YieldPoint();
        ParaException exception;
        // Both wrap flags are on unless the exception turns them off.
        exception.values.flags[0] = 1;
        exception.values.flags[1] = 1;
        // Without a style atom one run covers the text and its closing paragraph mark, which is
        // not among the n characters.
        uint32_t count = n + 1;
        if (style) {
            count = style->u32();
            exception.level = std::min<uint16_t>(style->u16(), kMasterLevels - 1);
            const uint32_t read = ReadParaException(*style, exception.values);
            exception.mask = read & kKeptParaMask;
            // Taken from the mask as read, because the kept mask drops that bit. A size without it
            // loses its own bit too and so comes from the master.
            const bool sizeGiven = (read & Bit(ParaBit::BulletHasSize)) != 0;
            if (!sizeGiven) exception.mask &= ~Bit(ParaBit::BulletSize);
            // A count of 0 would never move pos on, so the current run is stretched over the rest
            // of the text and the loop ends after it.
            if (style->failed() || count == 0) {
                style = nullptr;
                count = n + 1 - pos;
            }
        }
        // The ruler's margin and indent replace the exception's, and must do so before the key is
        // computed from them.
        if (auto margin = ruler.leftMargin(exception.level)) {
            exception.values.leftMargin = *margin;
            exception.mask |= Bit(ParaBit::LeftMargin);
        }
        if (auto indent = ruler.indent(exception.level)) {
            exception.values.indent = *indent;
            exception.mask |= Bit(ParaBit::Indent);
        }
        if (ruler.hasDefaultTabSize()) {
            exception.values.defaultTabSize = ruler.defaultTabSize;
            exception.mask |= Bit(ParaBit::DefaultTabSize);
        }
        const int32_t key = int32_t(exception.values.indent) + exception.values.leftMargin;
        // Widened to 64 bits because a count from the file can be large enough to wrap the sum.
        if (uint64_t(pos) + count - 1 <= n) {
            uint32_t breaks = 0;
            // The run's last character is left out, as it is the mark that closes its last
            // paragraph. For "a", break, "b" (n = 3), one run of 4 sees one break and makes two
            // paragraphs; two runs of 2 see none and make one each.
            for (uint32_t i = pos; i < pos + count - 1 && i < n; ++i)
                breaks += units[i] == kParagraphBreak;
            for (uint32_t i = 0; i <= breaks; ++i) {
                paragraphs.push_back({.exception = exception});
                numbering.add(key);
            }
        } else {
            // The run reaches past the text, so it gives a single paragraph. RunCutter::current
            // adds the others when it meets their breaks.
            paragraphs.push_back({.exception = exception});
            numbering.add(key);
            style = nullptr;
            break;
        }
        pos += count;
    }
}

// Walks the text once, with its position and paragraph index kept between calls to cut, so
// character runs must be passed in text order. The paragraph list must not be empty, because new
// paragraphs copy the last one.
struct RunCutter {
    const WString& text;
    Vector<TextParagraph>& paragraphs;
    NumberingState& numbering;
    bool numbered;  // the text has PowerPoint 2000 entries
    const MasterTextStyles* styles;
    uint32_t textType;
    size_t paragraph = 0;
    uint32_t pos = 0;
    // True at the start of a paragraph that has no run yet; tells an empty paragraph from one
    // whose text ended with the previous run.
    bool afterBreak = true;
    // Marks the paragraphs already numbered, since several runs can fall in one paragraph.
    Vector<bool> numberingDone = {};

    // A break past the paragraphs that the style runs describe starts one more in the last one's
    // format.
    TextParagraph& current() {
        while (paragraph >= paragraphs.size()) {
            paragraphs.push_back({.exception = paragraphs.back().exception});
            numbering.add(int32_t(paragraphs.back().exception.values.indent) +
                          paragraphs.back().exception.values.leftMargin);
        }
        return paragraphs[paragraph];
    }

    void piece(const TextCharRun& run, uint32_t start, uint32_t length) {
        TextCharRun cut{
            .start = start, .text = text.Mid(start, length), .exception = run.exception, .bidi = run.bidi};
        current().runs.push_back(std::move(cut));
    }
    void symbol(const TextCharRun& run, uint32_t at) {
        TextCharRun cut{.start = at, .text = text.Mid(at, 1), .exception = run.exception, .bidi = run.bidi};
        // The symbol font takes the place of the run's font, and the mask bit makes it count as
        // the run's own instead of the master's.
        cut.exception.format.font = run.exception.symbolFont;
        cut.exception.mask |= Bit(CharBit::Font);
        current().runs.push_back(std::move(cut));
    }
    // A paragraph whose exception leaves the bullet out shows the master's at its level.
    bool hasBullet(const ParaException& exception) const {
        if ((exception.mask & Bit(ParaBit::HasBullet)) || !styles) return exception.values.hasBullet != 0;
        return styles->paraLevel(textType, exception.level).hasBullet != 0;
    }
    // Numbers the current paragraph with the values of the first run that reaches it. cut calls
    // this for each character, so later calls for the same paragraph must do nothing; a second
    // pass would add the list number to the scheme again.
    void number(const Pp9Level& values) {
        if (!numbered) return;
        // Creates the paragraph if needed, and must come before the size checks and before
        // `target` is taken, as growing the list can move its elements.
        current();
        if (paragraph >= numbering.size()) return;
        if (numberingDone.size() < paragraphs.size()) numberingDone.resize(paragraphs.size(), false);
        if (numberingDone[paragraph] || paragraphs[paragraph].numbering.scheme != 0) return;
        numberingDone[paragraph] = true;
        // At the first call pos is on the paragraph's first character, so a break there means that
        // it is empty.
        const bool empty = pos < text.Length() && text.Units()[pos] == kParagraphBreak;
        TextParagraph& target = paragraphs[paragraph];
        numbering.number(paragraph, values, empty, hasBullet(target.exception), target);
    }
    // Splits the next `count` characters into runs. The caller keeps pos + count within the text,
    // since units are read without a further check.
    void cut(const TextCharRun& run, uint32_t count, const Pp9Level& values) {
        const char16_t* units = text.Units();
        const uint32_t end = pos + count;
        uint32_t from = pos;
        while (pos < end) {
            number(values);
            const char16_t c = units[pos];
            if (c == kParagraphBreak) {
                // Text before the break ends here as a run. With none, a paragraph still without
                // runs gets a line feed: "a", break, break, "b" gives the second paragraph one
                // with start 2. If an earlier run already supplied text, nothing is added.
                if (pos > from)
                    piece(run, from, pos - from);
                else if (afterBreak)
                    current().runs.push_back({.start = pos,
                                              .text = WString::FromChar(kCharLineFeed),
                                              .exception = run.exception,
                                              .bidi = run.bidi});
                ++pos;
                from = pos;
                ++paragraph;
                afterBreak = true;
            } else if (IsSymbol(c)) {
                if (pos > from) piece(run, from, pos - from);
                symbol(run, pos);
                ++pos;
                from = pos;
                afterBreak = false;
            } else {
                ++pos;
            }
        }
        if (pos > from) {
            piece(run, from, pos - from);
            afterBreak = false;
        }
    }
};

}  // namespace

// Level l uses mask bit 3 + l for its margin and, in indent(), bit 8 + l; for level 1 these are 16
// and 512.
std::optional<int16_t> TextRuler::leftMargin(uint16_t level) const {
    if (level >= kMasterLevels || !(mask & (8u << level))) return std::nullopt;
    return leftMargins[level];
}

std::optional<int16_t> TextRuler::indent(uint16_t level) const {
    if (level >= kMasterLevels || !(mask & (256u << level))) return std::nullopt;
    return indents[level];
}

TextRuler ReadTextRuler(std::span<const uint8_t> stream, const PptRecordHeader& atom) {
    constexpr uint32_t kDefaultTab = 1u << 0, kLevelCount = 1u << 1, kTabStops = 1u << 2;
    TextRuler ruler;
    ByteReader in = PptRecordBody(stream, atom);
    ruler.mask = in.u32();
    // The count comes before the tab size in the record although its mask bit is the higher one.
    // It is read only to move past it, as the mask says which levels follow.
    if (ruler.mask & kLevelCount) in.u16();
    if (ruler.mask & kDefaultTab) ruler.defaultTabSize = in.i16();
    if (ruler.mask & kTabStops) {
        const int16_t count = in.i16();
        // A negative count gives no stops, and a failed read ends the loop early.
        for (int16_t i = 0; i < count && !in.failed(); ++i) {
            const int32_t position = MulDivRound(in.u16(), 1440, 575);
            const uint16_t kind = in.u16();
            if (!in.failed())
                ruler.tabStops.push_back(SlideTabStop{uint16_t(std::clamp(position, 0, 0xFFFF)), kind});
        }
    }
    for (uint16_t level = 0; level < kMasterLevels; ++level) {
        // Margin and indent alternate level by level, so one loop must read both.
        if (ruler.mask & (8u << level)) ruler.leftMargins[level] = in.i16();
        if (ruler.mask & (256u << level)) ruler.indents[level] = in.i16();
    }
    // A truncated ruler sets nothing: with a zero mask the margin, indent and tab size queries all
    // report no value.
    if (in.failed()) ruler.mask = 0;
    return ruler;
}

// A type without a case of its own takes size 32.
PptCharFormat DefaultRunFormat(uint32_t textType) {
    PptCharFormat format;
    format.color = SchemeColor(3);
    switch (PptTextType{textType}) {
        case PptTextType::Title:
        case PptTextType::CentreTitle:
            format.size = 44;
            break;
        case PptTextType::Notes:
            format.size = 12;
            break;
        case PptTextType::Unused:
        case PptTextType::Other:
            format.size = 24;
            break;
        default:
            format.size = 32;
    }
    return format;
}

Vector<TextParagraph> SplitTextRuns(std::span<const uint8_t> stream, const TextSplitInput& input,
                                    const TextRuler& ruler) {
    Vector<TextParagraph> paragraphs;
    const WString text = ReadTextAtomCharacters(stream, input.textAtom);
    if (text.IsEmpty()) return paragraphs;
    const uint32_t n = static_cast<uint32_t>(text.Length());

    ByteReader styleReader;
    ByteReader* style = nullptr;
    if (input.styleAtom) {
        styleReader = PptRecordBody(stream, *input.styleAtom);
        style = &styleReader;
    }
    NumberingState numbering;
    ReadParagraphRuns(style, text, ruler, paragraphs, numbering);
    // The character runs follow the paragraph runs directly, so after a failed read their position
    // is unknown.
    if (style && styleReader.failed()) style = nullptr;

    const Vector<Pp9Level> pp9 = ReadPp9Entries(stream, input.pp9Atom);
    RunCutter cutter{.text = text,
                     .paragraphs = paragraphs,
                     .numbering = numbering,
                     .numbered = input.pp9Atom.has_value(),
                     .styles = input.styles,
                     .textType = input.textType};
    uint32_t pp9Offset = 0;
    uint16_t bidi = 0;
    const PptCharFormat defaults = DefaultRunFormat(input.textType);
    while (cutter.pos < n) {
        YieldPoint();
        TextCharRun run{.exception = {.format = defaults}};
        uint32_t count = n - cutter.pos;
        if (style) {
            count = style->u32() & 0xFFFF;
            ReadCharException(*style, run.exception);
            const uint32_t left = n - cutter.pos;
            // A count of 0 would keep the loop from advancing. Replacing it with the characters
            // left, at least one here, lets the loop end.
            if (style->failed() || count == 0 || count > left + 1) {
                run.exception = {.format = defaults};
                style = nullptr;
                count = left;
            }
            // The last run may count the closing paragraph mark, giving left + 1; that mark is not
            // in the text, so it is cut off.
            count = std::min(count, left);
        }
        Pp9Level values;
        if (cutter.numbered) {
            constexpr uint16_t kPp9IndexBits = 0x3C00;
            // Four bits of the style word, 10 to 13, choose the numbering entry, so an index runs
            // from 0 to 15. Without these bits in the mask the run refers to entry 0.
            const uint32_t index =
                (run.exception.mask & kPp9IndexBits) ? (run.exception.format.style & kPp9IndexBits) >> 10 : 0;
            uint32_t used = index;
            if (index < pp9.size()) {
                if (pp9Offset != 0 && index + pp9Offset < pp9.size()) used = index + pp9Offset;
                values = pp9[used];
                // Kept outside the loop, so a run whose index has no entry goes on with the
                // direction of the run before.
                bidi = values.bidi;
            }
            // Four bits cannot name entry 16, so using the last entry of a block of 16 moves on to
            // the next block. After entry 15 the offset is 16, and a following index 0 means entry
            // 16 if there is one.
            if ((used & 0xF) == 0xF) pp9Offset += 16;
        }
        run.bidi = bidi;
        cutter.cut(run, count, values);
    }
    // A paragraph that no character reached shows an empty line in the last run's format.
    const TextCharRun* last = nullptr;
    for (const TextParagraph& paragraph : paragraphs)
        if (!paragraph.runs.empty()) last = &paragraph.runs.back();
    const TextCharRun fill = last ? *last : TextCharRun{.exception = {.format = defaults}};
    // Happens when the text ends with a break: "a", break has n = 2 and two paragraphs, and the
    // second gets a line feed with start 1. n - 1 cannot wrap, as an empty text returned earlier.
    for (TextParagraph& paragraph : paragraphs)
        if (paragraph.runs.empty())
            paragraph.runs.push_back(
                {.start = n - 1, .text = WString::FromChar(kCharLineFeed), .exception = fill.exception});
    return paragraphs;
}

}  // namespace kx
