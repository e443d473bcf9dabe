// How readers reach the parts of a package: from the package, a part name or a
// relationship Id found in the XML, through typed relationships, to a part that is parsed
// with the caller's handler, a target text, or the part's bytes.
//
// Every lookup by relationship finds the relationship set (of the main document, of the
// presentation part, or of a named source part), picks the relationship by Type and
// perhaps Id (compared exactly), registers its target part with its own relationships,
// and acts on it. A missing relationship, Id or part gives 0, null or an empty text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ooxml/opc/opc_package.h"
#include "ooxml/sax/sax_handler.h"
#include "ooxml/sax/sax_part_parse.h"
#include "ooxml/zip/zip_source.h"

namespace kx {

// Parsing: 1 when the part was found and parsed to its end (or suspended), else 0.
int8_t OpcParsePart(OpcPackage& package, std::string_view partName, const SaxRootFrame& root, bool keep);
int8_t OpcParsePartByName(OpcPackage& package, const SaxRootFrame& root, std::string_view partName);
int8_t OpcParseMainDocumentPart(OpcPackage& package, const SaxRootFrame& root, bool keep);
// With testOnly: 1 when the main document is a presentation, nothing parsed.
int8_t OpcParsePresentationPart(OpcPackage& package, const SaxRootFrame& root, bool testOnly);
int8_t OpcParseSettingsPart(OpcPackage& package, const SaxRootFrame& root);
int8_t OpcParseThemePart(OpcPackage& package, const SaxRootFrame& root);
int8_t OpcParseEndnotesPart(OpcPackage& package, const SaxRootFrame& root);
int8_t OpcParseFootnotesPart(OpcPackage& package, const SaxRootFrame& root);
int8_t OpcParseNumberingPart(OpcPackage& package, const SaxRootFrame& root);
int8_t OpcParseStylesPart(OpcPackage& package, const SaxRootFrame& root);
int8_t OpcParseFontTablePart(OpcPackage& package, const SaxRootFrame& root);
int8_t OpcParseFooterPart(OpcPackage& package, const SaxRootFrame& root, std::string_view rId);
int8_t OpcParseHeaderPart(OpcPackage& package, const SaxRootFrame& root, std::string_view rId);
int8_t OpcParseSlidePart(OpcPackage& package, const SaxRootFrame& root, std::string_view rId);
int8_t OpcParseSlideMasterPart(OpcPackage& package, const SaxRootFrame& root, std::string_view rId);
// The first slideLayout of the slide with that Id.
int8_t OpcParseSlideLayoutPart(OpcPackage& package, const SaxRootFrame& root, std::string_view slideRId);
// The notes slide of the slide with that Id.
int8_t OpcParseNotesSlidePart(OpcPackage& package, const SaxRootFrame& root, std::string_view slideRId);
// The first theme of the slide master with that Id.
int8_t OpcParseMasterThemePart(OpcPackage& package, const SaxRootFrame& root, std::string_view masterRId);
int8_t OpcParseTableStylesPart(OpcPackage& package, const SaxRootFrame& root);
// The source part's relationship of that full Type and Id.
int8_t OpcParseDiagramPart(OpcPackage& package, const SaxRootFrame& root, std::string_view sourcePartName,
                           std::string_view type, std::string_view rId);

// The Id of the presentation's slideMaster relationship that targets the master of the
// slide with that Id (through its first layout); null when a link is missing. The text
// lives as long as the package.
const char* OpcLoadSlideChain(OpcPackage& package, std::string_view slideRId);
// The full target text of the source part's hyperlink with that Id; empty when none.
OpcString OpcGetHyperlinkTarget(OpcPackage& package, std::string_view sourcePartName, std::string_view rId);
// The target of the source part's audio or video relationship with that Id as a local
// path: what follows "file:///" when present, with "%hh" escapes decoded.
OpcString OpcGetMediaTarget(OpcPackage& package, std::string_view sourcePartName, std::string_view rId,
                            bool audio);
OpcString OpcGetVmlDrawingPartName(OpcPackage& package, std::string_view sourcePartName);
OpcString OpcGetImagePartName(OpcPackage& package, std::string_view rId);
// The main document's hyperlinks; nothing without a main document.
std::optional<OpcRelationshipList> OpcListMainHyperlinks(OpcPackage& package);
// Reads a relationships part on its own (its targets stay as written) and lists its
// hyperlinks; nothing when the part does not exist.
std::optional<OpcRelationshipList> OpcLoadHyperlinkRelationships(OpcPackage& package,
                                                                 std::string_view relationshipsPartName);

// Inflates the entry of that index into `bytes`, made as large as the entry says: false when it
// cannot be had.
bool OpcExtractZipEntry(ZipArchive* zip, const ZipEntryInfo& entry, int32_t index, ZipBlock& bytes);
// Extraction of a part's bytes into memory: false when no entry has exactly that name or
// it cannot be inflated (its declared size passing the heap's limit included).
bool OpcExtractPart(OpcPackage& package, std::string_view partName, ZipBlock& bytes);
// Extraction into the temporary folder under the entry's file name: the file's path, or
// empty on failure. The file never leaves the folder and never replaces a file there.
OpcString OpcExtractPartToFile(OpcPackage& package, std::string_view partName);
// The bytes of the part that the source part's image relationship with that Id targets.
bool OpcLoadPartImageEx(OpcPackage& package, std::string_view sourcePartName, std::string_view rId,
                        ZipBlock& bytes);
// The same for the main document's image relationship.
bool OpcLoadMainImage(OpcPackage& package, std::string_view rId, ZipBlock& bytes);

}  // namespace kx
