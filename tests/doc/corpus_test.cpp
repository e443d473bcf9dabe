// The reader against the corpus .doc files: skipped when the corpus is absent. Besides opening
// them, these tests hold the layouts the reader takes from the file format to real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/ole_file.h"
#include "doc/file/doc_reader.h"
#include "doc/officeart/shape_format.h"
#include "support/test_paths.h"
#include "wordproc/output/wp_picture_source.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// The corpus index's files that are older than Word 97, which the reader refuses.
std::vector<std::string> OlderThanWord97() {
    std::vector<std::string> names;
    const auto corpus = test::CorpusDir();
    if (!corpus) return names;
    std::ifstream index(*corpus / "index.tsv");
    for (std::string line; std::getline(index, line);)
        if (line.rfind("doc/", 0) == 0 && line.find("older than Word 97") != std::string::npos)
            names.push_back(fs::path(line.substr(0, line.find('\t'))).filename().string());
    return names;
}

struct CorpusDoc {
    OleFile ole;
    std::unique_ptr<DocReader> reader;
    DocError error = DocError::NotReadable;

    explicit CorpusDoc(const fs::path& path) {
        if (!ole.OpenPath(path.c_str())) return;
        reader = std::make_unique<DocReader>(ole);
        error = reader->open();
    }
};

template <class Check>
void ForEachOpenedDoc(Check check) {
    const auto files = test::CorpusFiles({"doc"});
    const auto older = OlderThanWord97();
    for (const fs::path& path : files) {
        if (std::ranges::find(older, path.filename().string()) != older.end()) continue;
        CorpusDoc doc(path);
        if (doc.error == DocError::None) check(path, *doc.reader);
    }
}

TEST(DocCorpus, Word97FilesOpenAndOlderOnesAreRefused) {
    const auto files = test::CorpusFiles({"doc"});
    if (files.empty()) GTEST_SKIP() << "no corpus";
    const auto older = OlderThanWord97();
    EXPECT_FALSE(older.empty());
    size_t resolved = 0;
    size_t total = 0;
    for (const fs::path& path : files) {
        CorpusDoc doc(path);
        const bool isOlder = std::ranges::find(older, path.filename().string()) != older.end();
        EXPECT_EQ(doc.error, isOlder ? DocError::OlderVersion : DocError::None) << path;
        if (doc.error != DocError::None) continue;
        DocReader& reader = *doc.reader;
        // Every paragraph and run of the main text resolves through the bin tables.
        const PieceTable& pieces = reader.pieces();
        for (size_t i = 0; i < pieces.pieces.size(); ++i) {
            reader.setCurrentPiece(i);
            const Pcd& piece = pieces.pieces[i];
            const uint32_t fc = piece.startFc();
            resolved += reader.loadChpxPage(fc) || reader.loadPapxPage(fc, i);
            ++total;
            reader.paragraphPap();
            reader.runChp();
        }
    }
    // One file of another writer has pieces outside its bin tables.
    EXPECT_GE(resolved * 10, total * 9) << resolved << " of " << total;
}

TEST(DocCorpus, HostileFilesFailCleanly) {
    const auto corpus = test::CorpusDir();
    if (!corpus || !fs::is_directory(*corpus / "hostile")) GTEST_SKIP() << "no hostile files in the corpus";
    for (const auto& item : fs::directory_iterator(*corpus / "hostile")) {
        if (item.path().extension() != ".doc") continue;
        CorpusDoc doc(item.path());
        if (item.path().filename() == "PasswordProtected.doc") {
            EXPECT_EQ(doc.error, DocError::Protected);
            EXPECT_TRUE(doc.reader && doc.reader->flags().isProtected);
        }
        if (doc.error != DocError::None) continue;
        for (size_t i = 0; i < doc.reader->pieces().pieces.size(); ++i) {
            doc.reader->setCurrentPiece(i);
            const uint32_t fc = doc.reader->pieces().pieces[i].startFc();
            if (doc.reader->loadPapxPage(fc, i)) doc.reader->paragraphPap();
            if (doc.reader->loadChpxPage(fc)) doc.reader->runChp();
        }
    }
}

// The levels follow the LSTFs (Word leaves them out of the list table's byte count, other writers
// count them): the 28-byte LVLF, the
// paragraph sprms, the character sprms and the number text with its count; read that way, they end
// where the list overrides begin.
TEST(DocCorpus, ListLevelsFillTheListTable) {
    if (!test::CorpusDir()) GTEST_SKIP() << "no corpus";
    size_t checked = 0;
    ForEachOpenedDoc([&](const fs::path& path, DocReader& reader) {
        const auto& lists = reader.lists().lists;
        if (lists.empty()) return;
        size_t bytes = 2 + 28 * lists.size();
        for (const ListDef& list : lists)
            for (const Lvl& lvl : list.levels)
                bytes += 28 + lvl.grpprlPapx.size() + lvl.grpprlChpx.size() + 2 + 2 * lvl.numberText.size();
        EXPECT_EQ(reader.fib().pair(FibPair::PlfLst).fc + bytes, reader.fib().pair(FibPair::PlfLfo).fc)
            << path;
        ++checked;
    });
    EXPECT_GT(checked, 0u);
}

