/*
 * Finds fonts by face name, in a sorted catalogue and in a document's numbered table. The
 * catalogue sorts its records once and searches them by halving, while the table keeps insertion
 * order because its indices are handed out as font numbers. A new or reset table takes its record
 * 0 from the catalogue, which makes 0 a usable answer when a name is missing or the table is full.
 */
#include "wordproc/model/font_table.h"

#include <algorithm>

#include "base/checked.h"
#include "base/wide_text.h"
#include "base/wstring.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

constexpr char16_t kDefaultFace[] = u"Times New Roman";
constexpr char16_t kAtSign = u'@';
// Indices of character attributes are 16-bit.
constexpr size_t kMaxFonts = 0xFFFF;

// The catalogue's order: plain names by unit, then vertical ('@') names, then empty names.
int FaceRank(const char16_t* name) {
    if (name[0] == 0) return 2;
    return name[0] == kAtSign ? 1 : 0;
}

// Sorting and searching both use this order and must keep sharing it. The rank decides before the
// units do: "Zapf" comes before "@Arial", although '@' is the smaller unit.
int CompareFaces(const char16_t* a, const char16_t* b) {
    const int ra = FaceRank(a), rb = FaceRank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    return WideStrCmp(a, b);
}

// Covers the face name alone, as sameFace does, so that records equal by name hash alike whatever
// their height or weight.
std::optional<uint64_t> FaceHash(const FontRecord& record) {
    FieldHash hash;
    for (const char16_t* c = record.faceName; *c; ++c)
        hash.Add(uint16_t(*c));
    return hash.Value();
}

}  // namespace

void FontRecord::setFaceName(const char16_t* name) {
    WideStrCopy(faceName, kFaceNameCapacity, name ? name : u"");
}

void FontRecord::setFaceName(const WString& name) {
    name.CopyToWideBuffer(faceName, kFaceNameCapacity);
    if (!name.HasBlock()) faceName[0] = 0;
}

void FontRecord::setFaceNameCStr(const char* name) {
    size_t n = 0;
    // Stops at 33 units to leave room for the terminator. The cast through uint8_t keeps a byte
    // such as 0xE9 at 0x00E9 where char is signed.
    for (; name && name[n] && n < kFontTableFaceUnits; ++n)
        faceName[n] = char16_t(uint8_t(name[n]));
    faceName[n] = 0;
}

bool FontRecord::sameFace(const FontRecord& other) const {
    return WideStrCmp(faceName, other.faceName) == 0;
}

WpFontCatalog::WpFontCatalog(std::span<const FontRecord> records) : records_(records.begin(), records.end()) {
    std::sort(records_.begin(), records_.end(), [](const FontRecord& a, const FontRecord& b) {
        return CompareFaces(a.faceName, b.faceName) < 0;
    });
}

const FontRecord* WpFontCatalog::find(const char16_t* name) const {
    if (!name || name[0] == 0) return nullptr;
    auto it = std::lower_bound(
        records_.begin(), records_.end(), name,
        [](const FontRecord& r, const char16_t* n) { return CompareFaces(r.faceName, n) < 0; });
    return it != records_.end() && WideStrCmp(it->faceName, name) == 0 ? &*it : nullptr;
}

const FontRecord& WpFontCatalog::defaultRecord() {
    if (const FontRecord* named = find(kDefaultFace)) return *named;
    default_.setFaceName(kDefaultFace);
    return default_;
}

const FontRecord* WpFontCatalog::lookup(const char16_t* name) {
    if (const FontRecord* found = find(name)) return found;
    if (const FontRecord* named = find(kDefaultFace)) return named;
    // Until defaultRecord has renamed default_, its face is empty, so this step finds a record
    // with an empty name.
    for (const FontRecord& record : records_)
        if (CompareFaces(record.faceName, default_.faceName) == 0) return &record;
    return &defaultRecord();
}

bool WpFontCatalog::copyDefault(FontRecord& out) {
    const FontRecord* record = lookup(nullptr);
    if (!record) return false;
    out = *record;
    return true;
}

// The catalogue is not owned and is read again by each reset, so it must outlive the table's use
// of it.
FontTable::FontTable(WpFontCatalog* catalog) : catalog_(catalog ? catalog : gWpFontCatalog) {
    reset();
}

void FontTable::reset() {
    records_.clear();
    faces_.Reset();
    FontRecord first;
    if (catalog_) {
        first = catalog_->defaultRecord();
    } else {
        WpFontCatalog empty;
        // Copied by value, because the temporary catalogue that holds the record ends with this
        // block.
        first = empty.defaultRecord();
    }
    records_.push_back(first);
}

void FontTable::append(const FontRecord& record) {
    if (records_.size() < kMaxFonts) records_.push_back(record);
}

std::optional<size_t> FontTable::findFace(const FontRecord& record) {
    return faces_.Find(records_, record, FaceHash,
                       [](const FontRecord& a, const FontRecord& b) { return a.sameFace(b); });
}

uint16_t FontTable::add(const FontRecord* record) {
    if (!record) return 0;
    // A match by name wins even if the other fields differ; the stored record stays as it was
    // first added.
    if (std::optional<size_t> found = findFace(*record)) return uint16_t(*found);
    if (records_.size() >= kMaxFonts) return 0;
    records_.push_back(*record);
    return uint16_t(records_.size() - 1);
}

uint16_t FontTable::addByName(const char16_t* name) {
    FontRecord record;
    // The name is cut before the search, so long names that agree in their first 33 units share
    // one index.
    record.setFaceName(name);
    return add(&record);
}

uint16_t FontTable::indexOf(const char16_t* name) {
    FontRecord probe;
    probe.setFaceName(name);
    return uint16_t(findFace(probe).value_or(0));
}

uint16_t ScaleByPercent(uint16_t value, int32_t percent) {
    // 0 percent means unscaled, not zero. A value of 200 at 150 percent gives 300.
    if (percent == 0 || percent == 100) return value;
    const float scaled = float(value) * (float(percent) / 100.0f);
    return SaturateCast<uint16_t>(double(scaled));
}

}  // namespace kx
