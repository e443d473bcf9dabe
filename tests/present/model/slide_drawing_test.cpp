/*
 * Builds slide models in code, draws them into an in-memory page and checks the objects that come
 * out: shapes with property records, region markers, text boxes and page images. The fixture holds
 * the run formats, model, document builder and page, and its helpers pick objects by type in page
 * order. Most layout checks are in twips and compare boxes with each other, so they don't depend
 * on exact font widths. Later tests assemble a small WMF by hand to check that words inside
 * pictures reach the page as text without being painted a second time.
 */
#include "present/model/slide_drawing.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/text/font_test_support.h"
#include "image/page_source.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/page_model_builder.h"
#include "present/model/slide_builders.h"

namespace kx {
namespace {

using K = ShapePropertyKind;

// The font engine base is needed because text layout measures real glyphs. Each test gets a fresh
// fixture, so format indexes, hyperlinks and image ids start anew.
class SlideDrawing : public test::FontEngineTest {
  protected:
    SlideDrawing() { model.runFormats = &formats; }

    // Draws into the same page every time, so a test that draws twice clears page.objects in
    // between and its counts then belong to one draw.
    void Draw(uint32_t flags = kDrawSlideShapes) { DrawSlide(model, builder, page, flags); }

    // ObjectAs gives null for an object of another type, which filters the list while keeping page
    // order. The pointers are borrowed from page.objects and dangle once that is cleared.
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (auto& object : page.objects)
            if (T* typed = ObjectAs<T>(object.get())) out.push_back(typed);
        return out;
    }
    std::vector<PageTextBox*> Boxes() { return All<PageTextBox>(); }

    // Returns the first record of the kind, or null if the shape has none. Absence is a meaningful
    // result, since a shape carries just the properties that were emitted for it.
    static const ShapePropertyRecord* Find(const PageShape& shape, K kind) {
        for (auto& r : shape.properties)
            if (r->kind == kind) return r.get();
        return nullptr;
    }

    std::vector<uint32_t> RegionKinds() {
        std::vector<uint32_t> kinds;
        for (PageRegionObject* r : All<PageRegionObject>())
            kinds.push_back(r->regionKind);
        return kinds;
    }

