/*
 * Collects the records of "[Content_Types].xml" as the SAX parser reports its elements, then
 * answers which content type a part has. Both lists keep document order and are searched from the
 * front, so the first of two matching records wins. A lookup depends on what has been parsed so
 * far, so the parse has to come before the first question.
 */
#include "ooxml/opc/opc_content_types.h"

#include "ooxml/sax/sax_attributes.h"

namespace kx {

namespace {

struct ContentTypeAttributes {
    OpcString extension;
    OpcString partName;
    OpcString contentType;
};

constexpr SaxAttributeField<ContentTypeAttributes> kContentTypeFields[] = {
    {"Extension", SaxReadText<&ContentTypeAttributes::extension>},
    {"PartName", SaxReadText<&ContentTypeAttributes::partName>},
    {"ContentType", SaxReadText<&ContentTypeAttributes::contentType>},
};

}  // namespace

int OpcContentTypes::start(SaxElementRecord& record) {
    ContentTypeAttributes a;
    if (record.name() == "Default") {
        ReadAttributes(record, kContentTypeFields, a);
        addDefault(a.extension, a.contentType);
    } else if (record.name() == "Override") {
        ReadAttributes(record, kContentTypeFields, a);
        std::string_view name = a.partName;
        // Overrides are written from the package root, entries without the slash:
        // "/word/document.xml" is stored as "word/document.xml", the form typeOf compares.
        if (name.starts_with('/')) name.remove_prefix(1);
        addOverride(OpcPartName::FromText(name), a.contentType);
    }
    return 1;
}

void OpcContentTypes::addDefault(std::string_view extension, std::string_view contentType) {
    defaults_.push_back({OpcString(extension), OpcString(contentType)});
}

void OpcContentTypes::addOverride(const OpcPartName& name, std::string_view contentType) {
    overrides_.push_back({name.text(), OpcString(contentType)});
}

OpcString OpcContentTypes::typeOf(const OpcPartName& name) const {
    const OpcString text = name.text();
    // Overrides go first, so "word/document.xml" gets its own type even when a Default covers
    // "xml".
    for (const Override& o : overrides_)
        if (EqualsIgnoringCase(o.partName, text)) return o.contentType;
    const OpcString extension = LowerAscii(name.extension());
    for (const Default& d : defaults_)
        if (d.extension == extension) return d.contentType;
    return {};
}

}  // namespace kx
