// The type of a word-processing file, told from its name: the extension decides, a web address
// makes hypertext, and a name without extension takes the kind the frame opened it as.
#pragma once

#include <cstdint>

#include "wordproc/model/wp_document.h"

namespace kx {

// The type codes beside the model's own names (Doc, Docx).
inline constexpr WpDocumentType kWpTypeRetired{0};      // ".kdn": read as plain text
inline constexpr WpDocumentType kWpTypeHypertext{1};    // ".htm", ".html", ".sms", web addresses
inline constexpr WpDocumentType kWpTypeText{4};         // ".txt" and every other extension
inline constexpr WpDocumentType kWpTypeDeck{11};        // no extension, opened as a binary deck
inline constexpr WpDocumentType kWpTypeWebArchive{14};  // ".mht", ".mhtml"
inline constexpr WpDocumentType kWpTypeDeckXml{20};     // no extension, opened as a package deck

// The document kind the frame opened a file as, for a name without extension.
enum class WpOpenedKind : uint8_t { Other, Deck, Doc, Docx, DeckXml };

// The type of `name`; sets or clears the short-message bit of the document's state.
WpDocumentType DetectDocumentType(WpDocument& document, const char* name, WpOpenedKind opened);

// Types that no reader of the engine reads.
bool HasNoReader(WpDocumentType type);

}  // namespace kx
