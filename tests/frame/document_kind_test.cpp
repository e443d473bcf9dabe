#include "frame/document/document_kind.h"

#include <gtest/gtest.h>

#include "base/engine_state.h"
#include "frame/document/frame_context.h"
#include "image/decode.h"

namespace kx {
namespace {

TEST(DocumentKind, ExtensionsNameTypeAndCategory) {
    const struct {
        const char* path;
        DocumentType type;
        DocumentCategory category;
    } cases[] = {
        {"/d/report.DOCX", DocumentType::Docx, DocumentCategory::WordProcessing},
        {"/d/photo.JPEG", DocumentType::Jpeg, DocumentCategory::Image},
        {"/d/deck.pptx", DocumentType::Pptx, DocumentCategory::PresentationXml},
        {"/d/cache.qdx", DocumentType::Qdx, DocumentCategory::Qdx},
        {"a.pdf", DocumentType::Pdf, DocumentCategory::Pdf},
        {"x.emf", DocumentType::Emf, DocumentCategory::Image},
    };
    for (const auto& [path, type, category] : cases) {
        ASSERT_EQ(DetectViewerDocumentKind(path), 1) << path;
        EXPECT_EQ(GetDocumentType(), type) << path;
        EXPECT_EQ(GetDocumentCategory(), category) << path;
        EXPECT_STREQ(GetFrameContext().documentPath, path);
    }
}

TEST(DocumentKind, RefusalsSetTheirCodes) {
    const struct {
        const char* path;
        int lastError;
        bool loadResultSet;  // an extension was found but is not known
    } cases[] = {
        {nullptr, -4, false},
        {"/d/noextension", -3, false},
        {"/d/my.files/readme", -3, false},  // eight characters from the last dot
        {"/d/a.b/c", -3, true},             // ".b/c" is an extension, not a known one
        {"/d/notes.txt", -3, true},
        {"/d/page.htm", -3, true},
        {"/d/sheet.xlsx", -3, true},
        {"/d/x.abcdef", -3, true},    // seven characters with the dot are still looked up
        {"/d/x.abcdefg", -3, false},  // eight are no extension
    };
    for (const auto& [path, lastError, loadResultSet] : cases) {
        ASSERT_EQ(DetectViewerDocumentKind("/keep/kept.pdf"), 1);
        EngineState& state = GetEngineState();
        state.loadResult = 7;
        EXPECT_EQ(DetectViewerDocumentKind(path), 0) << (path ? path : "null");
        EXPECT_EQ(state.lastError, lastError) << (path ? path : "null");
        EXPECT_EQ(state.loadResult, loadResultSet ? -3 : 7) << (path ? path : "null");
        // A refusal leaves the previous document's identity in place.
        EXPECT_STREQ(GetFrameContext().documentPath, "/keep/kept.pdf");
        EXPECT_EQ(GetDocumentType(), DocumentType::Pdf);
    }
}

TEST(DocumentKind, PicturesHaveNoReflow) {
    GetFrameContext().reflowState = 0;
    ASSERT_EQ(DetectViewerDocumentKind("a.png"), 1);
    EXPECT_EQ(GetFrameContext().reflowState, 2);
}

// Every document starts decoding its pictures at the first scale again.
TEST(DocumentKind, ADetectedDocumentStartsPictureDecodingAtTheFirstScale) {
    SetImageDecodeScalePercent(30);
    ASSERT_EQ(DetectViewerDocumentKind("/a/b.pdf"), 1);
    EXPECT_EQ(ImageDecodeScalePercent(), 80);
}

}  // namespace
}  // namespace kx
