/*
 * Opens a zip archive as a package and builds its graph of parts on demand. Opening lists the
 * entries first, then parses the content types, then the package relationships; later lookups rely
 * on that order. A part is registered on first use, which fixes its content type and reads its
 * relationships through a nested registration of the relationships part. Parts, standalone sets
 * and pictures are held through owning pointers, so the raw pointers handed out stay good while
 * the package lives.
 */
#include "ooxml/opc/opc_package.h"

#include <algorithm>

#include "base/yield.h"
#include "base/zem_try.h"
#include "ooxml/opc/opc_picture_part.h"
#include "ooxml/sax/sax_attributes.h"
#include "ooxml/sax/sax_part_parse.h"

namespace kx {
namespace {

constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
constexpr std::string_view kCustomPropertiesPart = "docProps/custom.xml";

}  // namespace

// text_ is made from name_, since the parameter has been moved from by then. This needs name_
// declared before text_ in the class.
OpcPart::OpcPart(OpcPartName name, OpcString contentType)
    : name_(std::move(name)), text_(name_.text()), contentType_(contentType) {}

// Defined here and not in the header, where PageSource is only declared: destroying the owning
// pointer to it needs the full type.
OpcPackage::OpcPackage() = default;
OpcPackage::~OpcPackage() = default;

namespace {

// A picture part's index key: its source part and relationship id, which no part name holds a NUL of.
OpcString PictureKey(std::string_view sourcePartName, std::string_view rId) {
    OpcString key(sourcePartName);
    // Without a separator, "a1" with "rId" and "a" with "1rId" would make the same key.
    key.push_back('\0');
    key.append(rId);
    return key;
}

}  // namespace

void OpcPackage::addPicturePart(std::unique_ptr<OpcPicturePart> part) {
    // Taken before the move, as the index and the tail pointer still need the address afterwards.
    // The first part is owned by pictureParts_, a later one is handed to the part before it; the
    // tail pointer saves walking the list on each addition.
    OpcPicturePart* made = part.get();
    picturePartIndex_[PictureKey(made->sourcePartName(), made->relationshipId())].push_back(made);
    if (lastPicturePart_) {
        lastPicturePart_->append(std::move(part));
    } else {
        pictureParts_ = std::move(part);
    }
    lastPicturePart_ = made;
}

// The returned list belongs to the index. Adding another picture under the same key can move its
// elements, so don't hold iterators across addPicturePart.
const Vector<OpcPicturePart*>* OpcPackage::picturePartsOf(std::string_view sourcePartName,
                                                          std::string_view rId) const {
    const auto found = picturePartIndex_.find(PictureKey(sourcePartName, rId));
    return found == picturePartIndex_.end() ? nullptr : &found->second;
}

// The position in entries_ is also the archive's own entry index, so callers pass the result both
// to entry() and to the zip functions. Case matters here, unlike in findPart.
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
    // Registered while no content types are known yet, so this part's own type is looked up in
    // empty lists.
    loadPart(kContentTypesPart);
    if (!parseEntry(kContentTypesPart, contentTypes_)) return false;
    // Must follow the parse above: registration looks up the content type once, and a part
    // registered earlier would keep an empty one. Registering a relationships part does not read
    // its records, hence the separate parse.
    loadPart(OpcWellKnownNames::packageRelationships);
    if (!parseEntry(OpcWellKnownNames::packageRelationships, packageRelationships_)) return false;
    // The result is dropped because the part is optional; without it the package counts as not
    // marked final.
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
    // Set after construction because the name has been moved into the part, and the lookup reads
    // it from there.
    part->contentType_ = OpcContentType(contentTypes_.typeOf(part->name()));
    OpcPart* registered = part.get();
    parts_.push_back(std::move(part));
    // The part is already in parts_ here. Loading its relationships registers a second part and
    // may reallocate the vector, but the pointer is to the heap object and survives. Relationships
    // parts are left out, which ends the recursion.
    if (!registered->isRelationshipsPart()) loadRelationships(*registered);
    return registered;
}

void OpcPackage::loadRelationships(OpcPart& part) {
    // Created before the checks, so a part without a relationships entry has an empty set and not
    // a null one.
    part.relationships_ = std::make_unique<OpcRelationshipSet>(&part);
    // For "word/document.xml" this is "word/_rels/document.xml.rels".
    const OpcString relsName = OpcRelationshipsPartName(part.name());
    if (relsName.empty() || findEntry(relsName) < 0) return;
    loadPart(relsName);
    parseEntry(relsName, *part.relationships_);
}

