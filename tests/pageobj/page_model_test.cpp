/*
 * These tests drive the page model through its public calls and pin down results that callers rely
 * on. Objects come from a factory keyed by a one-byte kind code and are appended to pages or
 * groups, which hand back raw pointers for further checks. The builder tests intern formats and
 * links into tables of a document and compare the indices returned. The remaining tests cover
 * image byte ownership, keyed shape values, text runs and the per-character marks used for
 * selection and repeated matches. Each test builds its own objects, so no state passes from one to
 * another.
 */
#include <gtest/gtest.h>

#include "pageobj/model/page_model_builder.h"
#include "pageobj/model/selection_marks.h"

namespace kx {
namespace {

TEST(PageObjectFactory, MakesTheKindsOfTheTableOnly) {
    const char* codes = "789:@NO^`befijklm";
    for (const char* c = codes; *c; ++c) {
        auto object = PageObjectFactory(uint8_t(*c));
        ASSERT_TRUE(object) << *c;
        EXPECT_EQ(uint8_t(object->GetKind()), uint8_t(*c));
    }
    // The value 0x137 has the low byte 0x37, which is '7', a valid kind. It must still be refused,
    // so the code has to be checked at full width before it is narrowed to a byte.
    for (uint32_t code : {uint32_t('Q'), uint32_t('a'), 0u, 0x137u})
        EXPECT_FALSE(PageObjectFactory(code)) << code;
    EXPECT_TRUE(ObjectAs<PagePicture>(PageObjectFactory('`').get()));
    EXPECT_FALSE(ObjectAs<PagePicture>(PageObjectFactory('7').get()));
}

TEST(PageObject, ReflowPlacementOnlyWhereTheKindHasOne) {
    auto box = PageObjectFactory('7');
    box->bounds = {10, 20, 30, 40};
    // Passing true asks for the reflow placement. With none set yet, the answer falls back to
    // bounds.left, 10.
    EXPECT_EQ(box->GetLeft(true), 10) << "never placed";
    box->SetReflowRect(1, 2, 3, 4);
    // The address is kept so that the second SetReflowRect can be shown to overwrite the same
    // rectangle; a pointer obtained earlier then sees the new values.
    const ObjectBounds* first = box->ReflowRect();
    box->SetReflowRect(5, 6, 7, 8);
    EXPECT_EQ(box->ReflowRect(), first) << "the placement is reused";
    EXPECT_EQ(box->GetLeft(true), 5);
    // Passing false reads the ordinary bounds, so the height is still 40 and not the 8 of the
    // placement.
    EXPECT_EQ(box->GetHeight(false), 40);
    auto link = PageObjectFactory('O');
    link->SetReflowRect(5, 6, 7, 8);
    EXPECT_EQ(link->ReflowRect(), nullptr);
}

TEST(PageObjectPage, GetObjectFollowsTheOrderMapWithinRange) {
    PageObjectPage page;
    for (int i = 0; i < 3; ++i)
        page.Append(PageObjectFactory('9'))->bounds.left = i;
    EXPECT_EQ(page.GetObject(1)->bounds.left, 1);
    // With a map, the position selects a map entry and that entry selects the object: position 0
    // leads to object 2. Position 2 leads to 7, beyond the three objects, and position 3 is past
    // the map itself; both give null.
    page.orderMap = {2, 1, 7};
    EXPECT_EQ(page.GetObject(0)->bounds.left, 2);
    EXPECT_EQ(page.GetObject(1)->bounds.left, 1);
    EXPECT_EQ(page.GetObject(2), nullptr) << "a mapped index beyond the objects";
    EXPECT_EQ(page.GetObject(3), nullptr);
}

TEST(PageObjectPage, StaleGridIndexFallsBackToTheFirstGrid) {
    PageObjectPage page;
    page.Append(PageObjectFactory('9'));
    PageObject* grid = page.Append(PageObjectFactory(':'));
    page.Append(PageObjectFactory(':'));
    page.SetGridInfoToLast();
    EXPECT_EQ(page.GetGridInfo(uint8_t(SourceKind::WordProcessing)), page.objects[2].get());
    EXPECT_EQ(page.GetGridInfo(uint8_t(SourceKind::Pptx)), grid) << "the layout kind does not scale grids";
    // Index 0 now names the '9' object, which is not a grid, so the lookup has to check the kind
    // and settle on the first ':' object, at index 1.
    page.gridInfoIndex = 0;
    EXPECT_EQ(page.GetGridInfo(uint8_t(SourceKind::WordProcessing)), grid);
}

TEST(PageObjectDocument, AddMasterPageKeepsOnePerId) {
    PageObjectDocument document;
    auto first = std::make_unique<PageObjectPage>();
    first->header.masterId = 4;
    // The pointer is passed as an lvalue, and ownership moves only if the page is accepted. The
    // raw pointer returned is what later lookups by id 4 must give.
    PageObjectPage* held = document.AddMasterPage(first);
    auto second = std::make_unique<PageObjectPage>();
    second->header.masterId = 4;
    EXPECT_EQ(document.AddMasterPage(second), held);
    EXPECT_TRUE(second) << "the duplicate stays the caller's";
    EXPECT_EQ(document.masterPages.size(), 1u);
    EXPECT_EQ(document.FindMasterPage(4), held);
    EXPECT_EQ(document.FindMasterPage(5), nullptr);
    PageObjectPagePtr none;
    EXPECT_EQ(document.AddMasterPage(none), nullptr);
}

TEST(PageImage, BorrowedBytesStayTheCallers) {
    uint8_t bytes[16] = {1, 2, 3};
    {
        PageImage image;
        // The array outlives this image, whose destructor must not free it: the bytes are on the
        // stack and are read again below.
        image.BorrowData(bytes, sizeof bytes);
        EXPECT_FALSE(image.OwnsData());
    }
    PageImage copy;
    ASSERT_TRUE(copy.CopyData(bytes));
    EXPECT_TRUE(copy.OwnsData());
    EXPECT_NE(copy.Data().data(), bytes);
    copy.BorrowData(bytes, 3);  // the copy is let go, the borrowed bytes are not
    EXPECT_EQ(copy.Data().size(), 3u);
}

TEST(PageModelBuilder, InternsEqualFormatsOnce) {
    PageModelBuilder builder;
    const std::u16string_view arial = u"Arial", lower = u"arial";
    CharFormatSpec spec{.size = 240, .faceName = {arial.data(), arial.size()}};
    EXPECT_EQ(builder.FindOrAddCharFormat(spec), 0);
    EXPECT_EQ(builder.FindOrAddCharFormat(spec), 0);
    // Face names are compared with case, so "arial" gets a record of its own.
    spec.faceName = {lower.data(), lower.size()};
    EXPECT_EQ(builder.FindOrAddCharFormat(spec), 1);
    EXPECT_EQ(builder.Document().charFormats.size(), 2u);

    // A name of 32 units without a terminator never compares equal.
    const std::u16string longName(40, u'x');
    // Forty units overfill the name field, so two identical requests get indices 2 and 3: every
    // such request adds another record.
    spec.faceName = {longName.data(), longName.size()};
    EXPECT_EQ(builder.FindOrAddCharFormat(spec), 2);
    EXPECT_EQ(builder.FindOrAddCharFormat(spec), 3);

    EXPECT_EQ(builder.FindOrAddLineFormat(20, 1, 0, 0xFF, -1, 0), 0);
    EXPECT_EQ(builder.FindOrAddLineFormat(20, 1, 0, 0xFF, -1, 0), 0);
    EXPECT_EQ(builder.FindOrAddLineFormat(20, 0, 1, 0xFF, -1, 0), 1) << "line and pen style are apart";

    const WString target = WString::FromCStr("#slide2");
    EXPECT_EQ(builder.FindOrAddHyperlink(target, 7, 1, 2), 0);
    EXPECT_EQ(builder.FindOrAddHyperlink(target, 99, 1, 2), 0) << "the length word is not compared";
    EXPECT_EQ(builder.FindOrAddHyperlink(target, 7, 1, 3), 1);
}

TEST(PageModelBuilder, InterningAnswersTheFirstEqualRecordOfATableFilledElsewhere) {
    PageObjectDocument document;
    // Records 0 and 2 are equal and were not added through the interning call. The lookup must
    // still see them and answer the lowest index, 0.
    document.lineFormats = {{.width = 1}, {.width = 2}, {.width = 1}};
    EXPECT_EQ(document.FindOrAddLineFormat({.width = 1}), 0);
    EXPECT_EQ(document.FindOrAddLineFormat({.width = 2}), 1);
    document.lineFormats.resize(kMaxTableEntries);
    EXPECT_FALSE(document.FindOrAddLineFormat({.width = 77})) << "a full table takes no more";
}

TEST(PageModelBuilder, AddsObjectsToPagesAndGroups) {
    PageModelBuilder builder;
    // AddObject is overloaded for pages and groups, so the cast is needed to choose the page
    // version for a null pointer.
    EXPECT_EQ(builder.AddObject(static_cast<PageObjectPage*>(nullptr), '7'), nullptr);
    PageObjectPage* page = builder.AddPage();
    EXPECT_EQ(builder.AddObject(page, 'Q'), nullptr);
    EXPECT_TRUE(page->objects.empty());
    auto* group = ObjectAs<PageShapeGroup>(builder.AddObject(page, 'f'));
    ASSERT_TRUE(group);
    EXPECT_TRUE(builder.AddObject(group, 'e'));
    // A group takes the 'e' kind but refuses '7', though a page can hold both; the refused object
    // leaves the child list at one entry.
    EXPECT_FALSE(builder.AddObject(group, '7'));
    EXPECT_EQ(group->children.size(), 1u);
    builder.ReleaseDocument();
    EXPECT_TRUE(builder.Document().pages.empty());
}

// Each key fills its own slot (the two stretches apart); taking the values empties the list, copying
// leaves it whole.
TEST(ShapeKeyedValues, SetFromPairsFillsEachKeysSlot) {
    Vector<ShapeKeyedValue> pairs;
    pairs.emplace_back(std::in_place_index<0>, std::array<int32_t, 4>{1, 2, 3, 4});
    pairs.emplace_back(std::in_place_index<3>, Vector<PathSegment>(2));
    // The variant index is the key. Naming it explicitly keeps 7 and 9 apart, since two plain
    // integers could not tell which stretch they belong to.
    pairs.emplace_back(std::in_place_index<4>, 7);
    pairs.emplace_back(std::in_place_index<5>, 9);
    ShapeKeyedValues copied;
    copied.SetFromPairs(pairs, false);
    EXPECT_EQ(pairs.size(), 4u);
    // The list keeping its four entries is not enough: the segments inside must still be there
    // too, which shows they were copied and not moved out.
    EXPECT_EQ(std::get<3>(pairs[1]).size(), 2u);

    ShapeKeyedValues taken;
    taken.SetFromPairs(pairs, true);
    EXPECT_TRUE(pairs.empty());
    for (const ShapeKeyedValues* values : {&copied, &taken}) {
        EXPECT_EQ(values->box, (std::array<int32_t, 4>{1, 2, 3, 4}));
        ASSERT_TRUE(values->segments);
        EXPECT_EQ(values->segments->size(), 2u);
        EXPECT_EQ(values->stretchX, 7);
        EXPECT_EQ(values->stretchY, 9);
        EXPECT_FALSE(values->guides || values->vertices || values->shades);
    }
}

TEST(PageTextBox, LengthTextAndBidi) {
    PageTextBox box;
    EXPECT_EQ(box.GetTextLength(), 0);
    box.AddRun()->chars = {u'a', u'b', u'c'};
    box.AddRun()->chars = {u'd', u'e', u'f', u'g'};
    EXPECT_EQ(box.GetTextLength(), 7);
    EXPECT_TRUE(box.GetText().EqualsCStr("abcdefg"));
    EXPECT_FALSE(box.NeedsBidi());
    box.rightToLeft = 1;
    EXPECT_TRUE(box.NeedsBidi());
    // NeedsBidi also fills directionRuns, so a second call must not append another run. The run's
    // last index is inclusive: 3 + 4 characters give 6.
    EXPECT_TRUE(box.NeedsBidi());
    ASSERT_EQ(box.directionRuns.size(), 1u);
    EXPECT_EQ(box.directionRuns[0]->last, 6);
}

TEST(PageTextLine, SyncArraysKeepsMarks) {
    PageTextLine run;
    run.chars = {u'a'};
    // The arrays parallel to chars are sized here, so marks[0] may be written only afterwards. The
    // second call extends them for the new character with a zero mark and leaves the first mark
    // alone.
    run.SyncArrays();
    run.marks[0] = 1;
    run.chars.push_back(u'b');
    run.SyncArrays();
    EXPECT_EQ(run.marks, Vector<uint8_t>({1, 0}));
    EXPECT_EQ(run.charRects.size(), 2u);
}

TEST(SelectionMarks, ClearKeepsTheSelectionUnlessAll) {
    PageObjectDocument document;
    PageObjectPage& page = *document.AddPage();
    auto* box = ObjectAs<PageTextBox>(page.Append(PageObjectFactory('7')));
    PageTextLine& run = *box->AddRun();
    run.chars = {u'a', u'b', u'c'};
    run.marks = {1, 1, 1};
    // The object bound is inclusive, while the run and character ends are exclusive. Characters 1
    // up to 2 of run 0 therefore keep just the middle mark.
    const TextSelectionRange keep{
        .firstObject = 0, .firstRun = 0, .firstChar = 1, .lastObject = 0, .endRun = 1, .endChar = 2};
    page.ClearSelectionMarks(document, false, keep);
    EXPECT_EQ(run.marks, Vector<uint8_t>({0, 1, 0}));
    page.ClearSelectionMarks(document, true, keep);
    EXPECT_EQ(run.marks, Vector<uint8_t>({0, 0, 0}));
    // For this source kind, clearing also resets the selection start held in the document's text
    // position, here from 3 to -1.
    document.info.sourceKind = uint8_t(SourceKind::GridDocument);
    document.textPosition.selectionFirst = 3;
    page.ClearSelectionMarks(document, true, keep);
    EXPECT_EQ(document.textPosition.selectionFirst, -1);
}

TEST(SelectionMarks, RepeatedPatternsMarkOverlappingHits) {
    const struct {
        const char* line;
        const char* pattern;
        int found;
        Vector<uint8_t> marks;
    } cases[] = {
        {"aaaa", "aa", 1, {0, 0, 1, 0}},       // the hit at 0 was marked; the next overlaps it
        {"abab", "ab", 0, {0, 0, 0, 0}},       // neither uniform nor of period two
        {"ababa", "aba", 1, {0, 0, 1, 1, 1}},  // found from 1 and from 2: one hit
    };
    for (const auto& c : cases) {
        const WString line = WString::FromCStr(c.line), pattern = WString::FromCStr(c.pattern);
        // Marks start at zero and the hit at forwardStart is left to the caller. In "aaaa" the
        // next hit covers 1 and 2, but 1 belongs to the hit at 0, so only 2 is set.
        Vector<uint8_t> marks(line.Length(), 0);
        const RepeatedMatchSearch search{.line = line, .pattern = pattern, .forwardStart = 0};
        EXPECT_EQ(MarkRepeatedMatches(search, marks), c.found) << c.line;
        EXPECT_EQ(marks, c.marks) << c.line;
    }
}

}  // namespace
}  // namespace kx
