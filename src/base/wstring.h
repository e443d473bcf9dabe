// WString: the engine's text, a reference-counted string of UTF-16 units.
//
// Copies and assignments share one representation; every change first makes it private, so a copy
// never sees another holder's edits. The units are not NUL-terminated. A string may have no block at
// all (the default, and what emptying gives) or a block holding 0 units; the two compare unequal.
// ToCStr keeps an 8-bit copy in the representation until the next
// change. Indexes past the end are answered (searches give -1, substrings and removals clamp), never
// raised; a block that cannot be allocated raises the engine exception.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kx {

class WString {
  public:
    WString();
    WString(const WString& other);
    WString& operator=(const WString& other);
    ~WString();

    // n units (null units with n > 0 give an empty string with room for n).
    static WString FromUnits(const char16_t* units, size_t n);
    static WString FromChar(char16_t unit);
    // Each byte widened to one unit; n < 0 reads to the NUL, otherwise at most n bytes.
    static WString FromCStr(const char* bytes) { return FromCStrN(bytes, -1); }
    static WString FromCStrN(const char* bytes, ptrdiff_t n);
    static WString FromInt(int32_t value, int radix);
    static WString WithCapacity(size_t n);

    size_t Length() const;
    bool IsEmpty() const { return Length() == 0; }
    bool HasBlock() const;
    // The units, or null for a string without a block; valid until the next change.
    const char16_t* Units() const;
    // Unit i as {low byte, high byte}; {0, 0} at or past the end.
    std::array<uint8_t, 2> GetCharBytes(size_t i) const;
    // The 8-bit copy: a unit above 255 becomes a 0 byte, which ends the C string there. Null for a
    // string without a block. Valid until the next change.
    const char* ToCStr() const;
    // The units up to the length or the first NUL, cut to capacity - 1, then a terminator; the count.
    size_t CopyToWideBuffer(char16_t* buffer, size_t capacity) const;

    // 0 for equal texts; otherwise the difference of the first unequal units, or, when one is a prefix
    // of the other, the longer one's next unit (negated when it is b). A string without a block sorts
    // after one with a block.
    static int Compare(const WString& a, const WString& b);
    bool Equals(const WString& other) const;
    bool EqualsCStr(const char* bytes) const;
    friend bool operator==(const WString& a, const WString& b) { return a.Equals(b); }

    WString Mid(size_t start, size_t count) const;
    WString Left(size_t n) const;
    WString Right(size_t n) const;
    // Without leading and trailing white space (9 to 13, 32 and 160).
    WString Trim() const;
    WString Lower() const;

    // Sets the length; units gained read as zero.
    void SetLength(size_t n);
    void Truncate(size_t n);
    void AssignUnits(const char16_t* units, size_t n);
    void AssignCStr(const char* bytes);
    void AssignChar(char16_t unit);
    void AssignByte(uint8_t byte);
    void Append(const WString& other);
    void AppendChar(char16_t unit);
    void AppendByte(uint8_t byte);
    // At or past the end, the gap is filled with spaces.
    void Insert(size_t position, const WString& other);
    void Prepend(const WString& other) { Insert(0, other); }
    void InsertChar(size_t position, char16_t unit);
    void Remove(size_t position, size_t count);
    void Replace(size_t position, size_t count, const WString& other);

    // Searches answer a unit index or -1. A negative start counts from the end. exact = false compares
    // through WCharToLower.
    ptrdiff_t Find(const WString& pattern, ptrdiff_t start = 0, bool exact = true) const;
    ptrdiff_t FindCStr(const char* bytes, ptrdiff_t start = 0) const;
    // The last occurrence that begins at or before start.
    ptrdiff_t ReverseFind(const WString& pattern, ptrdiff_t start = -1, bool exact = true) const;
    ptrdiff_t ReverseFindCStr(const char* bytes, ptrdiff_t start = -1) const;
    ptrdiff_t FindChar(char16_t unit, ptrdiff_t start = 0, bool exact = true) const;
    ptrdiff_t FindByte(uint8_t byte, ptrdiff_t start = 0, bool exact = true) const;
    ptrdiff_t ReverseFindChar(char16_t unit, ptrdiff_t start = -1, bool exact = true) const;
    ptrdiff_t ReverseFindByte(uint8_t byte, ptrdiff_t start = -1, bool exact = true) const;
    // The first (or last) occurrence bounded on both sides by a word delimiter or an end.
    ptrdiff_t FindWholeWord(const WString& pattern, ptrdiff_t start = 0, bool exact = true) const;
    ptrdiff_t ReverseFindWholeWord(const WString& pattern, ptrdiff_t start = -1, bool exact = true) const;
    size_t CountChar(char16_t unit, bool exact = true) const;
    // Overlapping matches count; an empty pattern counts none.
    size_t CountString(const WString& pattern, bool exact = true) const;
    size_t CountCStr(const char* bytes, bool exact = true) const;

    // The pattern with its lowest-numbered marker "%0".."%9" replaced by argument (with no marker, a
    // space and the argument are appended). A positive width pads the argument with spaces before it to
    // that many units, a negative one after it.
    static WString Format(const WString& pattern, const WString& argument, int width);
    static WString FormatInt(const WString& pattern, int32_t value, int width, int radix);

  private:
    struct Rep;
    explicit WString(Rep* rep) : rep_(rep) {}
    static Rep* NewRep(size_t capacity);
    static void Release(Rep* rep);
    bool IsPrivate() const;
    void Adopt(Rep* rep);
    char16_t* MutableUnits();
    void InsertUnits(size_t position, const char16_t* units, size_t n);
    void AssignWidened(const char* bytes, size_t n);
    ptrdiff_t FindIn(const char16_t* pattern, size_t m, ptrdiff_t start, bool exact, bool backward) const;

    static Rep sharedEmpty_;
    Rep* rep_;
};

// value in radix 2 to 36 (another radix counts as 10), lower-case digits, '-' before a negative value.
void IntToString(WString& string, int32_t value, int radix);
// The shared empty representation is static and never freed, so closing a document has nothing to
// release here.
inline void ReleaseEmptyWString() {}

}  // namespace kx