    // Declared before model, whose runFormats points here, so the table is built first and
    // destroyed last.
    SlideRunFormatTable formats;
    SlideModel model;
    PageModelBuilder builder;
    PageObjectPage page;
};

TEST_F(SlideDrawing, ShapesCarryTheirGeometryFillAndLine) {
    SlideShape& shape = *model.AddShape(1);
    shape.left = 100, shape.top = 200, shape.width = 3000, shape.height = 1500;
    shape.rotation = -90;
    shape.flags = kShapeFlagFlipH | (1u << 9);
    shape.SetFillProperty(0x180, 0);
    shape.SetFillProperty(0x181, 0x0000FF);
    // Widths come in as EMUs, 12700 to the point, and leave as twips, 20 to the point: 25400 is 2
    // points, hence 40 below.
    SlideShape::SetLineProperty(shape.line, 0x1CB, 25400);
    SlideShape::SetLineProperty(shape.line, 0x1CE, 1);
    // Property 328 comes out as adjust slot 1, with its value unchanged.
    shape.SetAdjustValue(328, 777);
    Draw();
    const auto shapes = All<PageShape>();
    ASSERT_EQ(shapes.size(), 1u);
    const PageShape& out = *shapes[0];
    EXPECT_EQ(out.type, 1);
    EXPECT_EQ(out.bounds.left, 100);
    EXPECT_EQ(out.bounds.height, 1500);
    // Drawing writes to the model: -90 becomes 270 in the shape itself as well as in the emitted
    // record.
    EXPECT_EQ(shape.rotation, 270) << "stored back normalised";
    EXPECT_EQ(Find(out, K::Rotation)->As<K::Rotation>().value, 270);
    EXPECT_EQ(Find(out, K::Flip)->As<K::Flip>().value, 2);
    EXPECT_EQ(Find(out, K::FillType)->As<K::FillType>().value, 1);
    EXPECT_EQ(Find(out, K::FillColor)->As<K::FillColor>().value, 0x0000FF);
    EXPECT_EQ(Find(out, K::LineWidth)->As<K::LineWidth>().value, 40) << "2 points";
    EXPECT_EQ(Find(out, K::LineDash)->As<K::LineDash>().value, 4);
    EXPECT_EQ(Find(out, K::Adjust)->As<K::Adjust>().slot, 1);
    EXPECT_EQ(Find(out, K::Adjust)->As<K::Adjust>().value, 777u);
}

TEST_F(SlideDrawing, BackgroundComesFirstAndAloneWithoutTheShapeFlag) {
    auto background = std::make_unique<SlideFillProps>();
    background->kind = SlideFillKind::Solid;
    background->color = {10, 20, 30};
    model.SetBackground(std::move(background));
    model.AddShape(1);
    Draw(0);
    ASSERT_EQ(page.objects.size(), 1u);
    const auto& bg = *ObjectAs<PageShape>(page.objects[0].get());
    EXPECT_EQ(bg.type, kPageBackgroundShape);
    EXPECT_EQ(bg.bounds.width, 14400);
    // Colours are packed with red in the low byte: blue 30 is 0x1E, green 20 is 0x14 and red 10 is
    // 0x0A, giving 0x1E140A.
    EXPECT_EQ(Find(bg, K::FillColor)->As<K::FillColor>().value, 0x1E140A);
    page.objects.clear();
    Draw();
    // The background is emitted again together with the shape; the flag adds shapes and does not
    // replace the background.
    EXPECT_EQ(page.objects.size(), 2u);
}

TEST_F(SlideDrawing, InvisibleAndHiddenMasterShapesEmitNothing) {
    model.AddShape(1)->visible = 0;
    // Two shapes, two rules: the first is dropped for being invisible in both draws, the second
    // only once hideMasterShapes is set.
    model.AddShape(1)->masterPlaceholder = MasterPlaceholder::SlideNumber;
    Draw();
    EXPECT_EQ(page.objects.size(), 1u) << "the placeholder shows while master shapes are not hidden";
    page.objects.clear();
    model.hideMasterShapes = 1;
    Draw();
    EXPECT_TRUE(page.objects.empty());
}

TEST_F(SlideDrawing, NestedGroupsCloseEveryMarkerTheyOpen) {
    model.AddGroup(false)->left = 10;
    QbGroup& inner = *model.AddGroup(false);
    // Nesting is expressed by flags on a flat list, not by a tree: the member flag puts the inner
    // group in the outer one and the next shape in the inner one. The last shape has no flag and
    // so belongs to neither group.
    inner.flags |= kShapeFlagMember;
    model.AddShape(1)->flags |= kShapeFlagMember;
    model.AddShape(1);  // after the groups
    Draw();
    const auto kinds = RegionKinds();
    const uint32_t open = uint32_t(RegionKind::OpenGroup), close = uint32_t(RegionKind::CloseGroup);
    // Both groups have to be closed although only one unflagged shape follows them; closing just
    // the innermost would leave the markers unbalanced.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{open, open, close, close}));
    EXPECT_EQ(All<PageShape>().size(), 2u);
}

TEST_F(SlideDrawing, FramedTextShapesAreWrappedInAGroup) {
    SlideShape& plain = test::TextShape(model, 0, 0, 4000, 1000);
    plain.AddParagraph(test::Paragraph(u"plain", test::AddRun(formats, 18)));
    SlideShape& filled = test::TextShape(model, 0, 2000, 4000, 1000);
    filled.AddParagraph(test::Paragraph(u"filled", test::AddRun(formats, 18)));
    // Setting a fill colour is the only difference between the two shapes, so it is what brings
    // the group; the plain shape must add no group marker.
    filled.SetFillProperty(0x181, 0xFF);
    Draw();
    std::vector<uint32_t> groups;
    // Other region kinds are left out, as the drawing may emit markers for other purposes and only
    // the group pair matters here.
    for (uint32_t kind : RegionKinds())
        if (kind == uint32_t(RegionKind::OpenGroup) || kind == uint32_t(RegionKind::CloseGroup))
            groups.push_back(kind);
    EXPECT_EQ(groups,
              (std::vector<uint32_t>{uint32_t(RegionKind::OpenGroup), uint32_t(RegionKind::CloseGroup)}));
    EXPECT_EQ(ObjectAs<PageRegionObject>(page.objects.back().get())->regionKind,
              uint32_t(RegionKind::CloseGroup))
        << "the filled shape's text lies inside its group";
}

TEST_F(SlideDrawing, HyperlinksAreSharedBetweenShapes) {
    for (int i = 0; i < 2; ++i)
        model.AddShape(1)->SetHyperlink(WString::FromCStr("https://example.org/"));
    model.AddShape(1)->SetHyperlink(WString::FromCStr("#slide2"));
    Draw();
    const auto shapes = All<PageShape>();
    ASSERT_EQ(shapes.size(), 3u);
    // The index refers to the document's hyperlink table, where an equal address is entered once:
    // three shapes lead to two entries.
    EXPECT_EQ(shapes[0]->hyperlink, 0);
    EXPECT_EQ(shapes[1]->hyperlink, 0);
    EXPECT_EQ(shapes[2]->hyperlink, 1);
    EXPECT_EQ(builder.Document().GetHyperlinkCount(), 2u);
}

TEST_F(SlideDrawing, TextBecomesABoxPerLineWithItsFormat) {
    SlideShape& shape = test::TextShape(model, 1000, 1000, 20000, 5000);
    const uint32_t red = test::AddRun(formats, 24, {255, 0, 0});
    // Both paragraphs use one interned format, so the document too must end up with a single
    // character format for the two boxes.
    shape.AddParagraph(test::Paragraph(u"First", red));
    shape.AddParagraph(test::Paragraph(u"Second", red));
    Draw();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->GetText(), WString::FromCStr("First"));
    EXPECT_EQ(boxes[1]->GetText(), WString::FromCStr("Second"));
    EXPECT_EQ(boxes[0]->bounds.left, 1000);
    // Spacing 100 % of a 24-point run is 28 points; the first line sits one line below the top.
    const int32_t spacing = 24 * 100 / 83 * 20;
    EXPECT_EQ(boxes[1]->bounds.top - boxes[0]->bounds.top, spacing - spacing / 6 + spacing / 12);
    EXPECT_GT(boxes[0]->bounds.width, 0);
    const CharFormatRecord* format = builder.Document().GetCharFormat(boxes[0]->runs[0]->formatIndex);
    ASSERT_TRUE(format);
    // Model sizes are points and document sizes twips: 24 * 20 = 480.
    EXPECT_EQ(format->size, 480);
    EXPECT_EQ(format->color, 0x0000FF);
    EXPECT_EQ(boxes[0]->runs[0]->formatIndex, boxes[1]->runs[0]->formatIndex);
    EXPECT_TRUE(shape.ownedLines.empty()) << "laid-out lines are freed once emitted";
}

