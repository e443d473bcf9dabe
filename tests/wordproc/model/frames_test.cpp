/*
 * Checks the frames of a document tree: the content each kind receives, their order and lookup by
 * id in a list, their anchoring in paragraph text, their geometry and their copies. A frame gets
 * its id from the document or from setId, passes as a raw pointer into a list, and is then found
 * by that id, also from the anchor cell that names it. Anchor cells have only 16 bits for an id,
 * which is why several tests work at the edge of that range. The last tests cover the picture
 * store, which shares equal pictures between users by counting them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/heap.h"
#include "base/zem_try.h"
#include "tree_fixture.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"

namespace kx {
namespace {

using test::TreeTest;

// Collects the keys in list order without sorting them, so a misplaced frame shows up in the
// comparison.
std::vector<int32_t> KeysOf(const FrameList& list) {
    std::vector<int32_t> keys;
    for (const FrameNode* f = list.first(); f; f = list.next(f))
        keys.push_back(f->orderKey);
    return keys;
}

TEST(FrameNode, EachKindGetsItsOwnContentAndOnlyTextKindsHoldParagraphs) {
    using Type = FrameContentType;
    const struct {
        int kind;
        std::optional<Type> content;
    } cases[] = {
        {1, Type::Members},
        {2, Type::Paragraphs},
        {3, Type::Paragraphs},
        {4, Type::Drawing},
        {5, {}},
        {6, Type::Drawing},
        {7, Type::Drawing},
        {8, Type::Drawing},
        {9, Type::Drawing},
        {10, Type::Drawing},
        {11, {}},
        {12, {}},
        {13, {}},
        {14, {}},
        {15, Type::Table},
        {16, Type::Paragraphs},
        {17, {}},
        {18, Type::Paragraphs},
        {19, Type::Paragraphs},
        {20, Type::Paragraphs},
    };
    for (const auto& [kind, type] : cases) {
        FrameNode frame(static_cast<FrameKind>(kind));
        frame.setContent(FrameNode::createContent(&frame, frame.kind));
        const FrameContent* content = frame.content();
        EXPECT_EQ(content ? std::optional(content->contentType()) : std::nullopt, type) << kind;
        EXPECT_EQ(frame.isTextContainer(), type == Type::Paragraphs) << kind;
        // Where paragraphs exist they must point back to the frame they were created for, not just
        // to some frame of the same kind.
        if (frame.paragraphs()) {
            EXPECT_EQ(frame.paragraphs()->owner, &frame) << kind;
        }
    }
}

TEST_F(TreeTest, OrderedInsertsGoAfterEqualKeysAndAppendsGoLast) {
    FrameList list;
    for (int32_t key : {5, 3, 5, 4})
        list.insertOrdered(Frame(FrameKind::TextBox).release(), key);
    EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{3, 4, 5, 5}));
    auto last = Frame(FrameKind::TextBox);
    last->orderKey = 1;
    // kAppendOrderKey asks for the last place and is not stored: the frame keeps the key 1 set
    // above, as the next check shows.
    list.insertOrdered(last.release(), kAppendOrderKey);
    EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{3, 4, 5, 5, 1}));
    // The appended frame does not make the list sorted: a small key still finds its place, and a key
    // above every other goes last.
    for (int32_t key : {2, 7})
        list.insertOrdered(Frame(FrameKind::TextBox).release(), key);
    EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{2, 3, 4, 5, 5, 1, 7}));
}

TEST_F(TreeTest, ReferenceOrderPlacesAFrameBesideItsNeighbours) {
    const int32_t order[] = {'A', 'B', 'C', 'X'};
    auto named = [&](int32_t key) {
        auto frame = Frame(FrameKind::Shape);
        frame->sourceKey = key;
        return frame.release();
    };
    FrameList list;
    list.insertInOrder(named('B'), order, 4);
    list.insertInOrder(named('A'), order, 4);  // before its next entry
    list.insertInOrder(named('X'), order, 4);  // C is absent: after the first earlier entry held
    std::vector<int32_t> keys;
    for (const FrameNode* f = list.first(); f; f = list.next(f))
        keys.push_back(f->sourceKey);
    // Going through the reference order from its front meets A before B, so X lands right after A.
    // Taking the nearest earlier entry, B, would give A, B, X instead.
    EXPECT_EQ(keys, (std::vector<int32_t>{'A', 'X', 'B'}));
}

TEST_F(TreeTest, FramesAreFoundByIdInGroupsAndAfterTheirIdChanges) {
    FrameList& floating = document->floatingFrames;
    auto group = Frame(FrameKind::Group);
    auto member = Frame(FrameKind::Shape);
    const int32_t memberId = member->id();
    // The plain pointer is kept because release() below empties the unique_ptr when the list takes
    // the frame over.
    FrameNode* memberFrame = member.get();
    group->members()->insertOrdered(member.release(), kAppendOrderKey);
    floating.insertOrdered(group.release(), kAppendOrderKey);
    auto plain = Frame(FrameKind::TextBox);
    FrameNode* plainFrame = plain.get();
    floating.insertOrdered(plain.release(), kAppendOrderKey);
    EXPECT_EQ(floating.findById(memberId), memberFrame);
    const int32_t counter = document->nextFrameId;
    EXPECT_EQ(floating.findById(12345), nullptr);
    EXPECT_EQ(document->nextFrameId, counter);  // looking never takes an id
    // The frame is already in the list and was looked up there, so changing its id must also reach
    // the list's index; otherwise 500 would not be found.
    plainFrame->setId(500);
    EXPECT_EQ(floating.findById(500), plainFrame);
    // Unlinking takes the frame out of the list without deleting it, so ownership is back with the
    // test, which deletes it after the last lookup. removeAndDelete, used in other tests, does
    // both steps.
    floating.unlink(plainFrame);
    EXPECT_EQ(floating.findById(500), nullptr);
    delete plainFrame;
}

TEST_F(TreeTest, TheIdIndexFollowsFramesThatLeaveTheList) {
    FrameList list;
    std::vector<FrameNode*> frames;
    for (int32_t id = 1; id <= 3000; ++id) {
        auto frame = std::make_unique<FrameNode>(FrameKind::Shape);
        frame->setId(id * 977);  // ids that crowd the same slots
        frames.push_back(frame.get());
        list.insertOrdered(frame.release(), kAppendOrderKey);
    }
    // Deleting every second frame leaves holes all through the index. A lookup has to get past the
    // holes to the frames that remain, and must not return a pointer to a deleted one.
    for (size_t i = 0; i < frames.size(); i += 2)
        list.removeAndDelete(frames[i]);
    for (size_t i = 0; i < frames.size(); ++i) {
        // The id is worked out again from the position, since frames at even positions are gone
        // and must not be asked for it. Position 1 gives 2 * 977 = 1954, which is still held.
        const int32_t id = static_cast<int32_t>(i + 1) * 977;
        ASSERT_EQ(list.findById(id), i % 2 ? frames[i] : nullptr) << id;
    }
    EXPECT_EQ(list.count(), 1500);
}

// Ids in runs are indexed directly until one far away spreads them too thin.
TEST_F(TreeTest, RunsOfIdsInEitherDirectionAndAFarIdAreAllFound) {
    // A step of 1 gives the ids 5000 to 6999, a step of -1 the ids 5000 down to 3001, so the index
    // has to grow at its upper end in one pass and at its lower end in the other.
    for (const int32_t step : {1, -1}) {
        FrameList list;
        std::vector<FrameNode*> frames;
        auto add = [&](int32_t id) {
            auto frame = std::make_unique<FrameNode>(FrameKind::Shape);
            frame->setId(id);
            frames.push_back(frame.get());
            list.insertOrdered(frame.release(), kAppendOrderKey);
        };
        for (int32_t i = 0; i < 2000; ++i)
            add(5000 + step * i);
        list.removeAndDelete(frames[7]);
        EXPECT_EQ(list.findById(5000 + step * 7), nullptr) << step;
        // These two ids lie just outside the run, 7000 and 4999 for step 1, or 3000 and 5001 for
        // step -1. They must be answered with null and not with a neighbour.
        EXPECT_EQ(list.findById(5000 + step * 2000), nullptr) << step;
        EXPECT_EQ(list.findById(5000 - step), nullptr) << step;
        // After this id every earlier frame is looked up again: none may get lost when the index
        // changes its form, and the removed frame 7 must not come back.
        add(2'000'000'000);
        for (int32_t i = 0; i < 2000; ++i)
            ASSERT_EQ(list.findById(5000 + step * i), i == 7 ? nullptr : frames[size_t(i)])
                << step << " " << i;
        EXPECT_EQ(list.findById(2'000'000'000), frames.back());
    }
}

TEST_F(TreeTest, AnIdSharedByTwoFramesAnswersTheFirstUntilItLeaves) {
    FrameList list;
    auto a = Frame(FrameKind::Shape);
    // A clone carries the id of its source, which is how two frames in one list come to share an
    // id.
    auto b = std::unique_ptr<FrameNode>(a->clone(nullptr));
    FrameNode* first = a.get();
    FrameNode* second = b.get();
    list.insertOrdered(a.release(), kAppendOrderKey);
    list.insertOrdered(b.release(), kAppendOrderKey);
    EXPECT_EQ(list.findById(first->id()), first);
    // The index may not simply forget the id together with the first frame, because the second one
    // still has it and has to be found from now on.
    list.removeAndDelete(first);
    EXPECT_EQ(list.findById(second->id()), second);
}

// A heap large enough for 70,000 cells under the sanitizer, whose blocks cost more than the segments'.
class LargeTreeTest : public TreeTest {
  protected:
    void SetUp() override {
        // The heap is exchanged before the base fixture sets itself up, so that the tree is built
        // in the new one. If the new heap cannot be made, ASSERT_TRUE leaves SetUp before the base
        // part runs.
        DestroyEngineHeap();
        ASSERT_TRUE(CreateEngineHeap(size_t{256} << 20));
        TreeTest::SetUp();
    }
    void TearDown() override {
        // The reverse order of SetUp: the fixture is taken down while the heap it was built in
        // still exists.
        TreeTest::TearDown();
        DestroyEngineHeap();
    }
};

// Table cells take ids apart from the anchorable ones, so 70,000 cells alias no anchored frame.
TEST_F(LargeTreeTest, SeventyThousandCellsTakeIdsThatNoAnchorCanName) {
    auto box = Frame(FrameKind::TextBox);
    const int32_t boxId = box->id();
    FrameNode* boxFrame = box.get();
    document->floatingFrames.insertOrdered(box.release(), kAppendOrderKey);
    auto table = Table(700, 100, 100, 20);
    std::vector<int32_t> ids;
    for (TableRow* row = table->table()->firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next)
            ids.push_back(cell->frame()->id());
    ASSERT_EQ(ids.size(), 70000u);
    // Sorting brings equal ids side by side, so one pass of adjacent_find proves all 70,000
    // distinct, and the front element is the smallest id for the check against the anchorable
    // range.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_GT(ids.front(), kMaxAnchorableFrameId);
    EXPECT_LT(document->nextFrameId, 10);  // the anchorable counter did not move
    // The id is kept in one 16-bit unit. With a shared counter, 70,000 cells would pass 65,535,
    // and a cell whose id is boxId + 65536 would read back as the box.
    const CharCell anchor = CharCell::make(static_cast<char16_t>(boxId), 0, CellKind::Anchor, 0);
    EXPECT_EQ(anchor.frameById(document.get()), boxFrame);
    EXPECT_FALSE(table->attachToAnchor(nullptr, 0));
}

TEST_F(TreeTest, AnAnchorCellNamesItsFrameWhateverIdTheFrameHad) {
    // 0x10001 would read back as frame 1 through a 16-bit cell.
    auto alias = Frame(FrameKind::TextBox);
    ASSERT_EQ(alias->id(), 1);
    FrameNode* named = alias.get();
    document->floatingFrames.insertOrdered(alias.release(), kAppendOrderKey);
    auto wide = std::make_unique<FrameNode>(FrameKind::TextBox);
    wide->setId(kFirstUnanchoredFrameId + 1);
    FrameNode* floating = wide.get();
    CharCell anchor = CharCell::make(0, 0, CellKind::Anchor, 0);
    // The frame arrives with an id too large for the cell. setAnchor must give it one that fits
    // before storing it; cutting the old id to 16 bits would make the anchor name the frame with
    // id 1.
    anchor.setAnchor(document.get(), wide.release());
    EXPECT_EQ(anchor.frameById(document.get()), floating);
    EXPECT_NE(anchor.frameById(document.get()), named);
    EXPECT_LE(floating->id(), kMaxAnchorableFrameId);
}

TEST_F(TreeTest, RunningOutOfAnchorableIdsStopsTheLoadWithAnError) {
    // The counter holds the last id given out, so one id is left: the first call returns the
    // maximum and the second has to fail.
    document->nextFrameId = kMaxAnchorableFrameId - 1;
    EXPECT_EQ(document->newFrameId(), kMaxAnchorableFrameId);
    EXPECT_EQ(CatchInitialisation([&] { document->newFrameId(); }), kCatchPointCode);
    EXPECT_EQ(document->errorWord, kWpErrorUnreadable);
    // The failed call leaves the counter at the maximum, so it cannot run on into the ids that no
    // anchor can name.
    EXPECT_EQ(document->nextFrameId, kMaxAnchorableFrameId);
}

TEST_F(TreeTest, AttachingAnAnchorMovesTheLaterAnchorsOfTheParagraph) {
    FrameNode& body = Body(page(), {u"abcdefgh"});
    ParagraphNode& paragraph = *body.firstParagraph();
    FrameNode& later = Anchor(Frame(FrameKind::TextBox), paragraph, 5);
    FrameNode& earlier = Anchor(Frame(FrameKind::Shape), paragraph, 2);
    // The anchor went in at 5 and moved to 6 when the second one was put in at 2. The frame's
    // stored position and the cell in the text must move together, so the next line reads the cell
    // back through its id.
    EXPECT_EQ(later.anchorCell, 6);
    EXPECT_EQ(paragraph.charAt(6)->unit, later.id());
    EXPECT_EQ(paragraph.charCount(), 10);
    EXPECT_TRUE(paragraph.getFlag(ParaFlagNumber::HoldsAnchors));
    EXPECT_FALSE(earlier.attachToAnchor(&paragraph, 99));               // beyond the text: refused
    FrameNode& beside = Anchor(Frame(FrameKind::Shape), paragraph, 3);  // right after `earlier`
    EXPECT_EQ(later.anchorCell, 7);
    // Detaching removes the anchor cell from the text, so what follows moves one to the left:
    // `beside` from 3 to 2 and `later` from 7 to 6.
    earlier.detachFromAnchor();
    EXPECT_EQ(earlier.anchorParagraph, nullptr);
    EXPECT_EQ(beside.anchorCell, 2);
    EXPECT_EQ(later.anchorCell, 6);
    for (const FrameNode* f : {&beside, &later})
        EXPECT_EQ(paragraph.charAt(f->anchorCell)->unit, f->id());
    beside.detachFromAnchor();
    EXPECT_EQ(later.anchorCell, 5);
    EXPECT_EQ(TextOf(paragraph).substr(0, 5), u"abcde");
}

TEST_F(TreeTest, BoundsGrowByOneAndTheDistancesMargin) {
    auto frame = Frame(FrameKind::TextBox, {100, 200, 300, 400});
    EXPECT_EQ(frame->boundingRect(BoundsMode::Frame, false), (Rect{100, 200, 300, 400}));
    // Each side moves out by 452, and the right and bottom edges by one more: 100 - 452 = -352,
    // while 300 + 452 + 1 = 753. The Drawn bounds below show that extra one alone.
    EXPECT_EQ(frame->boundingRect(BoundsMode::WithDistances, false), (Rect{-352, -252, 753, 853}));
    EXPECT_EQ(frame->boundingRect(BoundsMode::Drawn, false), (Rect{100, 200, 301, 401}));
    frame->distLeft = 10;
    // The width of 200 plus the left distance of 10; the outer rectangle moves its left edge by
    // the same 10, from 100 to 90.
    EXPECT_EQ(frame->extentX(true, false), 210);
    EXPECT_EQ(frame->outerRect().left, 90);
}

TEST_F(TreeTest, PointsAndRectanglesMoveBetweenFrameAndPage) {
    auto frame = Frame(FrameKind::Line, {100, 200, 300, 400});
    Point p{5, -7};
    frame->toPage(p);
    // Going to the page adds the frame's left and top, 5 + 100 and -7 + 200; toLocal below takes
    // them off again, which turns the right edge 150 into 50.
    EXPECT_EQ(p, (Point{105, 193}));
    Rect r{105, 193, 150, 450};
    frame->toLocal(r);
    EXPECT_EQ(r, (Rect{5, -7, 50, 250}));
    // The corner lies one unit from both ends of the 32-bit range, so adding 10 and -10 would
    // overflow. The sums must stop at the limits.
    frame->rect = {INT32_MAX - 1, INT32_MIN + 1, INT32_MAX, INT32_MIN + 2};
    Point far{10, -10};
    frame->toPage(far);
    EXPECT_EQ(far, (Point{INT32_MAX, INT32_MIN}));
}

TEST_F(TreeTest, SettingTheSamePageChangesNothingBelowTheFrame) {
    auto group = Frame(FrameKind::Group);
    auto member = Frame(FrameKind::Shape);
    FrameNode* memberFrame = member.get();
    group->members()->insertOrdered(member.release(), kAppendOrderKey);
    // The page is written straight into the field, past setPage, so the member has not heard of
    // it. setPage then sees no change and returns without visiting the members; only after the
    // reset to null does the call reach them.
    group->page = &page();
    group->setPage(&page(), SetPageParts::kGroupMembers);
    EXPECT_EQ(memberFrame->page, nullptr);
    group->page = nullptr;
    group->setPage(&page(), SetPageParts::kGroupMembers);
    EXPECT_EQ(memberFrame->page, &page());
}

// A clone owns nothing of its source: deleting either leaves the other whole.
TEST_F(TreeTest, ClonesAndDuplicatesStartWithTheirOwnOwners) {
    auto line = Frame(FrameKind::Line, {0, 0, 500, 10});
    line->setShape(ShapeFactory(20, line->rect, 0, 0));
    line->setPlaced(true);
    // clone copies plain values such as the id but leaves content, shape and the placed mark
    // behind. duplicate, below, also makes new copies of the drawing and its shape.
    std::unique_ptr<FrameNode> clone(line->clone(nullptr));
    EXPECT_EQ(clone->content(), nullptr);
    EXPECT_EQ(clone->shape(), nullptr);
    EXPECT_FALSE(clone->placed());
    EXPECT_EQ(clone->id(), line->id());
    std::unique_ptr<FrameNode> copy(line->duplicate());
    ASSERT_NE(copy->drawing(), nullptr);
    EXPECT_NE(copy->drawing(), line->drawing());
    ASSERT_NE(copy->shape(), nullptr);
    EXPECT_NE(copy->shape(), line->shape());
    // The source goes first on purpose: a shape still shared with the copy would be gone by the
    // next line.
    line.reset();
    EXPECT_EQ(copy->shape()->type, 20);

    auto picture = std::make_unique<PictureFrameNode>();
    picture->pictureId = 70000;  // store ids run past 16 bits
    picture->streamKind = DocPictureStream::Data;
    picture->blipOffset = 0x1234;
    // These fractions are exact in binary, so the copies can be compared with EXPECT_EQ without a
    // tolerance.
    picture->crop = {.given = true, .left = 0.25, .top = 0.5, .right = 0.125, .bottom = 0};
    picture->pictureValues[1] = 7;
    picture->pictureFlags = PictureFrameNode::kSecondValueSet | PictureFrameNode::kTiled;
    picture->brightness = 40;
    picture->brightnessSet = true;
    picture->noPage = true;
    std::unique_ptr<FrameNode> pictureCopy(picture->clone(nullptr));
    // The clone is held as a plain FrameNode, so this asks whether it is still a picture frame and
    // did not lose the fields of the derived type.
    const PictureFrameNode* copied = pictureCopy->asPictureFrame();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->pictureId, 70000);
    EXPECT_EQ(copied->streamKind, DocPictureStream::Data);
    EXPECT_EQ(copied->blipOffset, 0x1234u);
    EXPECT_TRUE(copied->crop.given);
    EXPECT_EQ(copied->crop.left, 0.25);
    EXPECT_EQ(copied->crop.top, 0.5);
    EXPECT_EQ(copied->crop.right, 0.125);
    EXPECT_EQ(copied->pictureValues[1], 7);
    EXPECT_TRUE(copied->tiled());
    EXPECT_EQ(copied->brightness, 40);
    EXPECT_TRUE(copied->brightnessSet);
    EXPECT_EQ(copied->sizeHint, -1);
    // What the page output noted about one drawing is not the copy's.
    EXPECT_FALSE(copied->noPage);
    EXPECT_EQ(copied->objectData, nullptr);
    EXPECT_TRUE(picture->keepInside());
}

class Bytes : public PictureData {
  public:
    explicit Bytes(std::vector<uint8_t> b) : bytes_(std::move(b)) {}
    // Equality goes by content and not by address, which is what lets the store recognise a
    // picture that arrives a second time in another object.
    bool equals(const PictureData& other) const override {
        return std::ranges::equal(bytes(), other.bytes());
    }
    std::unique_ptr<PictureData> clone() const override { return std::make_unique<Bytes>(bytes_); }
    std::span<const uint8_t> bytes() const override { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

TEST_F(TreeTest, EqualPicturesAreStoredOnce) {
    PictureStore& store = document->pictureStore;
    const int32_t a = store.add(std::make_unique<Bytes>(std::vector<uint8_t>{1, 2, 3}), 6, false);
    const int32_t b = store.add(std::make_unique<Bytes>(std::vector<uint8_t>{1, 2, 3}), 6, false);
    // The same bytes under another type make an entry of their own: both have to match before an
    // entry is shared.
    const int32_t c = store.add(std::make_unique<Bytes>(std::vector<uint8_t>{1, 2, 3}), 7, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(store.entryById(a)->refCount, 2u);
    // Null data adds nothing and gives 0. Ids start at 1, so 0 is free to mean that there is no
    // picture.
    EXPECT_EQ(store.add(nullptr, 6, false), 0);
    PictureFrameNode frame;
    frame.pictureId = static_cast<uint16_t>(c);
    EXPECT_EQ(frame.pictureData(document.get()).size(), 3u);

    // A copied entry holds its own bytes and counts one user.
    const PictureEntry& shared = *store.entryById(a);
    const std::unique_ptr<PictureEntry> copy = shared.clone();
    EXPECT_EQ(copy->refCount, 1u);
    EXPECT_EQ(copy->type, 6);
    EXPECT_EQ(copy->id, a);
    ASSERT_NE(copy->data, nullptr);
    EXPECT_NE(copy->data.get(), shared.data.get());
    EXPECT_TRUE(copy->data->equals(*shared.data));

    // Entries are numbered in the order they come, and numbering starts again after a clear.
    PictureStore numbered;
    for (int32_t id = 1; id <= 3; ++id)
        EXPECT_EQ(numbered.insert(std::make_unique<PictureEntry>()), id);
    // Asking for the next free id does not take it: entry 4 is still absent in the following
    // check.
    EXPECT_EQ(numbered.nextFreeId(), 4);
    EXPECT_EQ(numbered.entryById(4), nullptr);
    EXPECT_EQ(numbered.entryById(0), nullptr);
    EXPECT_EQ(numbered.indexOfId(2), 1);
    numbered.clear();
    EXPECT_EQ(numbered.nextFreeId(), 1);
}

TEST_F(TreeTest, TenThousandDistinctPicturesTakeTheirOwnIdsAndAreFoundAgain) {
    constexpr int kPictures = 10000;
    PictureStore& store = document->pictureStore;
    auto bytesOf = [](int i) {
        // The low three bytes of the number go into the data, so no two of the 10,000 pictures are
        // equal; number 300, for instance, starts with 44, 1, 0.
        return std::vector<uint8_t>{uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 0x55};
    };
    for (int i = 0; i < kPictures; ++i)
        ASSERT_EQ(store.add(std::make_unique<Bytes>(bytesOf(i)), 6, false), i + 1);
    for (int i = 0; i < kPictures; i += 97)
        EXPECT_EQ(store.add(std::make_unique<Bytes>(bytesOf(i)), 6, false), i + 1);
    EXPECT_EQ(store.count(), kPictures);
    // Id 98 belongs to number 97, which the second loop added again. That raised its user count to
    // 2 and left the number of entries at 10,000.
    EXPECT_EQ(store.entryById(98)->refCount, 2u);
}

}  // namespace
}  // namespace kx
