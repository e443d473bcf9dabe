/*
 * Turns a path's extension into a document type and category through one fixed table, and keeps
 * the result in the shared frame context, where the two getters read it. Detection lower-cases the
 * extension, looks it up, and writes the frame only after both steps succeed, so a refused path
 * leaves the earlier path, type and category in place.
 */
#include "frame/document/document_kind.h"

#include <cstring>

#include "base/engine_state.h"
#include "base/zem_try.h"
#include "frame/document/frame_context.h"
#include "image/decode.h"
#include "kxengine/codes.h"

namespace kx {

namespace {

struct ExtensionEntry {
    const char* extension;
    DocumentKind kind;
};

// Matching is exact on the whole string, dot included, so ".doc" does not catch ".docx" and the
// order of rows does not matter. Keys must be lower case and at most seven characters, or no
// lookup can reach them.
constexpr ExtensionEntry kExtensions[] = {
    {".qdx", {DocumentType::Qdx, DocumentCategory::Qdx}},
    {".ppt", {DocumentType::Ppt, DocumentCategory::Presentation}},
    {".doc", {DocumentType::Doc, DocumentCategory::WordProcessing}},
    {".pdf", {DocumentType::Pdf, DocumentCategory::Pdf}},
    {".docx", {DocumentType::Docx, DocumentCategory::WordProcessing}},
    {".pptx", {DocumentType::Pptx, DocumentCategory::PresentationXml}},
    {".jpg", {DocumentType::Jpg, DocumentCategory::Image}},
    {".jpeg", {DocumentType::Jpeg, DocumentCategory::Image}},
    {".bmp", {DocumentType::Bmp, DocumentCategory::Image}},
    {".gif", {DocumentType::Gif, DocumentCategory::Image}},
    {".png", {DocumentType::Png, DocumentCategory::Image}},
    {".tif", {DocumentType::Tif, DocumentCategory::Image}},
    {".tiff", {DocumentType::Tiff, DocumentCategory::Image}},
    {".wmf", {DocumentType::Wmf, DocumentCategory::Image}},
    {".emf", {DocumentType::Emf, DocumentCategory::Image}},
};

constexpr int32_t kReflowUnavailable = 2;
// Pictures of each document are first decoded at this share of their wanted size.
constexpr int32_t kStartingDecodePercent = 80;

// Returns 0 so that callers can refuse in one statement. lastError is stored before the error is
// signalled; loadResult changes only when an extension was extracted, whether or not the table has
// it.
int Refuse(int code, bool knownExtension) {
    EngineState& state = GetEngineState();
    state.lastError = code;
    if (knownExtension) state.loadResult = code;
    SignalEngineError();
    return 0;
}

}  // namespace

bool GetLowerExtension(const char* path, char (&extension)[kExtensionBytes]) {
    const char* dot = std::strrchr(path, '.');
    if (!dot) return false;
    const size_t length = std::strlen(dot);
    // The length counts the dot but not the NUL: ".jpeg" gives 5 and fits, while eight characters
    // would leave no room for the terminator.
    if (length >= kExtensionBytes) return false;
    // Running to i == length copies the NUL too.
    for (size_t i = 0; i <= length; ++i) {
        const char c = dot[i];
        extension[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return true;
}

bool LookUpDocumentKind(const char* extension, DocumentKind& kind) {
    for (const ExtensionEntry& entry : kExtensions) {
        if (std::strcmp(entry.extension, extension) == 0) {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

int DetectViewerDocumentKind(const char* path) {
    if (!path) return Refuse(KX_NO_FILE, false);
    char extension[kExtensionBytes];
    if (!GetLowerExtension(path, extension)) return Refuse(KX_UNSUPPORTED_KIND, false);
    // Set before the lookup, so an unknown extension also resets the percentage.
    SetImageDecodeScalePercent(kStartingDecodePercent);
    DocumentKind kind;
    if (!LookUpDocumentKind(extension, kind)) return Refuse(KX_UNSUPPORTED_KIND, true);
    FrameContext& frame = GetFrameContext();
    const size_t length = strnlen(path, sizeof frame.documentPath - 1);
    std::memcpy(frame.documentPath, path, length);
    frame.documentPath[length] = '\0';
    frame.documentType = kind.type;
    frame.documentCategory = kind.category;
    if (kind.category == DocumentCategory::Image) frame.reflowState = kReflowUnavailable;
    return 1;
}

DocumentType GetDocumentType() {
    return GetFrameContext().documentType;
}

DocumentCategory GetDocumentCategory() {
    return GetFrameContext().documentCategory;
}

}  // namespace kx
