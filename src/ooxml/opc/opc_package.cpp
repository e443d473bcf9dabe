#include "ooxml/opc/opc_package.h"

#include <algorithm>

#include "base/yield.h"
#include "base/zem_try.h"
#include "ooxml/sax/sax_attributes.h"
#include "ooxml/sax/sax_part_parse.h"

namespace kx {
namespace {

constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kPackageRelationshipsPart = "_rels/.rels";
constexpr std::string_view kCustomPropertiesPart = "docProps/custom.xml";
constexpr std::string_view kFinalMarkProperty = "_MarkAsFinal";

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
    {"tableStyles", OpcRelationshipType::TableStyles},
    {"image", OpcRelationshipType::Image},
    {"hyperlink", OpcRelationshipType::Hyperlink},
    {"audio", OpcRelationshipType::Audio},
    {"video", OpcRelationshipType::Video},
    {"vmlDrawing", OpcRelationshipType::VmlDrawing},
}};

OpcString Lowered(std::string_view text) {
    OpcString out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

Vector<std::string_view> NonEmptySegments(std::string_view path) {
    Vector<std::string_view> segments;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

}  // namespace

OpcString RelationshipTypeUri(OpcRelationshipType type) {
    OpcString uri(kRelationshipTypePrefix);
    uri.append(*kRelationshipTypeNames.nameOf(type));
    return uri;
}

// ---- Relationships ----

struct RelationshipAttributes {
    OpcString id;
    OpcString type;
    OpcString target;
    bool rooted = false;
    bool external = false;
};

namespace {

void ReadTarget(RelationshipAttributes& r, const char* value) {
    std::string_view target(value);
    // A one-character target names nothing.
    if (target.size() < 2) return;
    r.rooted = target.starts_with('/');
    if (r.rooted) target.remove_prefix(1);
    // Separators only: "http://" and "\\server\share" keep their doubled '/'.
    r.target = NormalizeSeparators(target, true);
}

void ReadTargetMode(RelationshipAttributes& r, const char* value) {
    r.external = Lowered(value) != "internal";
}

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
    const OpcString folder = source_->name().uri().folder();
    if (target.find("./") == std::string_view::npos) {
        if (target.starts_with("http://") || target.starts_with("mailto:")) return OpcString(target);
        OpcString out = folder;
        out.append(target);
        return out;
    }
    Vector<std::string_view> segments = NonEmptySegments(folder);
    OpcString rest;
    for (std::string_view segment : NonEmptySegments(target)) {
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
    if (target.ends_with('/')) out += '/';
    return out;
}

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
    relationship->id = id.empty() ? freeId() : OpcString(id);
    relationship->type = type;
    relationship->source = source_;
    relationship->external = external;
    relationship->target = OpcUri::FromText(target);
    entries_.push_back(std::move(relationship));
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

const OpcRelationship* OpcRelationshipSet::byTypeAndId(std::string_view type, std::string_view id) const {
    for (const auto& r : entries_)
        if (r->type == type && r->id == id) return r.get();
    return nullptr;
}

OpcRelationshipList OpcRelationshipSet::allOfType(std::string_view type) const {
    OpcRelationshipList list;
    for (const auto& r : entries_)
        if (r->type == type) list.push_back(r.get());
    return list;
}

// ---- Content types ----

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
    for (const Override& o : overrides_)
        if (EqualsIgnoringCase(o.partName, text)) return o.contentType;
    const OpcString extension = Lowered(name.extension());
    for (const Default& d : defaults_)
        if (d.extension == extension) return d.contentType;
    return {};
}

// ---- Custom properties ----

int OpcCustomProperties::start(SaxElementRecord& record) {
    if (record.localName() == "property") {
        const char* name = record.attribute("name");
        inFinalMark_ = name && std::string_view(name) == kFinalMarkProperty;
    } else if (inFinalMark_ && record.localName() == "bool") {
        record.wantEnd();
    }
    return 1;
}

int OpcCustomProperties::end(SaxElementRecord& record) {
    if (inFinalMark_ && record.localName() == "bool") markedFinal_ = record.text() == "true";
    if (record.localName() == "property") inFinalMark_ = false;
    return 1;
}

// ---- Parts ----

OpcPart::OpcPart(OpcPartName name, OpcString contentType)
    : name_(std::move(name)), text_(name_.text()), contentType_(contentType) {}

OpcPackage::~OpcPackage() = default;

bool OpcPackage::openZip(const char* path, std::span<const uint8_t> block) {
    zip_ = block.empty() ? ZipOpenArchiveFile(path, "") : ZipOpenArchive(block.data(), block.size(), "");
    if (!zip_) return false;
    const int32_t count = ZipGetEntryCount(zip_.get());
    entries_.clear();
    entries_.resize(static_cast<size_t>(count));
    bool described = true;
    zem_try(
        [&] {
            for (int32_t i = 0; i < count && described; ++i) {
                described =
                    ZipGetEntryInfo(zip_.get(), i, &entries_[static_cast<size_t>(i)]) == ZipResult::Ok;
                ProgressStep();
            }
        },
        [&](int) {
            zip_.reset();
            Rethrow();
        });
    return described;
}

int32_t OpcPackage::findEntry(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (name == entries_[i].name) return static_cast<int32_t>(i);
    return -1;
}

bool OpcPackage::parseEntry(std::string_view name, SaxHandler& handler) {
    const int32_t index = findEntry(name);
    if (index < 0) return false;
    return OpcParseZipEntry(zip_.get(), entry(index), index, SaxRootFrame{.handler = &handler}, false) == 1;
}

bool OpcPackage::readPackageParts() {
    loadPart(kContentTypesPart);
    if (!parseEntry(kContentTypesPart, contentTypes_)) return false;
    loadPart(kPackageRelationshipsPart);
    if (!parseEntry(kPackageRelationshipsPart, packageRelationships_)) return false;
    parseEntry(kCustomPropertiesPart, customProperties_);
    return true;
}

OpcPart* OpcPackage::findPart(const OpcPartName& name) const {
    for (const auto& part : parts_)
        if (part->name().equals(name)) return part.get();
    return nullptr;
}

OpcPart* OpcPackage::registerPart(OpcPartName name) {
    auto part = std::make_unique<OpcPart>(std::move(name), OpcString());
    part->contentType_ = OpcContentType(contentTypes_.typeOf(part->name()));
    OpcPart* registered = part.get();
    parts_.push_back(std::move(part));
    if (!registered->isRelationshipsPart()) loadRelationships(*registered);
    return registered;
}

void OpcPackage::loadRelationships(OpcPart& part) {
    part.relationships_ = std::make_unique<OpcRelationshipSet>(&part);
    const OpcString relsName = OpcRelationshipsPartName(part.name());
    if (relsName.empty() || findEntry(relsName) < 0) return;
    loadPart(relsName);
    parseEntry(relsName, *part.relationships_);
}

OpcPart* OpcPackage::loadPart(std::string_view name) {
    OpcPartName partName = OpcPartName::FromText(name);
    if (OpcPart* part = findPart(partName)) return part;
    if (findEntry(partName.text()) < 0) return nullptr;
    return registerPart(std::move(partName));
}

OpcPart* OpcPackage::targetPart(const OpcRelationship& relationship) {
    OpcPartName partName = OpcPartName::FromText(relationship.target.normalizedPath());
    if (OpcPart* part = findPart(partName)) return part;
    return registerPart(std::move(partName));
}

OpcRelationshipSet* OpcPackage::standaloneRelationships(std::string_view relationshipsPartName) {
    for (const StandaloneSet& kept : standaloneSets_)
        if (kept.partName == relationshipsPartName) return kept.set.get();
    if (!loadPart(relationshipsPartName)) return nullptr;
    auto set = std::make_unique<OpcRelationshipSet>(nullptr);
    parseEntry(relationshipsPartName, *set);
    standaloneSets_.push_back({OpcString(relationshipsPartName), std::move(set)});
    return standaloneSets_.back().set.get();
}

// ---- Entry points ----

namespace {

int OpenPackage(OpcPackage& package, const char* path, std::span<const uint8_t> block) {
    if (!package.openZip(path, block)) return 0;
    return package.readPackageParts() ? 1 : 0;
}

}  // namespace

int OpcOpenPackage(OpcPackage& package, const char* path) {
    if (!path) return 0;
    return OpenPackage(package, path, {});
}

int OpcOpenPackageFromMemory(OpcPackage& package, std::span<const uint8_t> block) {
    if (block.empty()) return 0;
    return OpenPackage(package, nullptr, block);
}

OpcMainDocumentKind OpcGetMainDocumentKind(const OpcPackage& package) {
    const OpcRelationship* main =
        package.packageRelationships().firstByType(OpcRelationshipType::OfficeDocument);
    if (!main) return OpcMainDocumentKind::None;
    const OpcString& target = main->target.normalizedPath();
    if (target == "ppt/presentation.xml") return OpcMainDocumentKind::Presentation;
    if (target == "word/document.xml") return OpcMainDocumentKind::Word;
    if (target == "xl/workbook.xml") return OpcMainDocumentKind::Spreadsheet;
    return OpcMainDocumentKind::Other;
}

bool OpcHasMainDocument(const OpcPackage& package) {
    return package.packageRelationships().firstByType(OpcRelationshipType::OfficeDocument) != nullptr;
}

OpcPart* OpcLoadPartRelationships(OpcPackage& package, std::string_view partName) {
    return package.loadPart(partName);
}

OpcPart* OpcGetRelationshipTargetPart(OpcPackage& package, const OpcRelationship& relationship) {
    return package.targetPart(relationship);
}

bool OpcPartExists(OpcPackage& package, std::string_view partName) {
    return package.loadPart(partName) != nullptr;
}

bool OpcHasZipEntry(const OpcPackage& package, std::string_view name) {
    return package.findEntry(name) >= 0;
}

}  // namespace kx
