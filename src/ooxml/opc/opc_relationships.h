// Relationships: typed links from the package or from a part to another part or to an
// external target. A set is read from a relationships part; targets of internal
// relationships are resolved against the folder of their source part, so that they read
// as part names ("word/media/image1.png"); external targets keep what was written,
// doubled separators included.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class OpcPart;

// The relationship types that readers follow: the ECMA-376 relationships namespace followed
// by the type's name.
enum class OpcRelationshipType {
    OfficeDocument,
    Settings,
    Theme,
    Endnotes,
    Footnotes,
    Numbering,
    Styles,
    FontTable,
    Footer,
    Header,
    Slide,
    SlideLayout,
    SlideMaster,
    NotesSlide,
    TableStyles,
    Image,
    Hyperlink,
    Audio,
    Video,
    VmlDrawing,
};

inline constexpr std::string_view kRelationshipTypePrefix =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// The full Type text.
OpcString RelationshipTypeUri(OpcRelationshipType type);

struct OpcRelationship : HeapObject {
    OpcString id;
    OpcString type;
    const OpcPart* source = nullptr;  // null for the package's own relationships
    bool external = false;
    OpcUri target;
};

using OpcRelationshipList = Vector<const OpcRelationship*>;

// The relationships of one part (or of the package), in document order.
class OpcRelationshipSet : public SaxHandler {
  public:
    // `source` null for the package's set, and for sets whose targets stay as written.
    explicit OpcRelationshipSet(const OpcPart* source) : source_(source) {}

    int start(SaxElementRecord& record) override;

    const OpcRelationship* firstByType(std::string_view type) const;
    const OpcRelationship* firstByType(OpcRelationshipType type) const;
    const OpcRelationship* byId(std::string_view id) const;
    const OpcRelationship* byTypeAndId(std::string_view type, std::string_view id) const;
    OpcRelationshipList allOfType(std::string_view type) const;
    size_t count() const { return entries_.size(); }

    const OpcRelationship& add(std::string_view target, bool external, std::string_view type,
                               std::string_view id);

  private:
    OpcString resolveTarget(std::string_view target) const;
    OpcString freeId() const;

    const OpcPart* source_;
    Vector<std::unique_ptr<OpcRelationship>> entries_;
};

}  // namespace kx
