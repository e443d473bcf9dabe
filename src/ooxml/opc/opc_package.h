// An Open Packaging Conventions package: a zip archive whose entries are parts, with
// content types, and relationships that lead from the package and from each part to
// other parts or to external targets.
//
// Opening lists every entry once, reads "[Content_Types].xml" and the package
// relationships (both must be present and well-formed) and the optional custom properties.
// Parts are registered when a reader first reaches them and are never removed; each
// keeps its content type and its own relationships, read once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>

#include "base/allocator.h"
#include "ooxml/opc/opc_content_types.h"
#include "ooxml/opc/opc_custom_properties.h"
#include "ooxml/opc/opc_relationships.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"
#include "ooxml/zip/zip_archive.h"

namespace kx {

class OpcPicturePart;
class PageSource;

class OpcPart : public HeapObject {
  public:
    OpcPart(OpcPartName name, OpcString contentType);

    const OpcPartName& name() const { return name_; }
    // The part's name as entries are named: "word/document.xml".
    const OpcString& text() const { return text_; }
    const OpcContentType& contentType() const { return contentType_; }
    bool isRelationshipsPart() const { return name_.isRelationshipsPart(); }
    // Null for a relationships part.
    OpcRelationshipSet* relationships() const { return relationships_.get(); }

  private:
    friend class OpcPackage;
    OpcPartName name_;
    OpcString text_;
    OpcContentType contentType_;
    std::unique_ptr<OpcRelationshipSet> relationships_;
};

enum class OpcMainDocumentKind : int { None = 0, Other = -1, Word = 15, Spreadsheet = 19, Presentation = 20 };

class OpcPackage : public HeapObject {
  public:
    OpcPackage();
    ~OpcPackage();
    OpcPackage(const OpcPackage&) = delete;
    OpcPackage& operator=(const OpcPackage&) = delete;

    // After OpcOpenZip: the content types, the package relationships and the custom
    // properties. False when either of the first two is missing or broken.
    bool readPackageParts();

    int32_t entryCount() const { return static_cast<int32_t>(entries_.size()); }
    const ZipEntryInfo& entry(int32_t index) const { return entries_[static_cast<size_t>(index)]; }
    // The index of the entry named exactly so, or -1.
    int32_t findEntry(std::string_view name) const;
    ZipArchive* zip() const { return zip_.get(); }

    const OpcRelationshipSet& packageRelationships() const { return packageRelationships_; }
    const OpcContentTypes& contentTypes() const { return contentTypes_; }
    bool markedFinal() const { return customProperties_.markedFinal(); }

    // The registered part of that name (ignoring case), else a new one when an entry has
    // exactly that name, with its relationships read; else null.
    OpcPart* loadPart(std::string_view name);
    // The part a relationship targets, registered even when no entry holds it.
    OpcPart* targetPart(const OpcRelationship& relationship);
    OpcPart* findPart(const OpcPartName& name) const;
    // A relationships part read on its own, its targets kept as written; null when the
    // package has no such entry. Read once and kept.
    OpcRelationshipSet* standaloneRelationships(std::string_view relationshipsPartName);

    // The pictures of parts that readers asked for, a list of OpcPicturePart in the order they were
    // made; they live until the package closes.
    PageSource* pictureParts() const { return pictureParts_.get(); }
    void addPicturePart(std::unique_ptr<OpcPicturePart> part);
    // The picture parts made for that source part and relationship id, in the order they were made;
    // null when none was. A document of many pictures finds each without a walk over all of them.
    const Vector<OpcPicturePart*>* picturePartsOf(std::string_view sourcePartName,
                                                  std::string_view rId) const;

  private:
    friend bool OpcOpenZip(OpcPackage& package, const char* path, std::span<const uint8_t> block);
    OpcPart* registerPart(OpcPartName name);
    void loadRelationships(OpcPart& part);
    bool parseEntry(std::string_view name, SaxHandler& handler);

    ZipArchivePtr zip_;
    Vector<ZipEntryInfo> entries_;
    OpcContentTypes contentTypes_;
    OpcRelationshipSet packageRelationships_{nullptr};
    OpcCustomProperties customProperties_;
    Vector<std::unique_ptr<OpcPart>> parts_;
    struct StandaloneSet {
        OpcString partName;
        std::unique_ptr<OpcRelationshipSet> set;
    };
    Vector<StandaloneSet> standaloneSets_;
    std::unique_ptr<PageSource> pictureParts_;
    PageSource* lastPicturePart_ = nullptr;
    struct PictureKeyHash {
        size_t operator()(const OpcString& key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<OpcString, Vector<OpcPicturePart*>, PictureKeyHash, std::equal_to<OpcString>,
                       HeapAllocator<std::pair<const OpcString, Vector<OpcPicturePart*>>>>
        picturePartIndex_;
};

// 1 when the file is a usable package; 0 otherwise, with nothing reported.
// Opens the package's archive (from memory when `block` is given, else from `path`) and lists its
// entries: false when it is not a zip or an entry cannot be described.
bool OpcOpenZip(OpcPackage& package, const char* path, std::span<const uint8_t> block);
int OpcOpenPackage(OpcPackage& package, const char* path);
// The same for a package in memory, which must outlive it.
int OpcOpenPackageFromMemory(OpcPackage& package, std::span<const uint8_t> block);

OpcMainDocumentKind OpcGetMainDocumentKind(const OpcPackage& package);
// Whether the package names its main part only with the relationship type of the Strict
// conformance of ISO/IEC 29500, whose parts are written in other namespaces than those read here.
bool OpcIsStrictPackage(const OpcPackage& package);
bool OpcHasMainDocument(const OpcPackage& package);
OpcPart* OpcLoadPartRelationships(OpcPackage& package, std::string_view partName);
OpcPart* OpcGetRelationshipTargetPart(OpcPackage& package, const OpcRelationship& relationship);
bool OpcPartExists(OpcPackage& package, std::string_view partName);
bool OpcHasZipEntry(const OpcPackage& package, std::string_view name);

}  // namespace kx