// The text boxes' FTXBXS name their shapes by lid (at offset 14), and the drawn objects'
// placements (PlcSpaMom, PlcSpaHdr) name shapes of the drawings; the text-box stories end at
// ccpTxbx and ccpHdrTxbx.
TEST(DocCorpus, TextBoxesAndPlacementsNameTheirShapes) {
    if (!test::CorpusDir()) GTEST_SKIP() << "no corpus";
    size_t boxes = 0;
    size_t anchors = 0;
    ForEachOpenedDoc([&](const fs::path& path, DocReader& reader) {
        const OfficeArtDrawingGroup& drawings = reader.drawings();
        for (const auto* list : {&reader.mainShapeAnchors(), &reader.headerShapeAnchors()})
            for (const ShapeAnchor& anchor : *list) {
                EXPECT_NE(drawings.shapeById(static_cast<uint32_t>(anchor.spid)), nullptr)
                    << path << " " << anchor.spid;
                ++anchors;
            }
        const auto checkBoxes = [&](const Vector<TextBoxStory>& stories, Story story) {
            if (stories.empty()) return;
            // The last entry only ends the story, and a reusable one keeps no shape.
            for (size_t i = 0; i + 1 < stories.size(); ++i) {
                if (stories[i].fReusable) continue;
                EXPECT_NE(drawings.shapeById(static_cast<uint32_t>(stories[i].lid)), nullptr)
                    << path << " " << i;
                ++boxes;
            }
            EXPECT_LE(stories.back().cp, reader.fib().storyLength(story)) << path;
        };
        checkBoxes(reader.textBoxes(), Story::TextBoxes);
        checkBoxes(reader.headerTextBoxes(), Story::HeaderTextBoxes);
    });
    EXPECT_GT(anchors, 0u);
    EXPECT_GT(boxes, 0u);
}

// The footnote reference style is found by its sti whatever the language of its name.
TEST(DocCorpus, FootnoteReferenceStyleByItsSti) {
    if (!test::CorpusDir()) GTEST_SKIP() << "no corpus";
    size_t found = 0;
    ForEachOpenedDoc([&](const fs::path& path, DocReader& reader) {
        const DocStyle* style = reader.styles().footnoteReference();
        if (!style) return;
        ++found;
        if (const DocStyle* named = reader.styleByName(u"footnote reference")) {
            EXPECT_EQ(named, style) << path;
        }
    });
    EXPECT_GT(found, 0u);
}

TEST(DocCorpus, DopTabStopAndNoteFormats) {
    if (!test::CorpusDir()) GTEST_SKIP() << "no corpus";
    size_t endnoteDocs = 0;
    ForEachOpenedDoc([&](const fs::path& path, DocReader& reader) {
        EXPECT_GT(reader.dop().dxaTab(), 0) << path;
        EXPECT_LE(reader.dop().nfcFtnRef(), 0x3F) << path;
        EXPECT_LE(reader.dop().nfcEdnRef(), 0x3F) << path;
        // Word numbers endnotes in lower-case roman (2) and footnotes in arabic (0) unless told.
        if (!reader.notes().endnoteRefs.empty()) {
            ++endnoteDocs;
            EXPECT_EQ(reader.dop().nfcEdnRef(), 2) << path;
        }
        if (!reader.notes().footnoteRefs.empty()) {
            EXPECT_EQ(reader.dop().nfcFtnRef(), 0) << path;
        }
    });
    EXPECT_GT(endnoteDocs, 0u);
}

// The picture store's BSEs say where each BLIP lies (foDelay) in "WordDocument": the picture reader
// finds image bytes at every one that a shape uses. The first shape of each drawing is its patriarch
// group.
TEST(DocCorpus, BlipStoreEntriesFindTheirPictures) {
    if (!test::CorpusDir()) GTEST_SKIP() << "no corpus";
    size_t blips = 0;
    ForEachOpenedDoc([&](const fs::path& path, DocReader& reader) {
        for (const Drawing& drawing : reader.drawings().drawings) {
            if (!drawing.shapes.empty()) {
                EXPECT_EQ(drawing.shapes[0]->flags & 0x5u, 0x5u) << path;
            }
        }
        for (const Fbse& fbse : reader.drawings().blips) {
            // A picture that no shape uses any more, or one that the store entry holds itself.
            if (fbse.cRef == 0 || !fbse.embeddedBlip.empty()) continue;
            EXPECT_FALSE(DocBlipSource::readPayload(*reader.mainStream(), fbse.foDelay).empty())
                << path << " at " << fbse.foDelay;
            ++blips;
        }
    });
    EXPECT_GT(blips, 0u);
}

}  // namespace
}  // namespace kx
