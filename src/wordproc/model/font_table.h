// The document's font records and the engine's font catalogue.
//
// Every face index of a character attribute names a record of the document's FontTable. Record 0
// always exists: the catalogue's default record, which is named "Times New Roman". Face names are
// held to kFontTableFaceUnits units and always terminated, however long the name a document gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "pageobj/model/format_interner.h"

namespace kx {

class WString;

inline constexpr size_t kFaceNameCapacity = 34;
inline constexpr size_t kFontTableFaceUnits = kFaceNameCapacity - 1;

// A font as the readers describe it: the head of the platform's logical-font record, then the face.
struct FontRecord {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char16_t faceName[kFaceNameCapacity] = {};

    // The name cut to kFontTableFaceUnits units and terminated; null empties it.
    void setFaceName(const char16_t* name);
    void setFaceName(const WString& name);
    void setFaceNameCStr(const char* name);
    bool sameFace(const FontRecord& other) const;
};

class WpFontCatalog : public HeapObject {
  public:
    // Empty, as the engine makes it.
    WpFontCatalog() = default;
    // A catalogue of the given records, put into the search order.
    explicit WpFontCatalog(std::span<const FontRecord> records);

    const FontRecord* find(const char16_t* name) const;
    // "Times New Roman" from the catalogue, else the catalogue's own record renamed so.
    const FontRecord& defaultRecord();
    // find, then "Times New Roman", then a record that sorts as the default one, then the default.
    const FontRecord* lookup(const char16_t* name);
    bool copyDefault(FontRecord& out);

    size_t count() const { return records_.size(); }

  private:
    Vector<FontRecord> records_;
    FontRecord default_;
};

class FontTable {
  public:
    // The default record alone, from the catalogue (the engine's when none is given; an empty one
    // before the engine has one).
    explicit FontTable(WpFontCatalog* catalog = nullptr);

    size_t count() const { return records_.size(); }
    const char16_t* faceName(size_t i) const { return i < records_.size() ? records_[i].faceName : nullptr; }
    const FontRecord* at(size_t i) const { return i < records_.size() ? &records_[i] : nullptr; }

    // Appends a copy, named or not, equal or not; the readers keep their font numbers this way.
    void append(const FontRecord& record);
    // The index of the first record with the same face name, else of an appended copy. A full table
    // answers 0, the default font.
    uint16_t add(const FontRecord* record);
    uint16_t addByName(const char16_t* name);
    // The index of the first record with that face name; 0 (the default font) when none has it.
    uint16_t indexOf(const char16_t* name);

    // One record again: the catalogue's default.
    void reset();
    void clear() { reset(); }

  private:
    std::optional<size_t> findFace(const FontRecord& record);

    WpFontCatalog* catalog_;
    Vector<FontRecord> records_;
    FormatInterner faces_;
};

// value x percent / 100 in single precision, truncated to 16 bits; value itself for 0 and 100 percent.
uint16_t ScaleByPercent(uint16_t value, int32_t percent);

}  // namespace kx