// A damaged deck's line spacing as large as it can be still places the line, far down.
TEST_F(SlideDrawing, TheLargestLineSpacingStillPlacesTheLine) {
    SlideShape& shape = test::TextShape(model, 0, 0, 20000, 5000);
    auto paragraph = test::Paragraph(u"Far", test::AddRun(formats, 24));
    // Multiplying this by a 24-point size goes far past 32 bits. A wrapped product could turn
    // negative and lift the line above the frame, so the check asks for a top below the frame's
    // 5000 twips.
    paragraph->lineSpacing = std::numeric_limits<int32_t>::max();
    shape.AddParagraph(std::move(paragraph));
    Draw();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GT(boxes[0]->bounds.top, 5000);
}

TEST_F(SlideDrawing, BreaksAndParagraphEndsAreNotDrawn) {
    SlideShape& shape = test::TextShape(model, 0, 0, 20000, 5000);
    // The vertical tab breaks the line inside the paragraph and the carriage return ends it.
    // Comparing the whole text of both boxes shows that neither character is carried into them.
    shape.AddParagraph(test::Paragraph(u"one\vtwo\r", test::AddRun(formats, 18)));
    Draw();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u) << "the line of the paragraph end alone leaves no box";
    EXPECT_EQ(boxes[0]->GetText(), WString::FromCStr("one"));
    EXPECT_EQ(boxes[1]->GetText(), WString::FromCStr("two"));
}

