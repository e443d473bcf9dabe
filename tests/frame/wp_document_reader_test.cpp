/*
 * Exercises the path from an installed word reader, through the document reader that uses it, to
 * the pages it hands out. The installed readers are state shared by the whole process, so each
 * test sets the ones it needs and clears them at its end. A small substitute loader fills the
 * document without parsing the file, which leaves the opening, page loading and engine lifetime to
 * be checked. The last test covers a kind of file for which no loader is installed.
 */
#include "frame/document/wp_document_reader.h"

#include <gtest/gtest.h>

#include "base/engine_state.h"
#include "docx/load/docx_loader.h"
#include "kxengine/codes.h"
#include "pageobj/model/page_object_page.h"
#include "support/scratch_folder.h"
#include "wordproc/layout/page_chain.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx {
namespace {

// Stands in for the .doc reader: the first step gives the first page its column and paragraph, and
// says that everything is read.
class OneLineDoc final : public WpReaderStep {
  public:
    // Keeps a reference, so the document must outlive this step object.
    explicit OneLineDoc(WpDocument& document) : document_(document) {}
    bool loadStep(const WString&, int16_t&, int32_t) override {
        // Page numbers start at 1 here, and the first page must already exist when the step runs.
        // The paragraph is added only if the frames could be made.
        if (FrameNode* body = CreatePageFrames(&document_, document_.pages->at1(1)))
            EnsureFrameParagraph(&document_, *body);
        // Sets the finished mark without disturbing the other bits of the same element.
        document_.stateBits[1] |= 0x01;
        return true;
    }

  private:
    WpDocument& document_;
};

std::unique_ptr<WpReaderStep> MakeOneLineDoc(WpDocument& document) {
    return std::make_unique<OneLineDoc>(document);
}

// An empty set yields no reader at all, while one installed loader is enough to get a reader for
// the category.
TEST(WpDocumentReader, TheCategoryHasNoReaderUntilAWordReaderIsInstalled) {
    InstallWpWordReaders({});
    EXPECT_EQ(MakeDocumentReader(DocumentCategory::WordProcessing), nullptr);
    InstallWpWordReaders({.makeDocLoader = &MakeOneLineDoc});
    EXPECT_NE(MakeDocumentReader(DocumentCategory::WordProcessing), nullptr);
    InstallWpWordReaders({});
}

TEST(WpDocumentReader, OpensThroughTheEngineAndHandsOutItsPages) {
    test::ScratchFolder folder;
    const std::string path = folder.Write("letter.doc", "bytes the stand-in never reads");
    InstallWpWordReaders({.makeDocLoader = &MakeOneLineDoc});
    GetEngineState().lastError = kNoError;
    {
        // The inner block destroys the reader before the engine pointer is checked for null after
        // it.
        std::unique_ptr<DocumentReader> reader = MakeWpDocumentReader();
        ASSERT_TRUE(reader);
        ASSERT_EQ(
            reader->open({.path = path.c_str(), .password = "", .openFlags = 0, .type = DocumentType::Doc}),
            1);
        ASSERT_NE(reader->content(), nullptr);
        EXPECT_EQ(reader->pageCount(), 1);
        PageLoadRequest first;
        first.page = 1;
        ASSERT_EQ(reader->loadPage(first), 1);
        // Declared after the reader, so this object and the second one are destroyed before it.
        PageObjectPagePtr page(first.pageObject);
        EXPECT_TRUE(page);
        EXPECT_EQ(first.content, reader->content());
        // Loading a page does not use it up: a second request for the same number must succeed
        // too.
        PageLoadRequest again;
        again.page = 1;
        ASSERT_EQ(reader->loadPage(again), 1);
        PageObjectPagePtr second(again.pageObject);
        EXPECT_TRUE(second);
        EXPECT_NE(gWpEngine, nullptr);
    }
    // The engine goes with its reader.
    EXPECT_EQ(gWpEngine, nullptr);
    InstallWpWordReaders({});
}

TEST(WpDocumentReader, AKindWhoseReaderIsNotInstalledIsNotRead) {
    test::ScratchFolder folder;
    const struct {
        WpWordReaders installed;
        const char* name;
        DocumentType type;
    } cases[] = {
        {{.makeDocxLoader = &MakeDocxLoader}, "letter.doc", DocumentType::Doc},
        {{.makeDocLoader = &MakeOneLineDoc}, "letter.docx", DocumentType::Docx},
    };
    for (const auto& [installed, name, type] : cases) {
        const std::string path = folder.Write(name, "neither a compound file nor a package");
        InstallWpWordReaders(installed);
        GetEngineState().lastError = kNoError;
        // Creation still succeeds here; the missing loader shows only when a file of that type is
        // opened.
        std::unique_ptr<DocumentReader> reader = MakeWpDocumentReader();
        ASSERT_TRUE(reader) << name;
        EXPECT_EQ(reader->open({.path = path.c_str(), .password = "", .openFlags = 0, .type = type}),
                  KX_UNSUPPORTED_KIND)
            << name;
    }
    InstallWpWordReaders({});
}

}  // namespace
}  // namespace kx
