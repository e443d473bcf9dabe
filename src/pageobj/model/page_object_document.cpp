/*
 * Keeps the document's pages, master pages and shared tables, and stores equal formats and
 * hyperlinks once. Each FindOrAdd method goes through Intern, which looks a record up with the
 * hash and equality test for its type and appends it when there is no match. Page objects keep the
 * resulting 16-bit index, so entries must not move while something refers to them. An interner's
 * state belongs to the contents of its table, which is why emptying or resizing an interned table
 * here also resets its interner.
 */
#include "pageobj/model/page_object_document.h"

#include <cstring>

namespace kx {

namespace {

// Must agree with SameAs: it takes in the same fields and stops at the same terminator, because a
// field hashed here but ignored there would let equal records hash apart and be stored twice.
std::optional<uint64_t> HashCharFormat(const CharFormatRecord& f) {
    const size_t length = f.FaceLength();
    if (length == kFaceNameUnits) return std::nullopt;  // unterminated: never equal
    FieldHash hash;
    hash.Add(f.bold).Add(f.italic).Add(f.strikeout).Add(f.underline).Add(f.grayMode).Add(f.size);
    hash.Add(f.color).Add(f.backgroundColor).Add(f.shadowColor).Add(f.emboss).Add(f.extraFlag);
    hash.Add(f.widthPercent).Add(f.verticalPosition);
    for (size_t i = 0; i < length; ++i)
        hash.Add(f.faceName[i]);
    return hash.Value();
}

std::optional<uint64_t> HashLineFormat(const LineFormatRecord& f) {
    FieldHash hash;
    LineFormatRecord::Fields(f, [&](auto value) { hash.Add(value); });
    return hash.Value();
}

// targetLength is left out here and in SameHyperlink, as it is recomputed on saving. Two links
// that differ only in it share one entry, which keeps the length it was first added with.
std::optional<uint64_t> HashHyperlink(const HyperlinkRecord& link) {
    FieldHash hash;
    hash.Add(link.linkType).Add(link.linkValue).Add(link.target.Length());
    const char16_t* units = link.target.Units();
    for (size_t i = 0; i < link.target.Length(); ++i)
        hash.Add(units[i]);
    return hash.Value();
}

bool SameHyperlink(const HyperlinkRecord& a, const HyperlinkRecord& b) {
    return a.linkType == b.linkType && a.linkValue == b.linkValue && a.target.Equals(b.target);
}

template <class T, class Hash, class Equal>
std::optional<uint16_t> Intern(FormatInterner& interner, Vector<T>& table, const T& probe, Hash hash,
                               Equal equal) {
    // The lookup comes before the size check, so a record already present still gets its index
    // from a full table. Otherwise a full table is left unchanged. With three entries and no
    // match, the probe becomes the fourth and the answer is 3.
    if (auto found = interner.Find(table, probe, hash, equal)) return static_cast<uint16_t>(*found);
    if (table.size() >= kMaxTableEntries) return std::nullopt;
    table.push_back(probe);
    return static_cast<uint16_t>(table.size() - 1);
}

}  // namespace

size_t CharFormatRecord::FaceLength() const {
    size_t length = 0;
    while (length < kFaceNameUnits && faceName[length] != 0)
        ++length;
    return length;
}

bool CharFormatRecord::SameAs(const CharFormatRecord& o) const {
    if (bold != o.bold || italic != o.italic || strikeout != o.strikeout || underline != o.underline ||
        grayMode != o.grayMode || size != o.size || color != o.color ||
        backgroundColor != o.backgroundColor || shadowColor != o.shadowColor || emboss != o.emboss ||
        extraFlag != o.extraFlag || widthPercent != o.widthPercent || verticalPosition != o.verticalPosition)
        return false;
    // Equal up to and including a terminator within the 32 units.
    for (size_t i = 0; i < kFaceNameUnits; ++i) {
        if (faceName[i] != o.faceName[i]) return false;
        if (faceName[i] == 0) return true;
    }
    // Reached when all 32 units are equal and none is zero. Such a name equals nothing, not even
    // itself, in step with HashCharFormat giving no hash for it.
    return false;
}

void PageObjectDocument::Clear() {
    pages.clear();
    masterPages.clear();
    hyperlinks.clear();
    imageList.clear();
    glyphs.clear();
    pictures.clear();
    // Of the three interned tables only hyperlinks is emptied above, so only its interner would be
    // left describing records that are gone.
    linkInterner_.Reset();
}

PageObjectPage* PageObjectDocument::AddPage() {
    pages.push_back(std::make_unique<PageObjectPage>());
    return pages.back().get();
}

void PageObjectDocument::SetCharFormatCount(size_t n) {
    charFormats.resize(n);
    charInterner_.Reset();
}

PageObjectPage* PageObjectDocument::AddMasterPage(PageObjectPagePtr& page) {
    if (!page) return nullptr;
    // The page is moved from only after this test, so when the id is already held the caller's
    // pointer still owns its page. The first page added under an id wins.
    if (PageObjectPage* held = FindMasterPage(page->header.masterId)) return held;
    masterPages.push_back(std::move(page));
    return masterPages.back().get();
}

PageObjectPage* PageObjectDocument::FindMasterPage(int32_t masterId) const {
    for (const PageObjectPagePtr& held : masterPages)
        if (held && held->header.masterId == masterId) return held.get();
    return nullptr;
}

std::optional<uint16_t> PageObjectDocument::FindOrAddCharFormat(const CharFormatRecord& format) {
    // Matching ignores what follows the terminator, but Fields visits all 32 units, so leftovers
    // would reach the stored record. For "Arial" the length is 5 and units 5 to 31 are cleared; a
    // name filling all 32 units is left as it is.
    CharFormatRecord record = format;
    // The name is kept up to its first zero unit; the rest of the area is zero.
    for (size_t i = format.FaceLength(); i < kFaceNameUnits; ++i)
        record.faceName[i] = 0;
    return Intern(charInterner_, charFormats, record, HashCharFormat,
                  [](const CharFormatRecord& a, const CharFormatRecord& b) { return a.SameAs(b); });
}

std::optional<uint16_t> PageObjectDocument::FindOrAddLineFormat(const LineFormatRecord& format) {
    return Intern(lineInterner_, lineFormats, format, HashLineFormat, std::equal_to<LineFormatRecord>());
}

std::optional<uint16_t> PageObjectDocument::FindOrAddHyperlink(const HyperlinkRecord& link) {
    return Intern(linkInterner_, hyperlinks, link, HashHyperlink, SameHyperlink);
}

void PageObjectDocument::ResetInterning() {
    charInterner_.Reset();
    lineInterner_.Reset();
    linkInterner_.Reset();
}

}  // namespace kx
