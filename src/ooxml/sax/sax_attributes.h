// Declarative reading of element and attribute names.
//
// A handler names the elements it knows in a constexpr SaxNameTable and switches on the
// identifier that lookup() gives; it names the attributes of an element in a table of
// SaxAttributeField entries, each a qualified name and a typed reader into one member of
// a plain record, and fills the record with one ReadAttributes() call. A member is a
// std::optional, so that "not given" stays distinct from any value:
//
//     struct Offset { std::optional<int32_t> x, y; };
//     constexpr SaxAttributeField<Offset> kOffsetFields[] = {
//         {"x", SaxReadInt<&Offset::x>},
//         {"y", SaxReadInt<&Offset::y>},
//     };
//     Offset offset;
//     ReadAttributes(record, kOffsetFields, offset);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/chars.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

template <class Id>
struct SaxName {
    std::string_view name;
    Id id;
};

// Names compared exactly, in table order. Tables are short; a linear scan is what suits them.
template <class Id, size_t N>
struct SaxNameTable {
    SaxName<Id> entries[N];

    constexpr std::optional<Id> lookup(std::string_view name) const {
        for (const SaxName<Id>& entry : entries)
            if (entry.name == name) return entry.id;
        return std::nullopt;
    }
    constexpr std::optional<std::string_view> nameOf(Id id) const {
        for (const SaxName<Id>& entry : entries)
            if (entry.id == id) return entry.name;
        return std::nullopt;
    }
};

template <class Id, size_t N>
SaxNameTable(const SaxName<Id> (&)[N]) -> SaxNameTable<Id, N>;

template <class Record>
struct SaxAttributeField {
    std::string_view name;  // qualified, as written: "r:embed"
    void (*read)(Record& record, const char* value);
};

// Runs the reader of every attribute named in `fields`; an attribute met twice is read twice.
template <class Record>
void ReadAttributes(const SaxElementRecord& element, std::span<const SaxAttributeField<Record>> fields,
                    Record& record) {
    const char* const* attributes = element.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2) {
        for (const SaxAttributeField<Record>& field : fields)
            if (field.name == attributes[i]) field.read(record, attributes[i + 1]);
    }
}

template <class Record, size_t N>
void ReadAttributes(const SaxElementRecord& element, const SaxAttributeField<Record> (&fields)[N],
                    Record& record) {
    ReadAttributes(element, std::span<const SaxAttributeField<Record>>(fields), record);
}

// xsd:boolean: "1" and "true" are true, everything else false.
inline bool ParseXsdBoolean(std::string_view value) {
    return value == "1" || value == "true";
}

namespace detail {
template <class M>
struct MemberOf;
template <class Record, class Value>
struct MemberOf<Value Record::*> {
    using record = Record;
    using value = Value;
};
}  // namespace detail

// Typed readers. Integers go through StrToInt, which reads the first run of digits
// (saturating) and gives 0 for none.
template <auto Member>
void SaxReadInt(typename detail::MemberOf<decltype(Member)>::record& record, const char* value) {
    record.*Member = StrToInt(value);
}

template <auto Member>
void SaxReadBool(typename detail::MemberOf<decltype(Member)>::record& record, const char* value) {
    record.*Member = ParseXsdBoolean(value);
}

// Keeps the text: the member is an owning string type constructible from a std::string_view.
template <auto Member>
void SaxReadText(typename detail::MemberOf<decltype(Member)>::record& record, const char* value) {
    using Text = typename detail::MemberOf<decltype(Member)>::value;
    record.*Member = Text(std::string_view(value));
}

// A keyword from `table`; a value that is not in it gives `other`.
template <auto Member, const auto& table, auto other>
void SaxReadKeyword(typename detail::MemberOf<decltype(Member)>::record& record, const char* value) {
    record.*Member = table.lookup(value).value_or(other);
}

}  // namespace kx
