/*
 * Follows relationships from the main document or a named source part to a target, and parses it,
 * extracts it or returns its name. The small helpers at the top pass null along, so a chain of
 * hops needs no check between them and a missing link ends as 0, null or empty at the last step.
 * Following a hop through targetPart registers the part reached, which makes its own relationships
 * available for the next hop. Parsing and extraction finally go by exact entry name.
 */
#include "ooxml/opc/opc_part_access.h"

#include <cstring>

#include "base/porting_wrappers.h"
#include "ooxml/sax/sax_part_parse.h"

namespace kx {
namespace {

using Type = OpcRelationshipType;

// The part that the package's officeDocument relationship targets, registered.
OpcPart* MainDocument(OpcPackage& package) {
    // Looked up anew on each call; after the first, targetPart finds the registered part and reads
    // nothing again.
    const OpcRelationship* main = package.packageRelationships().firstByType(Type::OfficeDocument);
    return main ? package.targetPart(*main) : nullptr;
}

const OpcRelationshipSet* RelationshipsOf(const OpcPart* part) {
    return part ? part->relationships() : nullptr;
}

const OpcRelationship* Find(const OpcRelationshipSet* set, Type type) {
    return set ? set->firstByType(type) : nullptr;
}

// Type and Id must both match, so the Id of a header asked for as a footer finds nothing.
const OpcRelationship* Find(const OpcRelationshipSet* set, std::string_view type, std::string_view id) {
    return set ? set->byTypeAndId(type, id) : nullptr;
}

const OpcRelationship* Find(const OpcRelationshipSet* set, Type type, std::string_view id) {
    return Find(set, RelationshipTypeUri(type), id);
}

// Registers the relationship's target (so that its own relationships resolve) and parses it.
int8_t ParseTarget(OpcPackage& package, const OpcRelationship* relationship, const SaxRootFrame& root,
                   bool keep) {
    // This is where a broken chain of lookups turns into the result 0.
    if (!relationship) return 0;
    const OpcPart* part = package.targetPart(*relationship);
    // targetPart gives a part even when no entry holds it; OpcParsePart then finds no index and
    // returns 0.
    return OpcParsePart(package, part->text(), root, keep);
}

const OpcPart* TargetOf(OpcPackage& package, const OpcRelationship* relationship) {
    return relationship ? package.targetPart(*relationship) : nullptr;
}

int8_t ParseMainRelated(OpcPackage& package, const SaxRootFrame& root, Type type) {
    return ParseTarget(package, Find(RelationshipsOf(MainDocument(package)), type), root, false);
}

int8_t ParseMainRelated(OpcPackage& package, const SaxRootFrame& root, Type type, std::string_view id) {
    return ParseTarget(package, Find(RelationshipsOf(MainDocument(package)), type, id), root, false);
}

const OpcRelationshipSet* SourceRelationships(OpcPackage& package, std::string_view sourcePartName) {
    // Uses loadPart, not targetPart, so a source name that is neither registered nor an entry
    // gives null and is not registered.
    return RelationshipsOf(package.loadPart(sourcePartName));
}

}  // namespace

int8_t OpcParsePart(OpcPackage& package, std::string_view partName, const SaxRootFrame& root, bool keep) {
    const int32_t index = package.findEntry(partName);
    if (index < 0) return 0;
    // The same index picks the entry's description and its data in the archive, so the two must
    // not come from different lookups.
    return OpcParseZipEntry(package.zip(), package.entry(index), index, root, keep);
}

int8_t OpcParsePartByName(OpcPackage& package, const SaxRootFrame& root, std::string_view partName) {
    return OpcParsePart(package, partName, root, false);
}

int8_t OpcParseMainDocumentPart(OpcPackage& package, const SaxRootFrame& root, bool keep) {
    const OpcRelationship* main = package.packageRelationships().firstByType(Type::OfficeDocument);
    if (!main) return 0;
    // Goes straight to the entry by path and does not register the main part; MainDocument does
    // that when a related part is first asked for.
    return OpcParsePart(package, main->target.normalizedPath(), root, keep);
}

int8_t OpcParsePresentationPart(OpcPackage& package, const SaxRootFrame& root, bool testOnly) {
    const OpcRelationship* main = package.packageRelationships().firstByType(Type::OfficeDocument);
    if (!main) return 0;
    // Answered from the target's path alone. The parse below makes no such check and takes
    // whatever main part the package names.
    if (testOnly) return OpcGetMainDocumentKind(package) == OpcMainDocumentKind::Presentation ? 1 : 0;
    return ParseTarget(package, main, root, false);
}

// This and the similar functions below take the main document's first relationship of the type, as
// they expect one such part per document.
int8_t OpcParseSettingsPart(OpcPackage& package, const SaxRootFrame& root) {
    return ParseMainRelated(package, root, Type::Settings);
}
int8_t OpcParseThemePart(OpcPackage& package, const SaxRootFrame& root) {
    return ParseMainRelated(package, root, Type::Theme);
}
int8_t OpcParseEndnotesPart(OpcPackage& package, const SaxRootFrame& root) {
    return ParseMainRelated(package, root, Type::Endnotes);
}
int8_t OpcParseFootnotesPart(OpcPackage& package, const SaxRootFrame& root) {
    return ParseMainRelated(package, root, Type::Footnotes);
}
int8_t OpcParseNumberingPart(OpcPackage& package, const SaxRootFrame& root) {
    return ParseMainRelated(package, root, Type::Numbering);
}
int8_t OpcParseStylesPart(OpcPackage& package, const SaxRootFrame& root) {
    return ParseMainRelated(package, root, Type::Styles);
}
int8_t OpcParseFontTablePart(OpcPackage& package, const SaxRootFrame& root) {
    return ParseMainRelated(package, root, Type::FontTable);
}
// A document can have several footers, headers, slides or masters, so from here on the Id from the
// XML chooses among them.
int8_t OpcParseFooterPart(OpcPackage& package, const SaxRootFrame& root, std::string_view rId) {
    return ParseMainRelated(package, root, Type::Footer, rId);
}
int8_t OpcParseHeaderPart(OpcPackage& package, const SaxRootFrame& root, std::string_view rId) {
    return ParseMainRelated(package, root, Type::Header, rId);
}
int8_t OpcParseSlidePart(OpcPackage& package, const SaxRootFrame& root, std::string_view rId) {
    return ParseMainRelated(package, root, Type::Slide, rId);
}
int8_t OpcParseSlideMasterPart(OpcPackage& package, const SaxRootFrame& root, std::string_view rId) {
    return ParseMainRelated(package, root, Type::SlideMaster, rId);
}

int8_t OpcParseSlideLayoutPart(OpcPackage& package, const SaxRootFrame& root, std::string_view slideRId) {
    // Two hops: the Id is looked up in the presentation's relationships, and the layout in those
    // of the slide it leads to. The layout needs no Id; the first one is taken.
    const OpcPart* slide =
        TargetOf(package, Find(RelationshipsOf(MainDocument(package)), Type::Slide, slideRId));
    return ParseTarget(package, Find(RelationshipsOf(slide), Type::SlideLayout), root, false);
}

int8_t OpcParseNotesSlidePart(OpcPackage& package, const SaxRootFrame& root, std::string_view slideRId) {
    // The same two hops as for the layout, ending at the slide's notes. A slide without notes
    // gives 0.
    const OpcPart* slide =
        TargetOf(package, Find(RelationshipsOf(MainDocument(package)), Type::Slide, slideRId));
    return ParseTarget(package, Find(RelationshipsOf(slide), Type::NotesSlide), root, false);
}

int8_t OpcParseMasterThemePart(OpcPackage& package, const SaxRootFrame& root, std::string_view masterRId) {
    // The theme comes from the master's own relationships, while OpcParseThemePart takes the one
    // attached to the main document; the two can be different parts.
    const OpcPart* master =
        TargetOf(package, Find(RelationshipsOf(MainDocument(package)), Type::SlideMaster, masterRId));
    return ParseTarget(package, Find(RelationshipsOf(master), Type::Theme), root, false);
}

int8_t OpcParseTableStylesPart(OpcPackage& package, const SaxRootFrame& root) {
    return ParseMainRelated(package, root, Type::TableStyles);
}

int8_t OpcParseDiagramPart(OpcPackage& package, const SaxRootFrame& root, std::string_view sourcePartName,
                           std::string_view type, std::string_view rId) {
    // The type is compared as the full URI the caller passes, so relationship types without an
    // enumerator can be used too.
    return ParseTarget(package, Find(SourceRelationships(package, sourcePartName), type, rId), root, false);
}

const char* OpcLoadSlideChain(OpcPackage& package, std::string_view slideRId) {
    // Walks slide, layout, master, then returns to the presentation's set to find its own Id for
    // that master.
    const OpcRelationshipSet* presentation = RelationshipsOf(MainDocument(package));
    const OpcPart* slide = TargetOf(package, Find(presentation, Type::Slide, slideRId));
    const OpcPart* layout = TargetOf(package, Find(RelationshipsOf(slide), Type::SlideLayout));
    const OpcRelationship* master = Find(RelationshipsOf(layout), Type::SlideMaster);
    // A master can be found only if the presentation's set was there to start from, so this check
    // also covers the use of that set below.
    if (!master) return nullptr;
    const OpcString& masterName = master->target.normalizedPath();
    // Ids have meaning only within their own set, so the paths are compared. If the layout names
    // "ppt/slideMasters/slideMaster1.xml" as "rId1" and the presentation names it as "rId3", the
    // result is "rId3".
    for (const OpcRelationship* r : presentation->allOfType(RelationshipTypeUri(Type::SlideMaster)))
        if (r->target.normalizedPath() == masterName) return r->id.c_str();
    // Reached when the layout's master is not among those the presentation lists.
    return nullptr;
}

OpcString OpcGetHyperlinkTarget(OpcPackage& package, std::string_view sourcePartName, std::string_view rId) {
    const OpcRelationship* link = Find(SourceRelationships(package, sourcePartName), Type::Hyperlink, rId);
    // The target as written, not the normalized path, since a hyperlink usually leads outside the
    // package.
    return link ? link->target.text() : OpcString();
}

OpcString OpcGetMediaTarget(OpcPackage& package, std::string_view sourcePartName, std::string_view rId,
                            bool audio) {
    const OpcRelationship* media =
        Find(SourceRelationships(package, sourcePartName), audio ? Type::Audio : Type::Video, rId);
    if (!media) return {};
    std::string_view target = media->target.text();
    constexpr std::string_view kFileScheme = "file:///";
    if (const size_t at = target.find(kFileScheme); at != std::string_view::npos)
        target.remove_prefix(at + kFileScheme.size());
    return OpcUri::unescape(target);
}

OpcString OpcGetVmlDrawingPartName(OpcPackage& package, std::string_view sourcePartName) {
    // No Id is asked for, so the source's first VML drawing is the one returned.
    const OpcRelationship* vml = Find(SourceRelationships(package, sourcePartName), Type::VmlDrawing);
    return vml ? vml->target.normalizedPath() : OpcString();
}

OpcString OpcGetImagePartName(OpcPackage& package, std::string_view rId) {
    const OpcRelationship* image = Find(RelationshipsOf(MainDocument(package)), Type::Image, rId);
    // Only the name is returned; whether an entry holds it is not checked.
    return image ? image->target.normalizedPath() : OpcString();
}

std::optional<OpcRelationshipList> OpcListMainHyperlinks(OpcPackage& package) {
    const OpcRelationshipSet* set = RelationshipsOf(MainDocument(package));
    // Keeps two cases apart: no value when there is no main document, an empty list when it has no
    // hyperlinks.
    if (!set) return std::nullopt;
    return set->allOfType(RelationshipTypeUri(Type::Hyperlink));
}

std::optional<OpcRelationshipList> OpcLoadHyperlinkRelationships(OpcPackage& package,
                                                                 std::string_view relationshipsPartName) {
    OpcRelationshipSet* set = package.standaloneRelationships(relationshipsPartName);
    if (!set) return std::nullopt;
    // The listed relationships belong to the set, which the package keeps, so they outlast this
    // call.
    return set->allOfType(RelationshipTypeUri(Type::Hyperlink));
}

bool OpcExtractZipEntry(ZipArchive* zip, const ZipEntryInfo& entry, int32_t index, ZipBlock& bytes) {
    // The order matters: the block gets its declared size first, and span() then gives the
    // inflater exactly that room. On failure the block may already be allocated, so callers must
    // go by the result and not by its size.
    return zip && bytes.allocate(entry.uncompressedSize) &&
           ZipExtractEntry(zip, index, bytes.span()) == ZipResult::Ok;
}

bool OpcExtractPart(OpcPackage& package, std::string_view partName, ZipBlock& bytes) {
    const int32_t index = package.findEntry(partName);
    if (index < 0) return false;
    return OpcExtractZipEntry(package.zip(), package.entry(index), index, bytes);
}

OpcString OpcExtractPartToFile(OpcPackage& package, std::string_view partName) {
    const int32_t index = package.findEntry(partName);
    const char* folder = GetTempPathNormalized();
    if (index < 0 || !folder) return {};
    const OpcString target = AppendSlash(folder);
    // Used both ways: it goes in holding the folder and comes back holding the path of the written
    // file, so it has the full path size and not just the folder's.
    char path[kZipPathBytes];
    // The added byte is the terminating NUL, which the copy below includes.
    if (target.size() + 1 > sizeof path) return {};
    std::memcpy(path, target.c_str(), target.size() + 1);
    if (!ZipExtractEntryToFile("", package.zip(), index, path, true)) return {};
    return OpcString(path);
}

bool OpcLoadPartImageEx(OpcPackage& package, std::string_view sourcePartName, std::string_view rId,
                        ZipBlock& bytes) {
    const OpcRelationship* image = Find(SourceRelationships(package, sourcePartName), Type::Image, rId);
    // The image is extracted by name without being registered, as its own relationships are not
    // needed.
    return image && OpcExtractPart(package, image->target.normalizedPath(), bytes);
}

bool OpcLoadMainImage(OpcPackage& package, std::string_view rId, ZipBlock& bytes) {
    const OpcRelationship* image = Find(RelationshipsOf(MainDocument(package)), Type::Image, rId);
    return image && OpcExtractPart(package, image->target.normalizedPath(), bytes);
}

}  // namespace kx