TEST_F(SlideDrawing, LongTextWrapsAtTheFrameWidth) {
    SlideShape& shape = test::TextShape(model, 0, 0, 2000, 8000);
    shape.AddParagraph(test::Paragraph(u"one two three four five six seven", test::AddRun(formats, 20)));
    Draw();
    const auto boxes = Boxes();
    ASSERT_GT(boxes.size(), 2u);
    WString all;
    for (PageTextBox* box : boxes) {
        EXPECT_LE(box->bounds.left + box->bounds.width, 2000 + 300) << "only a trailing space may overhang";
        all.Append(box->GetText());
    }
    // Joining the boxes has to give the text back exactly, so the space at a wrap stays at the end
    // of its line and is not dropped. That is also why the width check allows some overhang.
    EXPECT_EQ(all, WString::FromCStr("one two three four five six seven"));
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GT(boxes[i]->bounds.top, boxes[i - 1]->bounds.top);
}

TEST_F(SlideDrawing, ALongWordBreaksInsideButKeepsItsFirstCharacter) {
    // A capital W at 24 points is wider than 300 twips, so not even one character fits. Each line
    // must still take one, or the layout could not advance.
    SlideShape& shape = test::TextShape(model, 0, 0, 300, 8000);
    shape.AddParagraph(test::Paragraph(u"Wwwwwwww", test::AddRun(formats, 24)));
    Draw();
    const auto boxes = Boxes();
    ASSERT_GT(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->GetText().Length(), 1u);
}

TEST_F(SlideDrawing, BulletsAndNumbersGoBeforeTheFirstLineInAList) {
    SlideShape& shape = test::TextShape(model, 0, 0, 10000, 5000);
    const uint32_t run = test::AddRun(formats, 20);
    auto bulleted = test::Paragraph(u"apples", run);
    bulleted->bullet = std::make_unique<SlideBullet>();
    bulleted->bullet->font = WString::FromCStr("Liberation Sans");
    // The margin places the text at 600, while the mark goes to the left of it; the first-line
    // indent is left at its default.
    bulleted->leftMargin = 600;
    shape.AddParagraph(std::move(bulleted));
    auto numbered = test::Paragraph(u"pears", run);
    numbered->autoNumber = std::make_unique<SlideAutoNumber>();
    // The 3 is the number the paragraph shows, and the box text adds the period and a space from
    // the style.
    numbered->autoNumber->Set(AutoNumberStyle::ArabicPeriod, 0, 0, 0, 100, 3, false);
    numbered->leftMargin = 600;
    shape.AddParagraph(std::move(numbered));
    Draw();
    const auto boxes = Boxes();
    // Marks have boxes of their own, so the order is mark, text, mark, text.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0]->GetText(), WString::FromChar(0x2022));
    // Flag 1 sets the mark apart from body text, whose boxes carry 0.
    EXPECT_EQ(boxes[0]->GetFlag(), 1);
    EXPECT_EQ(boxes[1]->GetText(), WString::FromCStr("apples"));
    EXPECT_EQ(boxes[1]->bounds.left, 600);
    EXPECT_LT(boxes[0]->bounds.left, boxes[1]->bounds.left);
    EXPECT_EQ(boxes[2]->GetText(), WString::FromCStr("3. "));
    const uint32_t openList = uint32_t(RegionKind::OpenList), closeList = uint32_t(RegionKind::CloseList);
    EXPECT_EQ(RegionKinds(), (std::vector<uint32_t>{openList, closeList, openList, closeList}))
        << "each paragraph is a group of its own, which the reflow view keeps a paragraph";
    const auto regions = All<PageRegionObject>();
    ASSERT_TRUE(regions[0]->detail);
    EXPECT_EQ(regions[0]->detail->level, -600) << "first-line indent minus left margin";
}

TEST_F(SlideDrawing, ABulletTheFaceLacksIsDrawnAsAShape) {
    SlideShape& shape = test::TextShape(model, 0, 0, 10000, 5000);
    auto p = test::Paragraph(u"item", test::AddRun(formats, 20));
    p->bullet = std::make_unique<SlideBullet>();
    p->bullet->ch = 0x25A0;
    // A face that cannot be found cannot supply the character either, so the mark must come out as
    // a shape and not as a text box.
    p->bullet->font = WString::FromCStr("No Such Face");
    p->bullet->red = 200;
    shape.AddParagraph(std::move(p));
    Draw();
    const auto shapes = All<PageShape>();
    // The first shape is the text shape itself, the second the bullet. Its colour 200 is the red
    // value alone in the low byte.
    ASSERT_EQ(shapes.size(), 2u);
    const PageShape& bullet = *shapes[1];
    EXPECT_EQ(bullet.type, 210);
    const auto& mark = Find(bullet, K::ColorMode)->As<K::ColorMode>();
    EXPECT_EQ(mark.mode, 5);
    EXPECT_EQ(mark.color, 200);
}