OpcPart* OpcPackage::loadPart(std::string_view name) {
    OpcPartName partName = OpcPartName::FromText(name);
    // Registered parts are searched before entries, so this also finds a part that targetPart
    // registered without an entry. Use findEntry to learn whether there are bytes to read.
    if (OpcPart* part = findPart(partName)) return part;
    if (findEntry(partName.text()) < 0) return nullptr;
    return registerPart(std::move(partName));
}

// Never returns null: a target without an entry still becomes a part, and the failure shows when
// it is parsed or extracted by name.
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
    // The set is kept whatever the parse returned, so a second call neither parses again nor gives
    // a different answer.
    standaloneSets_.push_back({OpcString(relationshipsPartName), std::move(set)});
    return standaloneSets_.back().set.get();
}

bool OpcOpenZip(OpcPackage& package, const char* path, std::span<const uint8_t> block) {
    package.zip_ =
        block.empty() ? ZipOpenArchiveFile(path, "") : ZipOpenArchive(block.data(), block.size(), "");
    if (!package.zip_) return false;
    const int32_t count = ZipGetEntryCount(package.zip_.get());
    package.entries_.clear();
    package.entries_.resize(static_cast<size_t>(count));
    bool described = true;
    zem_try(
        [&] {
            // Stops at the first entry that cannot be described, which makes the whole opening
            // fail.
            for (int32_t i = 0; i < count && described; ++i) {
                described = ZipGetEntryInfo(package.zip_.get(), i,
                                            &package.entries_[static_cast<size_t>(i)]) == ZipResult::Ok;
                ProgressStep();
            }
        },
        [&](int) {
            package.zip_.reset();
            // Whatever is raised in the loop closes the archive first and then goes on to the
            // caller. A plain false return leaves zip_ set.
            Rethrow();
        });
    return described;
}

namespace {

int OpenPackage(OpcPackage& package, const char* path, std::span<const uint8_t> block) {
    if (!OpcOpenZip(package, path, block)) return 0;
    return package.readPackageParts() ? 1 : 0;
}

}  // namespace

int OpcOpenPackage(OpcPackage& package, const char* path) {
    if (!path) return 0;
    return OpenPackage(package, path, {});
}

int OpcOpenPackageFromMemory(OpcPackage& package, std::span<const uint8_t> block) {
    // An empty block would make OpcOpenZip open by path, and the path passed here is null.
    if (block.empty()) return 0;
    return OpenPackage(package, nullptr, block);
}

OpcMainDocumentKind OpcGetMainDocumentKind(const OpcPackage& package) {
    const OpcRelationship* main =
        package.packageRelationships().firstByType(OpcRelationshipType::OfficeDocument);
    if (!main) return OpcMainDocumentKind::None;
    // The kind follows from the target's path, not its content type: "word/document2.xml" gives
    // Other, while a package without the relationship gives None.
    const OpcString& target = main->target.normalizedPath();
    if (target == "ppt/presentation.xml") return OpcMainDocumentKind::Presentation;
    if (target == "word/document.xml") return OpcMainDocumentKind::Word;
    if (target == "xl/workbook.xml") return OpcMainDocumentKind::Spreadsheet;
    return OpcMainDocumentKind::Other;
}

bool OpcIsStrictPackage(const OpcPackage& package) {
    constexpr std::string_view kStrictOfficeDocument =
        "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
    const OpcRelationshipSet& relationships = package.packageRelationships();
    // A package that has both relationship types does not count as strict.
    return !relationships.firstByType(OpcRelationshipType::OfficeDocument) &&
           relationships.firstByType(kStrictOfficeDocument);
}

bool OpcHasMainDocument(const OpcPackage& package) {
    return package.packageRelationships().firstByType(OpcRelationshipType::OfficeDocument) != nullptr;
}

// Registering a part reads its relationships, so loading it is all that is needed.
OpcPart* OpcLoadPartRelationships(OpcPackage& package, std::string_view partName) {
    return package.loadPart(partName);
}

OpcPart* OpcGetRelationshipTargetPart(OpcPackage& package, const OpcRelationship& relationship) {
    return package.targetPart(relationship);
}

// Not a pure query: a part found among the entries is registered and its relationships are read.
bool OpcPartExists(OpcPackage& package, std::string_view partName) {
    return package.loadPart(partName) != nullptr;
}

bool OpcHasZipEntry(const OpcPackage& package, std::string_view name) {
    return package.findEntry(name) >= 0;
}

}  // namespace kx
