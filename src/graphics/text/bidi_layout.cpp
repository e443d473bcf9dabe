/*
 * Turns text from logical into display order with linked lists laid over one scratch block. Each
 * character is classed, added to a run node and linked there reversed or in order, while the nodes
 * go into a list that grows leftwards inside right-to-left text. Shaping then works on the
 * character array, which is still in logical order, and only after that are the lists walked and
 * handed to the sink. For a plain string, a scanner first marks the right-to-left ranges that
 * drive this same layout.
 */
#include "graphics/text/bidi_layout.h"

#include <algorithm>
#include <cstring>

#include "base/heap.h"
#include "graphics/text/arabic_shaping.h"

namespace kx {
namespace {

constexpr size_t kMaxLanguageEntries = 64;
constexpr uint16_t kArabicLanguage = 0x0401;
constexpr int32_t kNone = -1;

bool In(char32_t ch, char32_t from, char32_t to) {
    return ch >= from && ch <= to;
}

bool IsAsciiDigit(char32_t ch) {
    return In(ch, '0', '9');
}

bool IsArabicIndicDigit(char32_t ch) {
    return In(ch, 0x660, 0x66D);
}

bool IsLatinLetter(char32_t ch) {
    return In(ch, 'A', 'Z') || In(ch, 'a', 'z');
}

// A separator inside a number: before an ASCII digit, or between Arabic-Indic digits.
bool IsNumberSeparator(char32_t previous, char32_t next) {
    return IsAsciiDigit(next) || (IsArabicIndicDigit(previous) && IsArabicIndicDigit(next));
}

// A hyphen between two European digits, or a slash between two digits of one kind, is part of the
// number: a telephone number or a date keeps its order inside right-to-left text. A hyphen between
// Arabic-Indic digits parts two numbers, as a plus or minus sign does there.
bool JoinsDigits(char32_t ch, char32_t previous, char32_t next) {
    if (ch == '-') return IsAsciiDigit(previous) && IsAsciiDigit(next);
    return ch == '/' && ((IsAsciiDigit(previous) && IsAsciiDigit(next)) ||
                         (IsArabicIndicDigit(previous) && IsArabicIndicDigit(next)));
}

struct CharNode {
    char16_t ch;
    // Stays 0 until shaping has run; 0 after that leaves the character out of the output, as for a
    // lam merged into a ligature.
    char16_t shaped;
    uint8_t attribute;
    int32_t next;  // within its run node, display order
};

struct RunNode {
    int32_t prev, next;
    int32_t head, tail;  // character nodes
    size_t sourceRun;
    BidiClass cls;
};

// Forgets a layout's scratch block. Each layout takes a block of its own and forgets it when it
// ends: the allocation costs little beside the layout itself, and no block then outlives the
// document whose heap it came from, so closing a document has no scratch to reset.
void BidiResetScratch(void*& block) {
    MemFree(block);
    block = nullptr;
}

// Everything one layout needs, in one block from the engine heap that lives for the call.
class Scratch {
  public:
    explicit Scratch(size_t characters) {
        // Sized for the worst case of one run node per character, plus one spare. This sum and the
        // pointer steps below must change together.
        const size_t bytes =
            characters * (sizeof(CharNode) + sizeof(RunNode) + sizeof(char16_t) + 1) + sizeof(RunNode);
        block_ = TryMemAlloc(bytes);
        if (!block_) return;
        // Most aligned first.
        runs = static_cast<RunNode*>(block_);
        chars = reinterpret_cast<CharNode*>(runs + characters + 1);
        text = reinterpret_cast<char16_t*>(chars + characters);
        attributes = reinterpret_cast<uint8_t*>(text + characters);
    }
    ~Scratch() { BidiResetScratch(block_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool ok() const { return block_ != nullptr; }

    CharNode* chars = nullptr;
    RunNode* runs = nullptr;
    char16_t* text = nullptr;
    uint8_t* attributes = nullptr;

  private:
    void* block_ = nullptr;
};

class RunList {
  public:
    explicit RunList(RunNode* nodes) : nodes_(nodes) {}

    // Leaves the node unlinked, so an insert must follow. Capacity is not checked; it holds
    // because the layout makes at most one node per character.
    int32_t Make(size_t sourceRun, BidiClass cls) {
        nodes_[count_] = {kNone, kNone, kNone, kNone, sourceRun, cls};
        return count_++;
    }
    void PushBack(int32_t n) { InsertBefore(n, kNone); }
    void PushFront(int32_t n) { InsertBefore(n, head_); }
    void InsertAfter(int32_t n, int32_t at) { InsertBefore(n, nodes_[at].next); }
    // Passing kNone as the place means past the tail, which also makes PushFront work on an empty
    // list and InsertAfter work on the tail.
    void InsertBefore(int32_t n, int32_t at) {
        const int32_t prev = at == kNone ? tail_ : nodes_[at].prev;
        nodes_[n].prev = prev;
        nodes_[n].next = at;
        (prev == kNone ? head_ : nodes_[prev].next) = n;
        (at == kNone ? tail_ : nodes_[at].prev) = n;
    }
    RunNode& operator[](int32_t n) { return nodes_[n]; }
    int32_t head() const { return head_; }

  private:
    RunNode* nodes_;
    int32_t count_ = 0;
    int32_t head_ = kNone;
    int32_t tail_ = kNone;
};

struct Boundaries {
    int32_t positions[2 * kMaxLanguageEntries];
    size_t count = 0;

    // Stores the start of each range and the position just after its end, without duplicates:
    // ranges 0-4 and 5-9 give 0, 5 and 10.
    explicit Boundaries(std::span<const LanguageRange> languages) {
        for (size_t i = 0; i < languages.size() && i < kMaxLanguageEntries; ++i)
            for (int32_t p : {int32_t{languages[i].first}, languages[i].last + 1})
                if (std::find(positions, positions + count, p) == positions + count) positions[count++] = p;
    }
    bool Contains(int32_t p) const { return std::find(positions, positions + count, p) != positions + count; }
};

bool HasRightToLeft(const BidiParagraph& p) {
    if (p.rightToLeft) return true;
    return std::any_of(p.languages.begin(), p.languages.end(), [](const LanguageRange& r) {
        return r.rightToLeft || IsRightToLeftLanguage(r.language);
    });
}

// Gives every Arabic letter its form by its logical neighbours, marks skipped; a lam before an
// alef gives way to their ligature.
void ShapeArabicRuns(CharNode* chars, size_t count) {
    // The search covers the whole paragraph, so letters join across source runs. The 0 returned at
    // either end joins nothing.
    auto neighbour = [&](size_t i, int step) -> char32_t {
        for (ptrdiff_t j = static_cast<ptrdiff_t>(i) + step; j >= 0 && j < static_cast<ptrdiff_t>(count);
             j += step)
            if (!IsArabicCombiningMark(chars[j].ch)) return chars[j].ch;
        return 0;
    };
    auto neighbourIndex = [&](size_t i) -> ptrdiff_t {
        for (ptrdiff_t j = static_cast<ptrdiff_t>(i) - 1; j >= 0; --j)
            if (!IsArabicCombiningMark(chars[j].ch)) return j;
        return -1;
    };
    for (size_t i = 0; i < count; ++i) {
        const char32_t ch = chars[i].ch;
        chars[i].shaped = chars[i].ch;
        if (!ArabicLetterForms(ch)) continue;
        const ptrdiff_t lam = neighbourIndex(i);
        if (lam >= 0 && chars[lam].ch == kArabicLam) {
            // The ligature takes the alef's slot and the lam, shaped earlier in the loop, is
            // blanked. In 0x628 0x644 0x627 the letter before the lam joins it, so the alef
            // becomes 0xFEFC.
            if (char32_t ligature =
                    LamAlefLigature(ch, ArabicJoinsForward(neighbour(static_cast<size_t>(lam), -1)))) {
                chars[i].shaped = static_cast<char16_t>(ligature);
                chars[lam].shaped = 0;
                continue;
            }
        }
        // Neighbours are read from ch, not from shaped, so letters already given a presentation
        // form are still recognised.
        chars[i].shaped = static_cast<char16_t>(ArabicContextualForm(ch, neighbour(i, -1), neighbour(i, +1)));
    }
}

}  // namespace

bool IsRightToLeftLanguage(uint16_t language) {
    if (language == 1 || language == 0x040D || language == 0x0429) return true;
    // The Arabic locales: 0x0401, 0x0801 ... 0x4001.
    return (language & 0x3FF) == 0x001 && language >= 0x0401 && language <= 0x4001;
}

bool IsRightToLeftAt(std::span<const LanguageRange> languages, int32_t position) {
    // The first range that covers the position decides, even if a later one overlaps it. A
    // position in no range does not read right to left.
    for (const LanguageRange& range : languages)
        if (position >= range.first && position <= range.last)
            return range.rightToLeft || IsRightToLeftLanguage(range.language);
    return false;
}

BidiClass BidiCharClass(char32_t ch, char32_t previous, char32_t next) {
    if (IsArabicIndicDigit(ch) || IsAsciiDigit(ch)) return BidiClass::Number;
    if (IsLatinLetter(ch)) return BidiClass::Latin;
    if (ch < 0x100) {
        // In 12.5 the point comes before a digit and stays in the number. In 12 followed by a
        // point and a space it goes with the right-to-left text.
        if (ch == ',' || ch == ':' || ch == '.')
            return IsNumberSeparator(previous, next) ? BidiClass::Number : BidiClass::RightToLeft;
        if (JoinsDigits(ch, previous, next)) return BidiClass::Number;
        if (ch == '%')
            return IsAsciiDigit(previous) || (IsArabicIndicDigit(previous) && IsArabicIndicDigit(next))
                       ? BidiClass::Number
                       : BidiClass::RightToLeft;
        return BidiClass::RightToLeft;
    }
    // Must come before the range test below, which also contains 0x60C.
    if (ch == 0x60C) return IsNumberSeparator(previous, next) ? BidiClass::Number : BidiClass::RightToLeft;
    if (In(ch, 0x2013, 0x266D) || In(ch, 0x590, 0x6FF)) return BidiClass::RightToLeft;
    return BidiClass::LeftToRightInRtl;
}

char32_t MirrorBracket(char32_t ch) {
    switch (ch) {
        case '(':
            return ')';
        case ')':
            return '(';
        case '[':
            return ']';
        case ']':
            return '[';
        case '{':
            return '}';
        case '}':
            return '{';
        case '<':
            return '>';
        case '>':
            return '<';
        case 0x2039:
            return '>';
        case 0x203A:
            return '<';
        default:
            return ch;
    }
}

bool IsBidiControl(char32_t ch) {
    return In(ch, 0x200C, 0x200F) || In(ch, 0x202A, 0x202E);
}

bool BidiLayoutParagraph(const BidiParagraph& source, BidiRunSink& out, int32_t start) {
    size_t total = 0;
    for (const BidiSourceRun& run : source.runs)
        total += run.text.size();
    if (total == 0 || !HasRightToLeft(source)) return false;
    Scratch scratch(total);
    if (!scratch.ok()) return false;
    const Boundaries boundaries(source.languages);
    const BidiClass outside = source.rightToLeft ? BidiClass::LeftToRightInRtl : BidiClass::LeftToRight;
    // Ranges may be numbered from start instead of 0; a first range that begins exactly there is
    // taken as the sign of it.
    int32_t position = !source.languages.empty() && source.languages[0].first == start ? start : 0;

    RunList list(scratch.runs);
    // current is the node receiving characters; anchor is the leftmost node of the current
    // stretch, before which further right-to-left text goes.
    int32_t current = kNone, anchor = kNone;
    size_t logical = 0;
    for (size_t r = 0; r < source.runs.size(); ++r) {
        const std::u16string_view text = source.runs[r].text;
        for (size_t i = 0; i < text.size(); ++i, ++position, ++logical) {
            const bool rtl = IsRightToLeftAt(source.languages, position);
            const char32_t ch = text[i];
            const BidiClass cls =
                rtl ? BidiCharClass(ch, i ? text[i - 1] : 0, i + 1 < text.size() ? text[i + 1] : 0) : outside;
            // A range's start or end begins a new stretch, placed before everything so far in a
            // right-to-left paragraph and after it otherwise.
            if (current == kNone || boundaries.Contains(position)) {
                current = anchor = list.Make(r, cls);
                source.rightToLeft ? list.PushFront(current) : list.PushBack(current);
            } else if (cls != list[current].cls || r != list[current].sourceRun) {
                // Take AB and CD as Hebrew letters in the text AB 12 CD. The first node holds AB
                // and a space, 12 goes before it, and the space with CD goes before that, so the
                // display reads DC 12 BA.
                const int32_t node = list.Make(r, cls);
                // An equal class here means that only the source run changed. A number or Latin
                // word split by formatting continues to the right, and anchor stays on its first
                // piece so that later right-to-left text lands left of the whole word.
                if (cls == list[current].cls && cls != BidiClass::RightToLeft) {
                    list.InsertAfter(node, current);
                } else {
                    list.InsertBefore(node, anchor);
                    anchor = node;
                }
                current = node;
            }
            const std::span<const uint8_t> attributes = source.runs[r].attributes;
            CharNode& c = scratch.chars[logical];
            c = {static_cast<char16_t>(rtl ? MirrorBracket(ch) : ch), 0,
                 i < attributes.size() ? attributes[i] : uint8_t{0}, kNone};
            RunNode& node = list[current];
            const int32_t index = static_cast<int32_t>(logical);
            // Prepending reverses right-to-left text as it arrives; the other classes append and
            // keep their order. Only the links differ: the array itself stays logical, as shaping
            // needs.
            if (node.cls == BidiClass::RightToLeft) {
                c.next = node.head;
                node.head = index;
                if (node.tail == kNone) node.tail = index;
            } else {
                (node.tail == kNone ? node.head : scratch.chars[node.tail].next) = index;
                node.tail = index;
            }
        }
    }
    // Waits for the complete array, since a letter's form can depend on a later run, and must come
    // before the output loop, which skips characters whose shaped value is 0.
    ShapeArabicRuns(scratch.chars, total);
    for (int32_t n = list.head(); n != kNone; n = list[n].next) {
        size_t length = 0;
        for (int32_t c = list[n].head; c != kNone; c = scratch.chars[c].next) {
            const CharNode& node = scratch.chars[c];
            // Controls are dropped only now, so a 0x200C between two letters has already kept them
            // from joining.
            if (node.shaped == 0 || IsBidiControl(node.ch)) continue;
            scratch.text[length] = node.shaped;
            scratch.attributes[length++] = node.attribute;
        }
        // The views point into buffers that the next run overwrites, so a sink must copy what it
        // keeps. It must also accept empty text, from a node whose characters were all dropped.
        out.AddRun(list[n].sourceRun, {scratch.text, length}, {scratch.attributes, length});
    }
    return true;
}

size_t MarkRightToLeftRanges(std::u16string_view text, bool rightToLeft, std::span<LanguageRange> out) {
    size_t written = 0;
    bool open = false, arabicDigits = false;
    // end is the last character known to belong to the open range; lastDigit is an ASCII digit
    // seen since the range opened, which may lie beyond end.
    int32_t first = 0, end = kNone, lastDigit = kNone;
    auto close = [&](int32_t at) {
        if (!open) return;
        // Neither is set when a space opened the range and nothing has extended it; the range then
        // runs up to the closing position.
        const int32_t last = end == kNone && lastDigit == kNone ? at - 1 : std::max(end, lastDigit);
        // Ranges beyond the capacity of out are dropped. The direction flag can stay 0, as
        // kArabicLanguage already reads right to left.
        if (written < out.size())
            out[written++] = {kArabicLanguage, 0, static_cast<int16_t>(first), static_cast<int16_t>(last)};
        open = false;
        end = lastDigit = kNone;
    };
    auto openAt = [&](int32_t at) {
        if (!open) open = true, first = at, end = kNone, lastDigit = kNone;
    };
    // Range positions are int16_t, so characters past the first 32767 stay unmarked.
    const int32_t n = static_cast<int32_t>(std::min<size_t>(text.size(), INT16_MAX));
    for (int32_t i = 0; i < n; ++i) {
        const char32_t ch = text[i];
        const char32_t next = i + 1 < n ? text[i + 1] : 0;
        const bool punctuation = In(ch, 0x21, 0x2F) || In(ch, 0x3A, 0x40) || In(ch, 0x7B, 0x7E);
        if (ch == 0x66A || ch == 0x6E9) {
            arabicDigits = false;
        } else if (In(ch, 0x590, 0x6FF)) {
            openAt(i);
            end = i;
            arabicDigits = IsArabicIndicDigit(ch);
        } else if (ch == ' ') {
            // In a left-to-right string each word is marked by itself: AB CD in Hebrew letters
            // gives 0-1 and 3-4. In a right-to-left one the space extends the range it directly
            // follows, or opens one unless a Latin letter comes next.
            if (!rightToLeft)
                close(i);
            else if (open && end == i - 1)
                end = i;
            else if (!open && !IsLatinLetter(next))
                openAt(i);
        } else if (punctuation) {
            // Between Arabic-Indic digits the sign belongs to the range. Otherwise, in a
            // left-to-right string, end does not move: Hebrew AB-CD is marked 0-4, but AB with a
            // full stop only 0-1.
            if (open && arabicDigits && IsArabicIndicDigit(next)) {
                end = i;
            } else if (rightToLeft) {
                openAt(i);
                end = i;
            }
        } else if ((ch == '\t' || ch == '\n') && open && end == i - 1) {
            end = i;
        } else if (IsAsciiDigit(ch)) {
            // ASCII digits after a Hebrew letter wait in lastDigit, so AB12 is marked 0-3. After
            // Arabic-Indic digits they close the range instead.
            if (arabicDigits)
                close(i);
            else if (open)
                lastDigit = i;
        } else if (ch >= 0x100 && (ch & 0x2000)) {
            // Leaves the range open but moves its end to the character before this one, taking in
            // any punctuation skipped since the last letter.
            if (open) end = i - 1, lastDigit = kNone;
        } else if (IsLatinLetter(ch) || ch == '\v' || ch >= 0x100) {
            close(i);
        }
    }
    close(n);
    return written;
}

namespace {

class StringSink : public BidiRunSink {
  public:
    explicit StringSink(std::span<char16_t> out) : out_(out) {}
    void AddRun(size_t, std::u16string_view text, std::span<const uint8_t>) override {
        // Clipping to the room left keeps written within the size of out_, so the subtraction
        // cannot wrap on the next run.
        const size_t n = std::min(text.size(), out_.size() - written);
        std::copy_n(text.begin(), n, out_.begin() + static_cast<ptrdiff_t>(written));
        written += n;
    }
    size_t written = 0;

  private:
    std::span<char16_t> out_;
};

}  // namespace

size_t BidiReorderString(std::u16string_view source, bool rightToLeft, std::span<char16_t> out) {
    LanguageRange ranges[kMaxLanguageEntries];
    const size_t count = MarkRightToLeftRanges(source, rightToLeft, ranges);
    const BidiSourceRun run{source, {}};
    StringSink sink(out);
    // The result can be shorter than the source: 0x644 0x627 is marked 0-1 and comes out as the
    // single unit 0xFEFB.
    if (BidiLayoutParagraph({{&run, 1}, {ranges, count}, rightToLeft}, sink)) return sink.written;
    // Reached for empty text or text with nothing right to left, and also when the layout could
    // not get its scratch block.
    const size_t n = std::min(source.size(), out.size());
    std::copy_n(source.begin(), n, out.begin());
    return n;
}

}  // namespace kx
