/*
 * Maps a file name to a type code by trying tests in a fixed order, the first match deciding. The
 * text from the last dot is lowercased into a small buffer and compared with the extension lists,
 * while a name with no dot falls back on the kind it was opened as. The document is touched only
 * for hypertext results, where the short-message bit tells ".sms" from the rest.
 */
#include "wordproc/document_type.h"

#include <algorithm>
#include <cstring>

#include "wordproc/model/document_progress.h"

namespace kx {

namespace {

// Long enough for every extension the detection knows; a longer one is none of them.
constexpr size_t kExtensionCapacity = 8;

struct ExtensionType {
    const char* extension;
    WpDocumentType type;
};

// In the order they are compared.
constexpr ExtensionType kByExtension[] = {
    {".kdn", kWpTypeRetired},
    {".doc", WpDocumentType::Doc},
    {".docx", WpDocumentType::Docx},
    {".txt", kWpTypeText},
};

constexpr const char* kHypertextExtensions[] = {".htm", ".html"};
constexpr const char* kWebArchiveExtensions[] = {".mht", ".mhtml"};
constexpr const char kShortMessageExtension[] = ".sms";

WpDocumentType TypeWithoutExtension(WpOpenedKind opened) {
    switch (opened) {
        case WpOpenedKind::Deck:
            return kWpTypeDeck;
        case WpOpenedKind::Doc:
            return WpDocumentType::Doc;
        case WpOpenedKind::Docx:
            return WpDocumentType::Docx;
        case WpOpenedKind::DeckXml:
            return kWpTypeDeckXml;
        case WpOpenedKind::Other:
            break;
    }
    return kWpTypeText;
}

// Looks anywhere in the name and minds case, since it gets the name as given and not the
// lowercased extension.
bool IsWebAddress(const char* name) {
    return std::strstr(name, "http://") || std::strstr(name, "www.");
}

template <size_t N>
bool IsOneOf(const char* extension, const char* const (&list)[N]) {
    return std::any_of(std::begin(list), std::end(list),
                       [extension](const char* candidate) { return std::strcmp(extension, candidate) == 0; });
}

void SetShortMessage(WpDocument& document, bool on) {
    if (on)
        document.stateBits[0] |= WpStateBits::kShortMessage;
    else
        document.stateBits[0] &= static_cast<uint8_t>(~WpStateBits::kShortMessage);
}

}  // namespace

WpDocumentType DetectDocumentType(WpDocument& document, const char* name, WpOpenedKind opened) {
    if (!name) return kWpTypeText;
    const char* dot = std::strrchr(name, '.');
    if (!dot) return TypeWithoutExtension(opened);
    char extension[kExtensionCapacity] = {};
    const size_t length = std::strlen(dot);
    // Strictly less leaves room for the terminating zero: ".mhtml" (6) fits, while an 8-character
    // ".webpage" does not.
    const bool fits = length < kExtensionCapacity;
    if (fits)
        for (size_t i = 0; i < length; ++i)
            extension[i] = static_cast<char>(dot[i] >= 'A' && dot[i] <= 'Z' ? dot[i] - 'A' + 'a' : dot[i]);
    if (fits)
        for (const ExtensionType& entry : kByExtension)
            if (std::strcmp(extension, entry.extension) == 0) return entry.type;
    if ((fits && IsOneOf(extension, kHypertextExtensions)) || IsWebAddress(name)) {
        SetShortMessage(document, false);
        return kWpTypeHypertext;
    }
    if (!fits) return kWpTypeText;
    if (std::strcmp(extension, kShortMessageExtension) == 0) {
        SetShortMessage(document, true);
        return kWpTypeHypertext;
    }
    if (IsOneOf(extension, kWebArchiveExtensions)) return kWpTypeWebArchive;
    return kWpTypeText;
}

bool HasNoReader(WpDocumentType type) {
    return type == kWpTypeHypertext || type == kWpTypeDeck || type == kWpTypeWebArchive;
}

}  // namespace kx
