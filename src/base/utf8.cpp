// The engine's own UTF-8 codecs: a strict one for text it converts for others and the
// lenient one that markup readers have always used.
#include <cstring>

#include "base/code_page.h"

namespace kx {
namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char16_t kHighSurrogate = 0xD800;
constexpr char16_t kLowSurrogate = 0xDC00;
constexpr char16_t kReplacementCharacter = 0xFFFD;

// Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
constexpr bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}
constexpr bool IsSurrogate(char32_t value) {
    return value >= 0xD800 && value <= 0xDFFF;
}

// Takes supplementary values only, since a smaller one would underflow the subtraction. U+1F600:
// 0xF600 / 1024 = 0x3D, giving 0xD83D.
constexpr char16_t HighSurrogateOf(char32_t value) {
    return static_cast<char16_t>((value - kFirstSupplementary) / 1024 + kHighSurrogate);
}
constexpr char16_t LowSurrogateOf(char32_t value) {
    // The offset 0x10000 is a multiple of 1024, so the low ten bits are right without subtracting
    // it. U+1F600 gives 0xDE00.
    return static_cast<char16_t>((value & 0x3FF) + kLowSurrogate);
}

// A strict sequence: its length from the lead byte and the least value it may encode.
struct StrictForm {
    int length;
    // Rejects over-long forms: C0 80 decodes to 0, below the 0x80 a two-byte form must reach.
    char32_t least;
    uint8_t leadMask;
};

// 0 length: the byte starts no sequence that may be decoded (5- and 6-byte forms are
// over-long by definition).
constexpr StrictForm StrictFormOf(uint8_t lead) {
    if (lead < 0x80) return {1, 0, 0x7F};
    if (lead >= 0xC0 && lead <= 0xDF) return {2, 0x80, 0x1F};
    if (lead >= 0xE0 && lead <= 0xEF) return {3, 0x800, 0x0F};
    // F5 to F7 pass here, but the values they lead to exceed kMaxCodePoint and are refused after
    // decoding.
    if (lead >= 0xF0 && lead <= 0xF7) return {4, 0x10000, 0x07};
    return {0, 0, 0};
}

constexpr bool IsHighSurrogate(char16_t unit) {
    return unit >= kHighSurrogate && unit < kLowSurrogate;
}
constexpr bool IsLowSurrogate(char16_t unit) {
    return unit >= kLowSurrogate && unit <= 0xDFFF;
}

// One character of UTF-16: a surrogate pair is one supplementary character, and a surrogate
// without its partner stands for nothing that UTF-8 may hold, so it becomes U+FFFD.
struct Utf16Character {
    char32_t value;
    int units;
};

Utf16Character CharacterAt(const char16_t* source, int count, int i) {
    const char16_t unit = source[i];
    // The bound is tested before the next unit is read, so a high surrogate in last place counts
    // as unpaired.
    if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(source[i + 1]))
        return {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            kFirstSupplementary + (char32_t(unit - kHighSurrogate) << 10) + (source[i + 1] - kLowSurrogate),
            2};
    if (IsSurrogate(unit)) return {kReplacementCharacter, 1};
    return {unit, 1};
}

// Must agree with the branches of EncodeCharacter, because Utf8EncodeBounded reserves room by this
// length.
int EncodedLength(char32_t value) {
    return value < 0x80 ? 1 : value < 0x800 ? 2 : value < kFirstSupplementary ? 3 : 4;
}

// Writes one to four bytes without a terminator and returns the place after them; the caller has
// checked the room. U+20AC becomes E2 82 AC.
char* EncodeCharacter(char32_t value, char* out) {
    if (value < 0x80) {
        *out++ = static_cast<char>(value);
    } else if (value < 0x800) {
        *out++ = static_cast<char>(0xC0 | (value >> 6));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < kFirstSupplementary) {
        *out++ = static_cast<char>(0xE0 | (value >> 12));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (value >> 18));
        *out++ = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (value & 0x3F));
    }
    return out;
}

}  // namespace

// Decodes up to the first malformed or cut sequence and keeps what came before it. The result is
// the number of units written, which does not tell a bad sequence from a full destination.
int Utf8DecodeStrict(const uint8_t* source, int length, char16_t* destination, int capacity) {
    if (!source || !destination || capacity <= 0 || length < 0) return 0;
    int read = 0;
    int written = 0;
    while (read < length && written < capacity) {
        const StrictForm form = StrictFormOf(source[read]);
        // Comparing with the bytes left keeps the continuation loop inside the source.
        if (form.length == 0 || form.length > length - read) break;
        char32_t value = source[read] & form.leadMask;
        int i = 1;
        for (; i < form.length && IsContinuation(source[read + i]); ++i)
            value = value << 6 | (source[read + i] & 0x3F);
        // A loop that stopped early met a byte that is no continuation. The other tests need the
        // complete value, so they come after it.
        if (i < form.length || value < form.least || value > kMaxCodePoint || IsSurrogate(value)) break;
        if (value >= kFirstSupplementary) {
            // A surrogate pair is written whole or not at all.
            if (capacity - written < 2) break;
            destination[written++] = HighSurrogateOf(value);
            destination[written++] = LowSurrogateOf(value);
        } else {
            destination[written++] = static_cast<char16_t>(value);
        }
        read += form.length;
    }
    // A destination filled to its capacity gets no terminator, so callers must go by the returned
    // count.
    if (written < capacity) destination[written] = 0;
    return written;
}

