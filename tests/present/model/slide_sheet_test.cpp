// A slide built in code, converted and drawn, so that the converted page can be looked at.
#include <gtest/gtest.h>

#include "../../graphics/sheet_writer.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/text/font_test_support.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/page_model_builder.h"
#include "present/model/group_transform.h"
#include "present/model/slide_builders.h"
#include "present/model/slide_drawing.h"

namespace kx {
namespace {

constexpr int32_t kTwipsPerPixel = 15;  // 96 dpi at 100 %

using SlideSheet = test::FontEngineTest;

TEST_F(SlideSheet, ASlideDrawsItsBackgroundShapesAndText) {
    SlideRunFormatTable formats;
    SlideModel model;
    model.runFormats = &formats;
    model.width = 9600, model.height = 7200;
    auto background = std::make_unique<SlideFillProps>();
    background->kind = SlideFillKind::Solid;
    background->color = {230, 240, 255};
    model.SetBackground(std::move(background));

    SlideShape& title = test::TextShape(model, 600, 300, 8400, 1200);
    title.AddParagraph(
        test::Paragraph(u"A converted slide", test::AddRun(formats, 36, {0, 0, 128}), kAlignCentre));

    SlideShape& body = test::TextShape(model, 600, 1800, 5000, 4500);
    body.SetFillProperty(0x181, 0xFFFFFF);
    SlideShape::SetLineProperty(body.line, 0x1CE, 0);
    SlideShape::SetLineProperty(body.line, 0x1CD, 0);
    const uint32_t run = test::AddRun(formats, 20);
    for (const char16_t* text :
         {u"Bullets go before the first line", u"A second point that is long enough to wrap"}) {
        auto p = test::Paragraph(text, run);
        p->bullet = std::make_unique<SlideBullet>();
        p->bullet->font = WString::FromCStr("Liberation Sans");
        p->leftMargin = 400;
        body.AddParagraph(std::move(p));
    }

    QbGroup& group = *model.AddGroup(false);
    group.left = 6000, group.top = 1800, group.width = 3000, group.height = 3000;
    for (int i = 0; i < 2; ++i) {
        SlideShape& m = *model.AddShape(1);
        m.flags |= kShapeFlagMember;
        m.left = i * 100, m.top = i * 100, m.width = 100, m.height = 100;
        m.SetFillProperty(0x181, i ? 0x00A000 : 0xC04000);
        group.AddMember(&m);
    }
    FinishGroup(group);

    PageModelBuilder builder;
    PageObjectPage page;
    page.header.width = model.width, page.header.height = model.height;
    DrawSlide(model, builder, page, kDrawSlideShapes);

    DibPtr dib = CreateDib(model.width / kTwipsPerPixel, model.height / kTwipsPerPixel);
    DeviceContext dc;
    dc.SelectBitmap(dib);
    ClipStack clips;
    builder.Document().info.sourceKind = uint8_t(SourceKind::Ppt);
    PageDrawView view{.dc = &dc, .document = &builder.Document(), .zoom = 100, .clipStack = &clips};
    for (size_t i = 0; i < page.GetObjectCount(); ++i)
        if (PageObject* object = page.GetObject(i)) DrawPageObject(view, *object, page);
    clips.Release();
    // The background fills the page; the group's second member, a green square, covers the
    // centre of the group's bottom-right quarter.
    EXPECT_EQ(DibRow16(*dib, 5)[5], 0xE79F) << "background";
    const int cx = (6000 + 2250) / kTwipsPerPixel, cy = (1800 + 2250) / kTwipsPerPixel;
    EXPECT_EQ(DibRow16(*dib, cy)[cx], 0x0500) << "green member";
    EXPECT_TRUE(test::WriteSheet(*dib, "slide"));
}

}  // namespace
}  // namespace kx
