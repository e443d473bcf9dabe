/*
 * Paints the given shapes in list order onto one white 16-bit bitmap, then reads back the pixel at
 * the centre of each box and writes the bitmap out as a sheet. Reading starts after the last shape
 * is drawn, so a covered shape reports the colour lying over it. The result has one entry for each
 * input shape, in input order, even where no geometry could be made for its type.
 */
#include "ooxml/diagram_sheet.h"

#include "../graphics/sheet_writer.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "shapes/preset_shape_geometry.h"
#include "shapes/shape_drawing.h"

namespace kx::test {

namespace {
constexpr int32_t kTwipsPerPixel = 15;

uint32_t Rgb565ToColorRef(uint16_t p) {
    const uint32_t r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
    return r | g << 8 | b << 16;
}
}  // namespace

std::vector<uint32_t> DrawDiagramSheet(const std::vector<SheetShape>& shapes, int32_t width, int32_t height,
                                       const std::string& name) {
    // The extra pixel keeps a point on the far edge inside: 1500 twips give 101 columns, so x =
    // 100 is valid.
    DibPtr dib = CreateDib(width / kTwipsPerPixel + 1, height / kTwipsPerPixel + 1);
    FillDib(dib.get(), 0xFFFFFF);
    DeviceContext dc;
    dc.SelectBitmap(dib);
    for (const SheetShape& s : shapes) {
        auto g = CreateShapeGeometry(s.type);
        if (!g) continue;
        // The drawer takes a turned shape's frame as it stands once turned, as OfficeArt records it.
        const int32_t turn = ((s.rotation % 180) + 180) % 180;
        // From 45 up to, but not including, 135 degrees the sides swap about the same centre: 300
        // by 100 at 0,0 becomes 100 by 300 at 100,-100.
        if (turn >= 45 && turn < 135)
            g->SetFrame(s.x + (s.cx - s.cy) / 2, s.y + (s.cy - s.cx) / 2, s.cy, s.cx);
        else
            g->SetFrame(s.x, s.y, s.cx, s.cy);
        g->SetProperty(prop::Fill{s.fill == kNoSheetColor ? FillKind::None : FillKind::Solid});
        if (s.fill != kNoSheetColor) g->SetProperty(prop::FillColor{s.fill});
        g->SetProperty(prop::LineDash{uint8_t(s.line == kNoSheetColor ? 0 : 1)});
        g->SetProperty(prop::LineCompound{1});
        g->SetProperty(prop::LineColor{s.line == kNoSheetColor ? 0 : s.line});
        g->SetProperty(prop::LineWidth{15});
        if (s.rotation) g->SetProperty(prop::Rotation{uint16_t(s.rotation)});
        g->Build();
        DrawShapeGeometry(*g, {.dc = &dc}, {}, {.box = g->GetBounds()});
    }
    std::vector<uint32_t> centres;
    for (const SheetShape& s : shapes) {
        const int32_t x = (s.x + s.cx / 2) / kTwipsPerPixel, y = (s.y + s.cy / 2) / kTwipsPerPixel;
        const bool inside = x >= 0 && y >= 0 && x < dib->width() && y < dib->height();
        centres.push_back(inside ? Rgb565ToColorRef(DibRow16(*dib, y)[x]) : kNoSheetColor);
    }
    WriteSheet(*dib, name);
    return centres;
}

}  // namespace kx::test