TEST_F(SlideDrawing, TabsStartNewBoxesThatKeepTheRotationAndBaseline) {
    // The top of 100000 is chosen to exceed 65535, so a position squeezed through 16 bits would
    // show up as a wrong baseline. Wrapping is off to keep both parts on one line.
    SlideShape& shape = test::TextShape(model, 0, 100000, 20000, 3000, false);
    shape.rotation = 30;
    shape.text->rotation = 15;
    shape.AddParagraph(test::Paragraph(u"left\tright", test::AddRun(formats, 20)));
    Draw();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1]->GetText(), WString::FromCStr("right"));
    // The frame starts at 0 without insets, so the box position is the tab position itself, and
    // default stops lie 576 twips apart.
    EXPECT_EQ(boxes[1]->bounds.left % 576, 0) << "a default tab stop";
    EXPECT_GE(boxes[1]->bounds.left, boxes[0]->bounds.left + boxes[0]->bounds.width);
    EXPECT_EQ(boxes[1]->bounds.top, boxes[0]->bounds.top) << "no 16-bit cut";
    EXPECT_EQ(boxes[1]->rotation, boxes[0]->rotation);
    // The box adds the rotation of the shape and that of its text: 30 + 15 = 45. The box after the
    // tab has to get the same sum.
    EXPECT_EQ(boxes[0]->rotation, 45);
}

TEST_F(SlideDrawing, ABoxHoldsAtMost255Runs) {
    SlideShape& shape = test::TextShape(model, 0, 0, 200000, 3000, false);
    const uint32_t a = test::AddRun(formats, 10), b = test::AddRun(formats, 11);
    auto p = std::make_unique<SlideParagraph>();
    // Formats alternate so that no two neighbours can merge: 600 characters make 600 runs, split
    // into boxes of 255, 255 and 90.
    for (int i = 0; i < 600; ++i)
        p->cells.push_back({.format = i % 2 ? b : a, .ch = u'x'});
    p->alignment = kAlignLeft;
    shape.AddParagraph(std::move(p));
    Draw();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    size_t characters = 0;
    for (PageTextBox* box : boxes) {
        EXPECT_LE(box->GetLineCount(), 255u);
        characters += box->GetTextLength();
    }
    EXPECT_EQ(characters, 600u);
    // All runs stay on one line, so a full box has to hand its end position to the next one;
    // otherwise the text would overlap or leave a gap.
    EXPECT_EQ(boxes[1]->bounds.left, boxes[0]->bounds.left + boxes[0]->bounds.width)
        << "the next box goes on";
}

TEST_F(SlideDrawing, CentredAndRightAlignedLinesMoveRight) {
    const uint32_t run = test::AddRun(formats, 20);
    for (int32_t alignment : {kAlignLeft, kAlignCentre, kAlignRight}) {
        SlideShape& shape = test::TextShape(model, 0, 0, 10000, 2000);
        shape.AddParagraph(test::Paragraph(u"word", run, alignment));
    }
    Draw();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    // All three boxes hold the same word in the same format, so the width of the left one serves
    // for the others. The tolerance of 1 covers rounding when the free space is halved.
    const int32_t w = boxes[0]->bounds.width;
    EXPECT_EQ(boxes[0]->bounds.left, 0);
    EXPECT_NEAR(boxes[1]->bounds.left, (10000 - w) / 2, 1);
    EXPECT_NEAR(boxes[2]->bounds.left, 10000 - w, 1);
}

