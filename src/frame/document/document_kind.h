// Which reader a document goes to, told by its file extension alone. The type is the
// file format, compared across the frame; the category selects the reader. The numbers
// are fixed: other parts of the engine and the host compare against them.
#pragma once

#include <cstdint>

namespace kx {

enum class DocumentType : uint8_t {
    Qdx = 0,
    Ppt = 1,
    Doc = 2,
    Pdf = 6,
    Docx = 18,
    Pptx = 19,
    Jpg = 21,
    Jpeg = 22,
    Bmp = 23,
    Gif = 24,
    Png = 25,
    Tif = 26,
    Tiff = 27,
    Wmf = 28,
    Emf = 29,
};

enum class DocumentCategory : uint16_t {
    Qdx = 0,
    WordProcessing = 1,
    Presentation = 4,
    Pdf = 8,
    Image = 16,
    PresentationXml = 0x1004,  // the presentation category with the OOXML mark
};

struct DocumentKind {
    DocumentType type;
    DocumentCategory category;
};

// An extension with its dot, NUL included, fits this buffer.
inline constexpr int kExtensionBytes = 8;

// Copies the lower-cased extension of `path` (from its last '.', wherever it lies, dot
// included) into `extension`. False when there is no '.' or the extension is longer
// than seven characters.
bool GetLowerExtension(const char* path, char (&extension)[kExtensionBytes]);
// The kind an extension names, or false.
bool LookUpDocumentKind(const char* extension, DocumentKind& kind);
// Records the path, type and category of `path` in the frame. 0 with lastError -4 for
// a null path and -3 for an unknown extension (loadResult -3 too when an extension was
// found but is not known); 1 when recognised.
int DetectViewerDocumentKind(const char* path);

DocumentType GetDocumentType();
DocumentCategory GetDocumentCategory();

}  // namespace kx
