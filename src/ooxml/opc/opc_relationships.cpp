/*
 * Builds a set of relationships from the elements of a relationships part and answers lookups on
 * it. For each Relationship element, start collects the attributes, resolves the target where
 * needed and passes the result to add, which parses it into an OpcUri. Lookups scan the entries in
 * the order they were added and compare text exactly, so among duplicates the first one wins.
 */
#include "ooxml/opc/opc_relationships.h"

#include "base/chars.h"
#include "ooxml/opc/opc_package.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

constexpr SaxNameTable kRelationshipTypeNames{{
    SaxName<OpcRelationshipType>{"officeDocument", OpcRelationshipType::OfficeDocument},
    {"settings", OpcRelationshipType::Settings},
    {"theme", OpcRelationshipType::Theme},
    {"endnotes", OpcRelationshipType::Endnotes},
    {"footnotes", OpcRelationshipType::Footnotes},
    {"numbering", OpcRelationshipType::Numbering},
    {"styles", OpcRelationshipType::Styles},
    {"fontTable", OpcRelationshipType::FontTable},
    {"footer", OpcRelationshipType::Footer},
    {"header", OpcRelationshipType::Header},
    {"slide", OpcRelationshipType::Slide},
    {"slideLayout", OpcRelationshipType::SlideLayout},
    {"slideMaster", OpcRelationshipType::SlideMaster},
    {"notesSlide", OpcRelationshipType::NotesSlide},
    {"tableStyles", OpcRelationshipType::TableStyles},
    {"image", OpcRelationshipType::Image},
    {"hyperlink", OpcRelationshipType::Hyperlink},
    {"audio", OpcRelationshipType::Audio},
    {"video", OpcRelationshipType::Video},
    {"vmlDrawing", OpcRelationshipType::VmlDrawing},
}};

// The pieces are views into path, which must outlive them.
Vector<std::string_view> NonEmptySegments(std::string_view path) {
    Vector<std::string_view> segments = SplitPath(path, '/');
    std::erase_if(segments, [](std::string_view segment) { return segment.empty(); });
    return segments;
}

}  // namespace

OpcString RelationshipTypeUri(OpcRelationshipType type) {
    // The name lookup is dereferenced unchecked, so each enumerator needs a row in
    // kRelationshipTypeNames.
    OpcString uri(kRelationshipTypePrefix);
    uri.append(*kRelationshipTypeNames.nameOf(type));
    return uri;
}

namespace {

struct RelationshipAttributes {
    OpcString id;
    OpcString type;
    OpcString target;
    bool rooted = false;
    bool external = false;
};

void ReadTarget(RelationshipAttributes& r, const char* value) {
    std::string_view target(value);
    // A one-character target names nothing.
    if (target.size() < 2) return;
    // The flag outlives the stripped character: it tells start to leave the target as a path from
    // the package root instead of adding the source folder.
    r.rooted = !OpcUri::isRelativePath(target);
    if (r.rooted) target.remove_prefix(1);
    // Separators only: "http://" and "\\server\share" keep their doubled '/'.
    r.target = NormalizeSeparators(target, true);
}

void ReadTargetMode(RelationshipAttributes& r, const char* value) {
    // Any value but "internal", in any case, makes the link external; an absent attribute leaves
    // it internal.
    r.external = LowerAscii(value) != "internal";
}

// Readers only store values, and start combines them afterwards, so the order of attributes in the
// element does not matter.
constexpr SaxAttributeField<RelationshipAttributes> kRelationshipFields[] = {
    {"Id", SaxReadText<&RelationshipAttributes::id>},
    {"Type", SaxReadText<&RelationshipAttributes::type>},
    {"Target", ReadTarget},
    {"TargetMode", ReadTargetMode},
};

}  // namespace

int OpcRelationshipSet::start(SaxElementRecord& record) {
    if (record.name() != "Relationship") return 1;
    RelationshipAttributes r;
    ReadAttributes(record, kRelationshipFields, r);
    const bool resolve = source_ && !r.external && !r.rooted;
    add(resolve ? resolveTarget(r.target) : r.target, r.external, r.type, r.id);
    return 1;
}

// A target relative to the folder of the source part. Steps ".." that would climb above
// the package root are dropped.
OpcString OpcRelationshipSet::resolveTarget(std::string_view target) const {
    // Needs a non-null source_, which start checks before calling.
    const OpcString folder = source_->name().uri().folder();
    // The search for "./" finds "../" as well. Without either, joining is enough: folder "word/"
    // and "media/image1.png" give "word/media/image1.png".
    if (target.find("./") == std::string_view::npos) {
        if (target.starts_with("http://") || target.starts_with("mailto:")) return OpcString(target);
        OpcString out = folder;
        out.append(target);
        return out;
    }
    Vector<std::string_view> segments = NonEmptySegments(folder);
    OpcString rest;
    for (std::string_view segment : NonEmptySegments(target)) {
        // For folder "word/charts/" and target "../media/image1.png", ".." removes "charts" and
        // the result is "word/media/image1.png".
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (segment != ".") {
            segments.push_back(segment);
        }
    }
    OpcString out;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) out += '/';
        out.append(segments[i]);
    }
    // Splitting dropped the empty last piece, so a closing '/' has to be put back.
    if (target.ends_with('/')) out += '/';
    return out;
}

// Takes the lowest free number, so gaps are filled: with rId1 and rId3 present it returns "rId2".
OpcString OpcRelationshipSet::freeId() const {
    for (int32_t n = 1;; ++n) {
        char digits[kIntTextCapacity];
        OpcString id("rId");
        id += IntToStr(n, digits, 10);
        if (!byId(id)) return id;
    }
}

const OpcRelationship& OpcRelationshipSet::add(std::string_view target, bool external, std::string_view type,
                                               std::string_view id) {
    auto relationship = std::make_unique<OpcRelationship>();
    // A given id is stored even if an earlier entry has it; byId then keeps finding the earlier
    // one.
    relationship->id = id.empty() ? freeId() : OpcString(id);
    relationship->type = type;
    relationship->source = source_;
    relationship->external = external;
    relationship->target = OpcUri::FromText(target);
    entries_.push_back(std::move(relationship));
    // Entries are allocated one by one, so this reference survives later growth of the vector.
    return *entries_.back();
}

const OpcRelationship* OpcRelationshipSet::firstByType(std::string_view type) const {
    for (const auto& r : entries_)
        if (r->type == type) return r.get();
    return nullptr;
}

const OpcRelationship* OpcRelationshipSet::firstByType(OpcRelationshipType type) const {
    return firstByType(RelationshipTypeUri(type));
}

const OpcRelationship* OpcRelationshipSet::byId(std::string_view id) const {
    for (const auto& r : entries_)
        if (r->id == id) return r.get();
    return nullptr;
}

// Both must match on the same entry, so a shared id with another type is passed over.
const OpcRelationship* OpcRelationshipSet::byTypeAndId(std::string_view type, std::string_view id) const {
    for (const auto& r : entries_)
        if (r->type == type && r->id == id) return r.get();
    return nullptr;
}

// The list borrows its pointers from the set and must not outlive it.
OpcRelationshipList OpcRelationshipSet::allOfType(std::string_view type) const {
    OpcRelationshipList list;
    for (const auto& r : entries_)
        if (r->type == type) list.push_back(r.get());
    return list;
}

}  // namespace kx
