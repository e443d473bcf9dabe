// Every binary deck of the corpus, and its hostile files, read down to their shapes, pictures and
// notes.
#include <gtest/gtest.h>

#include <filesystem>

#include "present/ppt/picture_source.h"
#include "present/ppt/picture_store.h"
#include "present/ppt/presentation.h"
#include "present/ppt/shape_records.h"
#include "present/ppt/slide_drawing.h"
#include "present/ppt/slide_notes.h"
#include "support/test_paths.h"

namespace kx {
namespace {

// Counts what a walk meets and reads each shape's custom geometry on the way. `deck` must be set
// before the first shape arrives, because visitShape takes the stream through it. The counts add
// up over every entry walked with the same visitor.
class CountingVisitor : public ShapeVisitor {
  public:
    bool enterGroup(const ShapeRecord&, const ShapePropertyTable&) override { return ++groups, true; }
    void leaveGroup() override {}
    void visitShape(const ShapeRecord& shape, const ShapePropertyTable& properties) override {
        ++shapes;
        PptCustomGeometry geometry = ReadCustomGeometry(deck->stream(), properties, shape.type);
        segments += geometry.segments.size();
    }
    PptPresentation* deck = nullptr;
    size_t groups = 0, shapes = 0, segments = 0;
};

void WalkEntry(PptPresentation& deck, const SlideEntry& entry, CountingVisitor& visitor) {
    const SlideDrawing drawing = ReadSlideDrawing(deck, entry);
    for (const PptRecordHeader& member : drawing.shapes)
        ParseShapeContainer(deck, member, 1, visitor);
    if (drawing.background) ParseShapeContainer(deck, *drawing.background, 0, visitor);
    if (drawing.headersFooters) ReadHeadersFooters(deck.stream(), *drawing.headersFooters);
}

// A folder that does not exist gives an empty list. Subfolders are not entered, and the result is
// sorted because directory_iterator promises no order.
std::vector<std::filesystem::path> Decks(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> decks;
    if (!std::filesystem::is_directory(folder)) return decks;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::string ext = item.path().extension().string();
        // tolower is undefined for negative values other than EOF, so a non-ASCII char has to pass
        // through unsigned char first.
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".ppt") decks.push_back(item.path());
    }
    std::sort(decks.begin(), decks.end());
    return decks;
}

struct Tally {
    int opened = 0, failed = 0;
};

Tally ReadEveryDeck(const std::filesystem::path& folder) {
    Tally tally;
    for (const auto& path : Decks(folder)) {
        SCOPED_TRACE(path.filename().string());
        uint16_t slide = 1;
        auto deck = std::make_unique<PptPresentation>(path.c_str());
        // The order matters: read is asked only of a deck that has its document stream and no
        // error yet.
        const bool read = deck->hasDocumentStream() && deck->status() == PptResult::Ok && deck->read(slide);
        if (!read) {
            ++tally.failed;
            const auto code = deck->hasDocumentStream() ? deck->status() : PptResult::NotPowerPoint;
            // A refusal has to carry its reason: a deck that has its document stream, fails to
            // read and still reports Ok fails here.
            EXPECT_TRUE(code == PptResult::Damaged || code == PptResult::Encrypted ||
                        code == PptResult::NotPowerPoint ||
                        (code == PptResult::Ok && !deck->hasDocumentStream()));
            continue;
        }
        ++tally.opened;
        CountingVisitor visitor;
        visitor.deck = deck.get();
        for (const SlideEntry& master : deck->masters())
            WalkEntry(*deck, master, visitor);
        for (uint16_t n = 1; n <= deck->slideCount(); ++n) {
            // The readers take the number by reference and may clamp it, so they get a copy and
            // the loop keeps its own count.
            uint16_t asked = n;
            if (!deck->readSlideLists(asked) || !deck->readSlides(asked) || !deck->requestedSlide()) continue;
            WalkEntry(*deck, *deck->requestedSlide(), visitor);
            ReadSlideNotes(*deck, n);
        }
        PptPictureStore store(*deck);
        // Store slots are numbered from 1, so the last valid index equals the size.
        for (uint32_t index = 1; index <= deck->blipStore().size(); ++index) {
            ReadPptBlipData(*deck, index);
            store.DescribeBlip(index, false);
        }
    }
    return tally;
}

// The bound is an integer division: with 19 decks it is 9 * 19 / 10 = 17, so two may fail.
TEST(PptCorpus, EveryDeckIndexes) {
    auto corpus = test::CorpusDir();
    if (!corpus) GTEST_SKIP() << "no corpus";
    const Tally tally = ReadEveryDeck(*corpus / "ppt");
    EXPECT_GT(tally.opened, 0);
    // Most real decks read; the rest are encrypted or damaged and say so.
    EXPECT_GE(tally.opened, 9 * (tally.opened + tally.failed) / 10) << tally.failed << " failed";
}

// No tally is checked, since a hostile deck may open or be refused; the result codes are checked
// inside ReadEveryDeck.
TEST(PptCorpus, HostileDecksEndInAResultCode) {
    auto corpus = test::CorpusDir();
    if (!corpus) GTEST_SKIP() << "no corpus";
    ReadEveryDeck(*corpus / "hostile");
}

}  // namespace
}  // namespace kx