TEST_F(SlideDrawing, PictureFramesMoveTheirPictureIntoAPageImage) {
    SlideShape& frame = *model.AddShape(75);
    frame.picture = std::make_unique<SlidePicture>();
    frame.picture->data = {1, 2, 3, 4};
    frame.picture->kind = 0x6E0;
    frame.picture->byteSize = 4;
    SlideShape& empty = *model.AddShape(75);
    empty.picture = std::make_unique<SlidePicture>();
    Draw();
    ASSERT_EQ(page.images.size(), 2u);
    EXPECT_EQ(page.images[0]->Data().size(), 4u);
    // The bytes are moved, not copied, so drawing uses up the model's picture data.
    EXPECT_TRUE(frame.picture->data.empty());
    const auto shapes = All<PageShape>();
    const auto& picture = Find(*shapes[0], K::Picture)->As<K::Picture>();
    EXPECT_EQ(picture.index, 0);
    EXPECT_EQ(picture.imageType, 3);
    // The empty frame still gets a page image, but its record points to none. The cast compares
    // the index as 16 bits, so a signed -1 also matches.
    EXPECT_EQ(uint16_t(Find(*shapes[1], K::Picture)->As<K::Picture>().index), 0xFFFF)
        << "no data and no source";
}

// A picture that nothing decodes: it only names the part that pictures share.
class NamedSource final : public PageSource {
  public:
    // The sources are told apart by address alone; each call returns an empty result, so any bytes
    // on the page must come from the frames.
    SourcePicture draw(const PictureTarget&, uint32_t&, bool) override { return {}; }
    Vector<uint8_t> load() override { return {}; }
    void releaseCache() override {}
};

// A picture used many times is held once: the frames of one source share the page image that the
// first of them filled, whichever of them brought the bytes.
TEST_F(SlideDrawing, PictureFramesOfOneSourceShareOnePageImage) {
    static NamedSource shared, other;  // outlive the page, whose images let their caches go
    const struct {
        PageSource* source;
        size_t bytes;
    } frames[] = {{&shared, 0}, {&shared, 4}, {&other, 2}, {&shared, 4}, {&shared, 0}};
    for (const auto& f : frames) {
        SlideShape& frame = *model.AddShape(75);
        frame.picture = std::make_unique<SlidePicture>();
        frame.picture->source = f.source;
        frame.picture->data.assign(f.bytes, 7);
        frame.picture->kind = 0x6E0;
    }
    Draw();
    // The first frame creates image 0 without bytes and the second fills it; the third has another
    // source and creates image 1; the last two find image 0 again. The indexes are therefore 0, 0,
    // 1, 0, 0.
    ASSERT_EQ(page.images.size(), 2u);
    EXPECT_EQ(page.images[0]->source, &shared);
    EXPECT_EQ(page.images[0]->Data().size(), 4u) << "the first frame that had bytes gave them";
    EXPECT_EQ(page.images[1]->Data().size(), 2u);
    std::vector<int> indexes;
    for (PageShape* shape : All<PageShape>())
        indexes.push_back(Find(*shape, K::Picture)->As<K::Picture>().index);
    EXPECT_EQ(indexes, (std::vector<int>{0, 0, 1, 0, 0}));
    // The page cache keeps an image's source by the document's id for it.
    const PictureSourceRegistry& sources = builder.Document().pictureSources;
    EXPECT_EQ(sources.Find(page.images[0]->sourceId), &shared);
    EXPECT_EQ(sources.Find(page.images[1]->sourceId), &other);
    EXPECT_NE(page.images[0]->sourceId, page.images[1]->sourceId);
}

// A WMF over a window of 100 x 100 units with an Arial font 20 units high: each string is an
// ExtTextOut at (x, y) with an advance of 5 units a character.
class WordsPicture {
  public:
    // Writes the nine-word header, with words 3 and 4 left zero for Done to fill in, then the
    // records that set up the window and font. Text added later depends on these, as it is placed
    // in window units and uses the font selected here.
    WordsPicture() {
        for (uint16_t word : {1, 9, 0x0300, 0, 0, 0, 0, 0, 0})
            words_.push_back(word);
        Record(0x0103, {8});
        Record(0x020B, {0, 0});
        Record(0x020C, {100, 100});
        // The face name is packed two characters to a word, low byte first, and zero-filled to 16
        // words; with the nine words before it the font takes 25.
        Record(0x02FB, {uint16_t(-20),
                        0,
                        0,
                        0,
                        400,
                        0,
                        0,
                        0,
                        0,
                        'A' | 'r' << 8,
                        'i' | 'a' << 8,
                        'l',
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0});
        // Selects object 0, which is the font just created, as it is the first object in the file.
        Record(0x012D, {0});
    }
    // The position goes in as y before x, followed by the character count and options. "Q1" packs
    // into the single word 0x3151 and is followed by two advances of 5, so there are 7 parameters.
    // An odd length is padded with a zero byte.
    WordsPicture& Text(int16_t x, int16_t y, std::string_view text) {
        std::vector<uint16_t> params{uint16_t(y), uint16_t(x), uint16_t(text.size()), 0};
        for (size_t i = 0; i < text.size(); i += 2)
            params.push_back(
                uint16_t(uint8_t(text[i]) | (i + 1 < text.size() ? uint8_t(text[i + 1]) << 8 : 0)));
        params.insert(params.end(), text.size(), 5);
        Record(0x0A32, params);
        return *this;
    }
    Vector<uint8_t> Done() {
        // The end record has to go in before the size is written, because the size counts it. Call
        // Done once, last: another call would add a second end record.
        Record(0, {});
        words_[3] = uint16_t(words_.size()), words_[4] = uint16_t(words_.size() >> 16);  // its size in words
        Vector<uint8_t> bytes;
        for (uint16_t word : words_)
            bytes.push_back(uint8_t(word)), bytes.push_back(uint8_t(word >> 8));
        return bytes;
    }

