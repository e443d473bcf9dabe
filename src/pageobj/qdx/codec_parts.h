// The codecs of the kinds with payloads of their own layout (shapes, groups, grids), shared by
// the object codec.
#pragma once

#include "pageobj/model/page_object_kinds.h"
#include "pageobj/qdx/object_codec.h"

namespace kx {

void SaveShapeBody(const PageShape& shape, RecordWriter& out);
bool LoadShapeBody(PageShape& shape, ByteReader in);
void SaveGroupBody(const PageShapeGroup& group, RecordWriter& out);
bool LoadGroupBody(PageShapeGroup& group, ByteReader in);
void SaveGridBody(const PageGridInfo& grid, RecordWriter& out);
bool LoadGridBody(PageGridInfo& grid, ByteReader in);

// Writes every field of a fixed record in its stored order.
template <class Record>
void PutFields(RecordWriter& out, const Record& record) {
    Record::Fields(record, [&](auto value) { out.Put(value); });
}
template <class Record>
void GetFields(ByteReader& in, Record& record) {
    Record::Fields(record, FieldReader{in});
}

inline void PutBounds(RecordWriter& out, const ObjectBounds& b) {
    out.Put(b.left), out.Put(b.top), out.Put(b.width), out.Put(b.height);
}
inline void GetBounds(ByteReader& in, ObjectBounds& b) {
    const FieldReader read{in};
    read(b.left), read(b.top), read(b.width), read(b.height);
}

// n 16-bit units into a vector; false when they are not all there.
template <class Unit>
bool GetUnits(ByteReader& in, size_t n, Vector<Unit>& units) {
    if (n > in.remaining() / 2) return false;
    units.resize(n);
    for (auto& unit : units)
        unit = static_cast<Unit>(in.u16());
    return true;
}
bool GetText(ByteReader& in, size_t n, WString& text);
void PutText(RecordWriter& out, const WString& text);

}  // namespace kx