// A null source gives an empty, terminated string, because the loop condition tests it.
int Utf8EncodeBounded(const char16_t* source, int count, char* destination, int capacity) {
    if (!destination || capacity <= 0) return 0;
    char* out = destination;
    for (int i = 0; source && i < count;) {
        const Utf16Character character = CharacterAt(source, count, i);
        // The extra 1 holds the terminator's place. The first character that does not fit ends the
        // output, so no sequence is split.
        if (out - destination + EncodedLength(character.value) + 1 > capacity) break;
        out = EncodeCharacter(character.value, out);
        i += character.units;
    }
    *out = '\0';
    return static_cast<int>(out - destination);
}

int WideToUtf8(const char16_t* source, int count, char* destination, int capacity) {
    // Asks for the worst case up front: three bytes a unit plus the terminator, so 5 units need a
    // capacity of 16. A surrogate pair takes four bytes for two units and stays within that. A
    // refusal leaves the destination untouched.
    if (!source || !destination || count < 1 || int64_t{3} * count >= capacity) return 0;
    char* out = destination;
    for (int i = 0; i < count;) {
        const Utf16Character character = CharacterAt(source, count, i);
        // Tells a U+FFFD present in the source, which is written as a space, from one that
        // CharacterAt put in place of a lone surrogate, which is encoded as it is.
        const bool replaced = character.value == kReplacementCharacter && source[i] == kReplacementCharacter;
        out = EncodeCharacter(replaced ? U' ' : character.value, out);
        i += character.units;
    }
    *out = '\0';
    return static_cast<int>(out - destination);
}

namespace {

// Reads markup UTF-8 one character at a time, the way the lenient decoder always has.
class LenientReader {
  public:
    LenientReader(const uint8_t* bytes, int length, bool untilNul)
        : bytes_(bytes), length_(length), untilNul_(untilNul) {}

    bool done() const { return ended_ || (!untilNul_ && position_ >= length_); }

    // The next character's units (one or two; a cut sequence gives one 0 unit and ends).
    int Next(char16_t (&units)[2]) {
        // Reads without a bounds test, so the caller must see done() return false before each
        // call.
        const uint8_t lead = bytes_[position_++];
        // The terminator is still delivered as a 0 unit, so with length -1 the text "ab" yields 3
        // units.
        if (untilNul_ && lead == 0) ended_ = true;
        if (lead < 0x80) return Single(units, lead);
        if (lead >= 0xF8) return Single(units, u'?');
        // Any lead from 0x80 up is accepted here, so a stray continuation byte also takes the byte
        // after it.
        const int trailing = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t value = lead & (trailing == 1 ? 0x1F : trailing == 2 ? 0x0F : 0x07);
        for (int i = 0; i < trailing; ++i) {
            if (!untilNul_ && position_ >= length_) return Cut(units);
            const uint8_t next = bytes_[position_++];
            if (untilNul_ && next == 0) return Cut(units);
            value = value << 6 | (next & 0x3F);
        }
        if (trailing < 3) return Single(units, static_cast<char16_t>(value));
        units[0] = HighSurrogateOf(value);
        units[1] = LowSurrogateOf(value);
        return 2;
    }

  private:
    static int Single(char16_t (&units)[2], char16_t unit) {
        units[0] = unit;
        return 1;
    }
    // Drops the bits gathered so far and ends the reading, so a cut sequence leaves a single 0
    // unit.
    int Cut(char16_t (&units)[2]) {
        ended_ = true;
        return Single(units, 0);
    }

    const uint8_t* bytes_;
    int length_;
    bool untilNul_;
    int position_ = 0;
    bool ended_ = false;
};

}  // namespace

// With no destination or no capacity it only counts, so a caller can measure first and convert in
// a second call. A counted length gets no terminator added.
int Utf8ToWide(const char* source, int length, char16_t* destination, int capacity) {
    if (!source || length == 0 || length < -1) return 0;
    const bool counting = !destination || capacity <= 0;
    LenientReader reader(reinterpret_cast<const uint8_t*>(source), length, length == -1);
    int written = 0;
    while (!reader.done()) {
        char16_t units[2];
        const int n = reader.Next(units);
        if (!counting) {
            // Output that does not fit gives 0, though the units before it have already been
            // stored.
            if (n > capacity - written) return 0;
            for (int i = 0; i < n; ++i)
                destination[written + i] = units[i];
        }
        written += n;
    }
    return written;
}

const char* SkipNamespacePrefix(const char* name) {
    if (!name || !*name) return name;
    // Starting at the second character keeps a leading colon: ":a" stays ":a", while "x:a" gives
    // "a".
    const char* colon = std::strrchr(name + 1, ':');
    return colon ? colon + 1 : name;
}

}  // namespace kx
