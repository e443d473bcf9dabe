// Page borders: each side of a section's w:pgBorders that draws becomes a line frame on the pages of the
// border list, which every body page of the section shows behind its own frames.
#include <algorithm>
#include <cstdint>

#include "base/units.h"
#include "docx/build/docx_document_builder.h"
#include "docx/parts/docx_colors.h"
#include "docx/parts/docx_section.h"
#include "docx/parts/docx_value_codes.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

// The lines lie this far inside the page's edges, in twips.
constexpr int32_t kPageBorderInset = 500;
// The state of an outline that draws.
constexpr int32_t kDrawnLine = 0;

bool DrawsBorder(const DocxBorder* border) {
    if (!border) return false;
    const std::string_view style = border->style;
    return style != "nil" && style != "none";
}

// The two ends of a side's line, in page twips: each runs past the corners by the border's size.
void BorderLineEnds(DocxPageSide side, int32_t width, int32_t height, int32_t size, Point& from, Point& to) {
    const int32_t near = kPageBorderInset, farX = width - kPageBorderInset, farY = height - kPageBorderInset;
    switch (side) {
        case DocxPageSide::Left:
            from = {near, near - size}, to = {near, farY + size};
            break;
        case DocxPageSide::Right:
            from = {farX, near - size}, to = {farX, farY + size};
            break;
        case DocxPageSide::Top:
            from = {near - size, near}, to = {farX + size, near};
            break;
        default:
            from = {near - size, farY}, to = {farX + size, farY};
            break;
    }
}

}  // namespace

void DocxDocumentBuilder::buildPageBorders(WpPage& page, const DocxSection& section) {
    for (const DocxPageSide side :
         {DocxPageSide::Top, DocxPageSide::Left, DocxPageSide::Bottom, DocxPageSide::Right}) {
        const DocxBorder* border = section.pageBorder(side);
        if (!DrawsBorder(border)) continue;
        Point from, to;
        BorderLineEnds(side, page.pageSize.width, page.pageSize.height, border->size, from, to);
        const Rect rect{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                        std::max(from.y, to.y)};
        FrameNode* frame = docxCreateShape(uint8_t(FrameKind::Line), rect, false);
        document_.pageFrames.insertOrdered(frame, kAppendOrderKey);
        frame->page = &page;
        frame->pageNumber = page.pageNumber;
        frame->setContent(FrameNode::createContent(frame, FrameKind::Line));
        auto* line = static_cast<LineObject*>(frame->drawing());
        if (!line) continue;
        line->start = {0, 0};
        line->end = {rect.right - rect.left, rect.bottom - rect.top};
        int32_t dash = 1, compound = 1;
        DocxValueCodes::borderStyleCodes(border->style, dash, compound);
        line->line().dash = static_cast<uint8_t>(dash);
        line->line().compound = static_cast<uint8_t>(compound);
        line->line().color = static_cast<int32_t>(ParseWordColor(border->color));
        line->line().width = MulDivRound(border->size, 20, 8);
        line->line().lineState = kDrawnLine;
    }
}

}  // namespace kx
