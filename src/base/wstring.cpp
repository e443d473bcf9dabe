/*
 * Implements a string of 16-bit units whose copies share one counted block until one of them is
 * changed. Reading methods use the shared block directly. Changes of content either go through
 * SetLength, which gives the string a block of its own before anything is written, or build a new
 * block and hand it to Adopt. Strings made without content point at one static empty record that
 * is neither counted nor freed. The searches, counts and formatting are built on these parts.
 */
#include "base/wstring.h"

#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "base/container_memory.h"

namespace kx {

struct WString::Rep {
    // A plain counter without atomic updates, so strings that share a Rep must not be copied,
    // changed or destroyed on several threads at once without a lock.
    uint32_t refs;
    // Holds length units and no terminator, so code that needs a terminated string must use
    // CopyToWideBuffer or ToCStr. Null when the capacity is 0.
    char16_t* units;
    // The 8-bit copy made by ToCStr, rebuilt when stale.
    char* cstr;
    size_t length;
    size_t capacity;
    // Must be set whenever units or length change in place, or ToCStr would go on returning the
    // old text.
    bool cstrStale;
};

namespace {

// Far past any text the engine handles; a longer request is refused as an allocation failure.
constexpr size_t kMaxUnits = size_t{1} << 30;
// The least room SetLength gives when it makes a shared string private.
constexpr size_t kMinGrowth = 16;
constexpr size_t kMinAssignCapacity = 4;
// A whole assignment replaces a block more than this many times too large.
constexpr size_t kOversizeFactor = 4;
constexpr char kRadixDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Units that end a word for the whole-word searches.
constexpr char16_t kWordDelimiters[] = {
    0x0009, 0x000A, 0x000D, 0x0020, 0x007E, 0x005C, 0x0060, 0x0021, 0x0040, 0x0023, 0x0024, 0x0025, 0x005E,
    0x0026, 0x002A, 0x0028, 0x0029, 0x002D, 0x005F, 0x002B, 0x003D, 0x007C, 0x007B, 0x007D, 0x005B, 0x005D,
    0x003B, 0x003A, 0x0027, 0x0022, 0x003C, 0x003E, 0x003F, 0x002C, 0x002E, 0x002F, 0x00A0, 0x3002, 0xFF0C,
};

bool IsWordDelimiter(char16_t unit) {
    return std::find(std::begin(kWordDelimiters), std::end(kWordDelimiters), unit) !=
           std::end(kWordDelimiters);
}

bool IsWhiteSpaceUnit(char16_t unit) {
    return (unit >= 9 && unit <= 13) || unit == 32 || unit == 160;
}

// Subtracting from the limit keeps the test itself from wrapping, which a + b > kMaxUnits could do
// for huge arguments.
size_t CheckedLength(size_t a, size_t b) {
    if (a > kMaxUnits || b > kMaxUnits - a) ThrowException();
    return a + b;
}

bool UnitsEqual(const char16_t* a, const char16_t* b, size_t n, bool exact) {
    // Strings without a block have null units, so n is tested before the pointers reach memcmp.
    if (exact) return n == 0 || std::memcmp(a, b, n * sizeof(char16_t)) == 0;
    for (size_t i = 0; i < n; ++i)
        if (WCharToLower(a[i]) != WCharToLower(b[i])) return false;
    return true;
}

// A negative start counts from the end; -1 when it then lies outside [0, length].
ptrdiff_t ResolveStart(ptrdiff_t start, size_t length) {
    // With length 5, a start of -1 becomes 4 and -6 gives -1. A start equal to the length is
    // accepted.
    const ptrdiff_t n = static_cast<ptrdiff_t>(length);
    if (start < 0) start += n;
    return start < 0 || start > n ? -1 : start;
}

}  // namespace

// Static, so that it never points into the heap and is never freed.
WString::Rep WString::sharedEmpty_{
    .refs = 1, .units = nullptr, .cstr = nullptr, .length = 0, .capacity = 0, .cstrStale = false};

// Returns a record with one reference, owned by the caller, and a length of 0. The units are not
// initialised, so the caller fills them and then sets the length.
WString::Rep* WString::NewRep(size_t capacity) {
    if (capacity > kMaxUnits) ThrowException();
    // The block first: when it cannot be had, nothing is left to free.
    char16_t* units =
        capacity ? static_cast<char16_t*>(ContainerAlloc(capacity * sizeof(char16_t))) : nullptr;
    Rep* rep = static_cast<Rep*>(TryMemAlloc(sizeof(Rep)));
    if (!rep) {
        MemFree(units);
        ThrowException();
    }
    *rep = Rep{
        .refs = 1, .units = units, .cstr = nullptr, .length = 0, .capacity = capacity, .cstrStale = false};
    return rep;
}

void WString::Release(Rep* rep) {
    // The static record is tested first, so its count is left alone and it does not reach MemFree.
    if (rep == &sharedEmpty_ || --rep->refs) return;
    MemFree(rep->units);
    MemFree(rep->cstr);
    MemFree(rep);
}

// False for the static empty record even though its count is 1, so a writer allocates instead of
// changing the record that other empty strings share.
bool WString::IsPrivate() const {
    return rep_ != &sharedEmpty_ && rep_->refs == 1;
}

// Takes over the caller's reference to rep without raising the count. The old block may be freed
// here, so whatever is needed from it must be copied out beforehand.
void WString::Adopt(Rep* rep) {
    Release(rep_);
    rep_ = rep;
}

WString::WString() : rep_(&sharedEmpty_) {}

WString::WString(const WString& other) : rep_(other.rep_) {
    if (rep_ != &sharedEmpty_) ++rep_->refs;
}

// Self-assignment is safe: other's count goes up before this one's goes down.
WString& WString::operator=(const WString& other) {  // NOLINT(bugprone-unhandled-self-assignment)
    if (other.rep_ != &sharedEmpty_) ++other.rep_->refs;
    Adopt(other.rep_);
    return *this;
}

WString::~WString() {
    Release(rep_);
}

// With null units the block is reserved but the length stays 0.
WString WString::FromUnits(const char16_t* units, size_t n) {
    if (n == 0) return WString();
    WString s(NewRep(n));
    if (units) {
        std::memcpy(s.rep_->units, units, n * sizeof(char16_t));
        s.rep_->length = n;
    }
    return s;
}

WString WString::FromChar(char16_t unit) {
    return FromUnits(&unit, 1);
}

WString WString::FromCStrN(const char* bytes, ptrdiff_t n) {
    WString s;
    // strnlen stops at n, so the bytes need no terminator when n is given.
    if (bytes) s.AssignWidened(bytes, n < 0 ? std::strlen(bytes) : strnlen(bytes, static_cast<size_t>(n)));
    return s;
}

WString WString::FromInt(int32_t value, int radix) {
    WString s;
    IntToString(s, value, radix);
    return s;
}

WString WString::WithCapacity(size_t n) {
    return n ? WString(NewRep(n)) : WString();
}

size_t WString::Length() const {
    return rep_->length;
}
// An empty string may still own a block, as after WithCapacity(8) or SetLength(0). Equals,
// EqualsCStr and Compare tell it from one without a block.
bool WString::HasBlock() const {
    return rep_->units != nullptr;
}
const char16_t* WString::Units() const {
    return rep_->units;
}

// The low byte comes first, and an index past the end gives two zeros.
std::array<uint8_t, 2> WString::GetCharBytes(size_t i) const {
    if (i >= rep_->length) return {0, 0};
    const char16_t unit = rep_->units[i];
    return {static_cast<uint8_t>(unit & 0xFF), static_cast<uint8_t>(unit >> 8)};
}

// Fills a cache in the shared Rep although the method is const, so the copies of a string get the
// same pointer. The pointer lasts until a call after a change rebuilds the copy or the last owner
// releases the Rep. Units above 0xFF turn into 0, so C functions see the text end at the first of
// them. Null when there is no block.
const char* WString::ToCStr() const {
    Rep& rep = *rep_;
    if (!rep.units) return nullptr;
    if (rep.cstr && !rep.cstrStale) return rep.cstr;
    char* copy = static_cast<char*>(ContainerAlloc(rep.length + 1));
    for (size_t i = 0; i < rep.length; ++i)
        copy[i] = rep.units[i] > 0xFF ? '\0' : static_cast<char>(rep.units[i]);
    copy[rep.length] = '\0';
    // The old copy goes only after the new one is filled, so rep.cstr still points to live memory
    // if the allocation throws.
    MemFree(rep.cstr);
    rep.cstr = copy;
    rep.cstrStale = false;
    return copy;
}

size_t WString::CopyToWideBuffer(char16_t* buffer, size_t capacity) const {
    if (!buffer || capacity == 0) return 0;
    // The loop also stops at a 0 unit inside the string, so the result can be shorter than the
    // length.
    const size_t limit = std::min(rep_->length, capacity - 1);
    size_t n = 0;
    for (; n < limit && rep_->units[n]; ++n)
        buffer[n] = rep_->units[n];
    buffer[n] = 0;
    return n;
}

int WString::Compare(const WString& a, const WString& b) {
    // Strings that share a block are equal, and so are two without one.
    if (a.rep_->units == b.rep_->units) return 0;
    // A string without a block sorts after every string that has one, even a zero-length one.
    if (!a.rep_->units) return 1;
    if (!b.rep_->units) return -1;
    const size_t n = std::min(a.Length(), b.Length());
    for (size_t i = 0; i < n; ++i)
        if (a.rep_->units[i] != b.rep_->units[i]) return int{a.rep_->units[i]} - int{b.rep_->units[i]};
    // With one string a prefix of the other, the first extra unit decides: "abc" against "ab"
    // gives 99, the value of 'c'.
    if (a.Length() > n) return a.rep_->units[n];
    if (b.Length() > n) return -int{b.rep_->units[n]};
    return 0;
}

bool WString::Equals(const WString& other) const {
    // Two strings of length 0 differ when only one of them owns a block.
    return Length() == other.Length() && HasBlock() == other.HasBlock() &&
           UnitsEqual(Units(), other.Units(), Length(), true);
}

bool WString::EqualsCStr(const char* bytes) const {
    // A null or empty argument matches only a string without a block.
    if (!bytes || !*bytes) return !HasBlock();
    const size_t n = std::strlen(bytes);
    if (!HasBlock() || n != Length()) return false;
    for (size_t i = 0; i < n; ++i)
        if (rep_->units[i] != static_cast<uint8_t>(bytes[i])) return false;
    return true;
}

WString WString::Mid(size_t start, size_t count) const {
    if (start >= Length() || count == 0) return WString();
    // Taking the minimum against the units left lets a caller pass a huge count for "to the end"
    // without start + count overflowing.
    const size_t n = std::min(Length() - start, count);
    // The whole string is returned as a shared copy, with no allocation.
    if (n == Length()) return *this;
    return FromUnits(Units() + start, n);
}

WString WString::Left(size_t n) const {
    return Mid(0, n);
}

WString WString::Right(size_t n) const {
    if (n >= Length()) return Mid(0, n);
    return Mid(Length() - n, n);
}

WString WString::Trim() const {
    const size_t length = Length();
    // With nothing to trim the same block is shared. A string of white space only passes this
    // test, and the loops then meet so that Mid returns an empty string.
    if (length == 0 || (!IsWhiteSpaceUnit(Units()[0]) && !IsWhiteSpaceUnit(Units()[length - 1])))
        return *this;
    size_t first = 0;
    size_t end = length;
    while (first < end && IsWhiteSpaceUnit(Units()[first]))
        ++first;
    while (end > first && IsWhiteSpaceUnit(Units()[end - 1]))
        --end;
    return Mid(first, end - first);
}

WString WString::Lower() const {
    if (!HasBlock()) return *this;
    WString lower = FromUnits(Units(), Length());
    // FromUnits returns the static empty string for a length of 0, which has no units to write.
    if (lower.HasBlock())
        for (size_t i = 0; i < lower.Length(); ++i)
            lower.rep_->units[i] = WCharToLower(lower.rep_->units[i]);
    return lower;
}

// Changes the length, keeps the units that still fit and fills new ones with 0. Afterwards the
// string owns a private block, even for a length of 0, so callers may write to rep_->units at
// once. Pointers obtained earlier may be dangling.
void WString::SetLength(size_t n) {
    if (IsPrivate() && n <= rep_->capacity) {
        if (n > rep_->length) std::fill(rep_->units + rep_->length, rep_->units + n, u'\0');
        rep_->length = n;
        rep_->cstrStale = true;
        return;
    }
    // A shared string made private keeps only what it needs; one that outgrows its block grows by half.
    const size_t capacity = rep_->capacity;
    // A shared string of 5 units set to length 5 gets a block of 16, while one of 40 units cut to
    // 20 gets exactly 20.
    Rep* rep = NewRep(n > capacity ? GrowCapacity(capacity, n, kMinGrowth) : std::max(n, kMinGrowth));
    const size_t kept = std::min(n, rep_->length);
    if (kept) std::memcpy(rep->units, rep_->units, kept * sizeof(char16_t));
    std::fill(rep->units + kept, rep->units + n, u'\0');
    rep->length = n;
    // Comes last, because the units kept are copied from the old block, which this may free.
    Adopt(rep);
}

// Setting the unchanged length is what separates a shared string and marks its 8-bit copy stale.
// Write through the pointer before the next ToCStr, since later writes would not be noticed by the
// cache, and do not keep it across a change of length.
char16_t* WString::MutableUnits() {
    SetLength(Length());
    return rep_->units;
}

void WString::Truncate(size_t n) {
    if (n < Length()) SetLength(n);
}

void WString::AssignUnits(const char16_t* units, size_t n) {
    if (n == 0) {
        // Gives up the block, unlike SetLength(0), so the string then equals a default-constructed
        // one.
        Adopt(&sharedEmpty_);
        return;
    }
    const size_t capacity = rep_->capacity;
    // For 10 units a private block of up to 40 is reused, while one of 41 is replaced by a block
    // of 16. Blocks of 4 units or fewer are exempt from the size test.
    if (IsPrivate() && n <= capacity && (capacity <= kOversizeFactor * n || capacity <= kMinAssignCapacity)) {
        // The source may lie inside this very block, hence a move. Null units set the length and
        // leave the contents unwritten.
        if (units) std::memmove(rep_->units, units, n * sizeof(char16_t));
        rep_->length = n;
        rep_->cstrStale = true;
        return;
    }
    // Checked before the doubling, which could otherwise wrap to 0 and not end.
    if (n > kMaxUnits) ThrowException();
    size_t fresh = kMinAssignCapacity;
    while (fresh < n)
        fresh *= 2;
    Rep* rep = NewRep(fresh);
    // Copied before Adopt, since units may point into the block that is about to be released.
    if (units) std::memcpy(rep->units, units, n * sizeof(char16_t));
    rep->length = n;
    Adopt(rep);
}

void WString::AssignWidened(const char* bytes, size_t n) {
    if (n == 0) {
        Adopt(&sharedEmpty_);
        return;
    }
    Rep* rep = NewRep(n);
    for (size_t i = 0; i < n; ++i)
        rep->units[i] = static_cast<uint8_t>(bytes[i]);
    rep->length = n;
    Adopt(rep);
}

void WString::AssignCStr(const char* bytes) {
    AssignWidened(bytes, bytes ? std::strlen(bytes) : 0);
}
void WString::AssignChar(char16_t unit) {
    AssignUnits(&unit, 1);
}
void WString::AssignByte(uint8_t byte) {
    AssignChar(byte);
}

void WString::Append(const WString& other) {
    if (other.IsEmpty()) return;
    const WString source = other;  // keeps the units alive when other is this string
    // When other is this string, source raises the count to at least 2, so SetLength builds a new
    // block and the units being copied stay in the old one.
    InsertUnits(Length(), source.Units(), source.Length());
}

void WString::AppendChar(char16_t unit) {
    // The common case writes into spare room. A shared or full string goes through InsertUnits,
    // which separates or grows it.
    if (IsPrivate() && rep_->length < rep_->capacity) {
        rep_->units[rep_->length++] = unit;
        rep_->cstrStale = true;
        return;
    }
    InsertUnits(Length(), &unit, 1);
}
void WString::AppendByte(uint8_t byte) {
    AppendChar(byte);
}

void WString::Insert(size_t position, const WString& other) {
    const WString source = other;
    InsertUnits(position, source.Units(), source.Length());
}

void WString::InsertChar(size_t position, char16_t unit) {
    InsertUnits(position, &unit, 1);
}

// units must not lie in this string's own block; the public callers hold a copy that keeps them apart.
void WString::InsertUnits(size_t position, const char16_t* units, size_t n) {
    if (n == 0) return;
    const size_t length = Length();
    // Inserting "cd" at 2 in "abef": the length becomes 6, "ef" moves from 2 to 4, and "cd" fills
    // the gap.
    if (position < length) {
        SetLength(CheckedLength(length, n));
        // Read only after SetLength, which may have moved the units to another block.
        char16_t* data = rep_->units;
        std::memmove(data + position + n, data + position, (length - position) * sizeof(char16_t));
        std::memcpy(data + position, units, n * sizeof(char16_t));
        return;
    }
    // A position past the end pads with spaces: "x" at 4 in "ab" gives length 5, with units 2 and
    // 3 blank.
    SetLength(CheckedLength(position, n));
    char16_t* data = rep_->units;
    std::fill(data + length, data + position, u' ');
    std::memcpy(data + position, units, n * sizeof(char16_t));
}

void WString::Remove(size_t position, size_t count) {
    const size_t length = Length();
    if (position >= length) return;
    // Comparing with the units left lets a huge count mean "to the end" without position + count
    // wrapping.
    if (count >= length - position) {
        SetLength(position);
        return;
    }
    if (count == 0) return;
    // Separates a shared block before the move, so other copies keep their text. The SetLength
    // that follows then shortens in place.
    char16_t* data = MutableUnits();
    std::memmove(data + position, data + position + count, (length - position - count) * sizeof(char16_t));
    SetLength(length - count);
}

void WString::Replace(size_t position, size_t count, const WString& other) {
    // The copy keeps the replacement's units alive and apart from the target when other is this
    // string.
    const WString source = other;
    const size_t n = source.Length();
    // Equal lengths allow overwriting with no shifting. Otherwise the range is removed and the
    // text inserted, and a position past the end is padded with spaces by InsertUnits.
    if (count == n && position <= Length() && count <= Length() - position) {
        if (n) std::memcpy(MutableUnits() + position, source.Units(), n * sizeof(char16_t));
        return;
    }
    Remove(position, count);
    InsertUnits(position, source.Units(), n);
}

// Both directions return the index where the match begins, or -1. For a backward search, start is
// the highest index a match may begin at, so passing the length searches the whole string. An
// empty pattern matches at the resolved start.
ptrdiff_t WString::FindIn(const char16_t* pattern, size_t m, ptrdiff_t start, bool exact,
                          bool backward) const {
    const size_t length = Length();
    start = ResolveStart(start, length);
    // The pattern's length is checked before the subtraction below, which is unsigned and would
    // wrap for a longer pattern.
    if (start < 0 || m > length) return -1;
    const ptrdiff_t last = static_cast<ptrdiff_t>(length - m);
    if (backward) {
        for (ptrdiff_t p = std::min(start, last); p >= 0; --p)
            if (UnitsEqual(Units() + p, pattern, m, exact)) return p;
        return -1;
    }
    for (ptrdiff_t p = start; p <= last; ++p)
        if (UnitsEqual(Units() + p, pattern, m, exact)) return p;
    return -1;
}

ptrdiff_t WString::Find(const WString& pattern, ptrdiff_t start, bool exact) const {
    return FindIn(pattern.Units(), pattern.Length(), start, exact, false);
}

ptrdiff_t WString::FindCStr(const char* bytes, ptrdiff_t start) const {
    return Find(FromCStr(bytes), start, true);
}

ptrdiff_t WString::ReverseFind(const WString& pattern, ptrdiff_t start, bool exact) const {
    return FindIn(pattern.Units(), pattern.Length(), start, exact, true);
}

ptrdiff_t WString::ReverseFindCStr(const char* bytes, ptrdiff_t start) const {
    return ReverseFind(FromCStr(bytes), start, true);
}

ptrdiff_t WString::FindChar(char16_t unit, ptrdiff_t start, bool exact) const {
    start = ResolveStart(start, Length());
    if (start < 0) return -1;
    // The wanted unit is folded once here, and each unit of the text as it is compared.
    const char16_t wanted = exact ? unit : WCharToLower(unit);
    for (size_t i = static_cast<size_t>(start); i < Length(); ++i)
        if ((exact ? Units()[i] : WCharToLower(Units()[i])) == wanted) return static_cast<ptrdiff_t>(i);
    return -1;
}

ptrdiff_t WString::FindByte(uint8_t byte, ptrdiff_t start, bool exact) const {
    return FindChar(byte, start, exact);
}

ptrdiff_t WString::ReverseFindChar(char16_t unit, ptrdiff_t start, bool exact) const {
    start = ResolveStart(start, Length());
    if (start < 0 || Length() == 0) return -1;
    const char16_t wanted = exact ? unit : WCharToLower(unit);
    // A start equal to the length is accepted by ResolveStart, so it is brought back to the last
    // unit before reading.
    for (ptrdiff_t i = std::min(start, static_cast<ptrdiff_t>(Length()) - 1); i >= 0; --i)
        if ((exact ? Units()[i] : WCharToLower(Units()[i])) == wanted) return i;
    return -1;
}

ptrdiff_t WString::ReverseFindByte(uint8_t byte, ptrdiff_t start, bool exact) const {
    return ReverseFindChar(byte, start, exact);
}

ptrdiff_t WString::FindWholeWord(const WString& pattern, ptrdiff_t start, bool exact) const {
    const size_t m = pattern.Length();
    // A match inside a word does not end the search: the next occurrence may stand alone.
    for (ptrdiff_t p = Find(pattern, start, exact); p >= 0; p = Find(pattern, p + 1, exact)) {
        const size_t end = static_cast<size_t>(p) + m;
        const bool leftBounded = p == 0 || IsWordDelimiter(Units()[p - 1]);
        const bool rightBounded = end >= Length() || IsWordDelimiter(Units()[end]);
        if (leftBounded && rightBounded) return p;
        if (static_cast<size_t>(p) >= Length()) break;
    }
    return -1;
}

ptrdiff_t WString::ReverseFindWholeWord(const WString& pattern, ptrdiff_t start, bool exact) const {
    const size_t m = pattern.Length();
    // After a match at 0 the search must end: p - 1 would be -1, which ResolveStart reads as the
    // last unit, and the search would start over from the end.
    for (ptrdiff_t p = ReverseFind(pattern, start, exact); p >= 0;
         p = p ? ReverseFind(pattern, p - 1, exact) : -1) {
        const size_t end = static_cast<size_t>(p) + m;
        const bool leftBounded = p == 0 || IsWordDelimiter(Units()[p - 1]);
        const bool rightBounded = end >= Length() || IsWordDelimiter(Units()[end]);
        if (leftBounded && rightBounded) return p;
    }
    return -1;
}

size_t WString::CountChar(char16_t unit, bool exact) const {
    size_t count = 0;
    const char16_t wanted = exact ? unit : WCharToLower(unit);
    for (size_t i = 0; i < Length(); ++i)
        count += (exact ? Units()[i] : WCharToLower(Units()[i])) == wanted;
    return count;
}

size_t WString::CountString(const WString& pattern, bool exact) const {
    const size_t m = pattern.Length();
    // An empty pattern counts as 0 here, although Find matches it.
    if (m == 0 || m > Length()) return 0;
    size_t count = 0;
    // Advances by one unit, so overlapping matches count: "aa" occurs twice in "aaa".
    for (size_t p = 0; p + m <= Length(); ++p)
        count += UnitsEqual(Units() + p, pattern.Units(), m, exact);
    return count;
}

size_t WString::CountCStr(const char* bytes, bool exact) const {
    return CountString(FromCStr(bytes), exact);
}

// Fills one marker a call, the one with the lowest digit, so several arguments are placed by
// calling again on the result. "%2 of %1" with "5" gives "%2 of 5", and then with "9" gives "9 of
// 5".
WString WString::Format(const WString& pattern, const WString& argument, int width) {
    WString result = pattern;
    const size_t length = pattern.Length();
    size_t marker = length;
    // Starts one above '9' so that any digit is lower. The strict comparison keeps the leftmost of
    // equal markers. Only one digit is read, so "%10" is marker 1 followed by a 0.
    char16_t lowest = u'9' + 1;
    for (size_t i = 0; i + 1 < length; ++i) {
        const char16_t digit = pattern.Units()[i + 1];
        if (pattern.Units()[i] == u'%' && digit >= u'0' && digit < lowest) {
            marker = i;
            lowest = digit;
        }
    }
    size_t at = marker;
    // Without a marker the argument goes to the end after a space.
    if (marker == length) {
        result.AppendChar(u' ');
        at = result.Length();
    } else {
        result.Remove(marker, 2);
    }
    // Negated as an unsigned value, so even the least int has a magnitude.
    const size_t pad = width < 0 ? 0u - static_cast<size_t>(width) : static_cast<size_t>(width);
    WString field = argument;
    // A width of 5 turns "42" into three spaces and "42", while -5 puts the spaces after it. An
    // argument longer than the width is not cut.
    if (pad > field.Length()) {
        WString padding;
        padding.SetLength(pad - field.Length());
        // Written directly, because SetLength has just given padding a block of its own.
        std::fill(padding.rep_->units, padding.rep_->units + padding.Length(), u' ');
        if (width > 0)
            field.Prepend(padding);
        else
            field.Append(padding);
    }
    result.Insert(at, field);
    return result;
}

WString WString::FormatInt(const WString& pattern, int32_t value, int width, int radix) {
    return Format(pattern, FromInt(value, radix), width);
}

void IntToString(WString& string, int32_t value, int radix) {
    if (radix < 2 || radix > 36) radix = 10;
    // Unsigned negation gives INT32_MIN its magnitude 2147483648, which int32_t cannot hold.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Must hold the longest case: INT32_MIN in radix 2 takes 32 digits and a sign, 33 units.
    char16_t reversed[kIntTextCapacity];
    size_t n = 0;
    // The body runs before the test, so 0 yields one digit. Digits come out lowest first: -255 in
    // radix 16 gives "ff-", which is then reversed to "-ff".
    do {
        reversed[n++] = static_cast<char16_t>(kRadixDigits[magnitude % static_cast<uint32_t>(radix)]);
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude);
    if (value < 0) reversed[n++] = u'-';
    std::reverse(reversed, reversed + n);
    string.AssignUnits(reversed, n);
}

}  // namespace kx