  private:
    void Record(uint16_t function, const std::vector<uint16_t>& params) {
        // A record's size is in words and includes its own header, two words of size and one of
        // function: an empty record has size 3.
        const uint32_t size = uint32_t(3 + params.size());
        words_.insert(words_.end(), {uint16_t(size), uint16_t(size >> 16), function});
        words_.insert(words_.end(), params.begin(), params.end());
    }
    std::vector<uint16_t> words_;
};

class SlidePictureWords : public SlideDrawing {
  protected:
    // A picture frame of 2000 twips at (1440, 1440): 20 twips a unit of the picture.
    void AddPicture(Vector<uint8_t> bytes) {
        SlideShape& frame = *model.AddShape(75);
        frame.left = frame.top = 1440, frame.width = frame.height = 2000;
        frame.picture = std::make_unique<SlidePicture>();
        // Read before the move on the next line, which empties the vector.
        frame.picture->byteSize = uint32_t(bytes.size());
        frame.picture->data = std::move(bytes);
        frame.picture->kind = 0x216;
    }
    static std::u16string TextOf(const PageTextBox& box) {
        std::u16string text;
        // A box may split its text over several runs, so they are joined before comparing.
        for (const auto& line : box.runs)
            text.append(line->chars.begin(), line->chars.end());
        return text;
    }
    // The page drawn at 100 %, with or without its text boxes.
    DibPtr Render(bool withTextBoxes) {
        DibPtr dib = CreateDib(240, 240);
        FillDib(dib.get(), 0xFFFFFF, 255);
        DeviceContext dc;
        dc.SelectBitmap(dib);
        ClipStack clips;
        builder.Document().info.sourceKind = uint8_t(SourceKind::Ppt);
        PageDrawView view{.dc = &dc, .document = &builder.Document(), .zoom = 100, .clipStack = &clips};
        for (size_t i = 0; i < page.GetObjectCount(); ++i)
            if (PageObject* object = page.GetObject(i);
                object && (withTextBoxes || object->GetKind() != ObjectKind::TextBox))
                DrawPageObject(view, *object, page);
        // Clips are let go while the device context still exists, before the finished bitmap is
        // returned.
        clips.Release();
        return dib;
    }
};

TEST_F(SlidePictureWords, AMetafilesWordsFollowItsPictureAsUndrawnText) {
    // "Q1" drawn twice over itself, "Sales" a word space after it, a string outside the picture's
    // window, and "Next" on a line below.
    AddPicture(WordsPicture()
                   .Text(10, 10, "Q1")
                   .Text(10, 10, "Q1")
                   .Text(30, 10, "Sales")
                   .Text(150, 10, "Far")
                   .Text(10, 50, "Next")
                   .Done());
    Draw();
    ASSERT_TRUE(page.GetObject(0) && page.GetObject(0)->GetKind() == ObjectKind::Shape)
        << "the picture first";
    const auto boxes = Boxes();
    // "Q1" advances two times 5 units from 10 and ends at 20, leaving 10 units before "Sales",
    // which becomes one space. "Far" starts at 150, past the window's width of 100.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(TextOf(*boxes[0]), u"Q1 Sales") << "kept once, joined on its line, the far string dropped";
    EXPECT_EQ(TextOf(*boxes[1]), u"Next");
    // Unit (10, 10) is twips (1640, 1640); the box stands on its bottom edge, a 400-twip font below.
    EXPECT_EQ(boxes[0]->bounds.left, 1640);
    // The top field holds the bottom edge here: 1640 plus the font's 20 units * 20 twips gives
    // 2040.
    EXPECT_EQ(boxes[0]->bounds.top, 2040);
    EXPECT_EQ(boxes[0]->bounds.height, 400);
    EXPECT_EQ(boxes[0]->GetFlag(), 0) << "read by the page's text";
    for (const PageTextBox* box : boxes)
        for (const auto& line : box->runs)
            EXPECT_EQ(line->lineFlag, int16_t(LineDrawing::ByShape))
                << "the picture draws the words in every view";
    EXPECT_EQ(builder.Document().GetCharFormat(boxes[0]->runs[0]->formatIndex)->size, 400);
}

TEST_F(SlidePictureWords, AWordArtShapesTextIsUndrawnTextOverTheShape) {
    SlideShape& art = *model.AddShape(136);
    art.left = 600, art.top = 300, art.width = 3000, art.height = 900;
    art.wordArtText = WString::FromCStr("The\nEnd");
    SlideShape& framed = *model.AddShape(137);
    framed.wordArtText = WString::FromCStr("Told by its frame");
    // The frame has no paragraphs, yet its presence alone is enough to keep the WordArt text from
    // becoming a box.
    framed.CreateTextFrame(true);
    Draw();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "a shape with a text frame shows that text instead";
    const PageTextBox& box = *boxes[0];
    // The line break in the WordArt text becomes a space, so the words stay apart in a single box.
    EXPECT_EQ(TextOf(box), u"The End");
    EXPECT_EQ(box.bounds.left, 600);
    // The bottom edge is 300 + 900 = 1200.
    EXPECT_EQ(box.bounds.top, 1200) << "on the shape's bottom edge";
    EXPECT_EQ(box.bounds.width, 3000);
    EXPECT_EQ(box.alignment, uint8_t(TextAlignment::Justified)) << "squeezed to the shape's width";
    EXPECT_EQ(box.runs[0]->lineFlag, int16_t(LineDrawing::ByShape));
}

TEST_F(SlidePictureWords, TheWordsLeaveThePageAsThePictureDrawsIt) {
    AddPicture(WordsPicture().Text(10, 10, "Chart").Text(10, 50, "Legend").Done());
    SlideShape& art = *model.AddShape(136);
    art.left = 300, art.top = 2400, art.width = 2400, art.height = 600;
    art.wordArtText = WString::FromCStr("Fin");
    Draw();
    ASSERT_EQ(Boxes().size(), 3u);
    // Both renderings come from the same drawn page and differ only in whether its text boxes take
    // part.
    const DibPtr with = Render(true), without = Render(false);
    ASSERT_TRUE(with && without);
    int inked = 0, differing = 0;
    for (int32_t y = 0; y < with->height(); ++y)
        for (int32_t x = 0; x < with->width(); ++x) {
            // The bitmap has 16 bits per pixel, where 0xFFFF is white. Counting ink keeps the
            // comparison from passing on two blank pages.
            inked += DibRow16(*with, y)[x] != 0xFFFF;
            differing += DibRow16(*with, y)[x] != DibRow16(*without, y)[x];
        }
    EXPECT_GT(inked, 0) << "the picture draws its words";
    EXPECT_EQ(differing, 0);
}

TEST_F(SlidePictureWords, OtherPicturesAndUnreadableMetafilesGiveNoWords) {
    SlideShape& png = *model.AddShape(75);
    png.picture = std::make_unique<SlidePicture>();
    png.picture->data = {0x89, 'P', 'N', 'G'};
    png.picture->kind = 0x6E0;
    Vector<uint8_t> torn = WordsPicture().Text(10, 10, "Lost").Done();
    // The header takes 18 bytes, so 20 cuts the file inside its first record, well before any
    // text.
    torn.resize(20);
    AddPicture(std::move(torn));
    Draw();
    EXPECT_TRUE(Boxes().empty());
    // Finding no words must not cost the pictures themselves: both still get a page image.
    EXPECT_EQ(page.images.size(), 2u);
}

}  // namespace
}  // namespace kx
