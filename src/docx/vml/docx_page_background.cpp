/*
 * Reads a document's page background and builds a frame from it for one page at a time. During
 * parsing, DocxBackground passes the content of a v:background on to a DocxVmlBackground, which
 * keeps the v:fill. BuildPageBackground later only reads these records, so one background can
 * serve many pages, each with a frame and shape of its own.
 */
#include "docx/vml/docx_page_background.h"

#include "docx/frames/docx_build_context.h"
#include "docx/frames/docx_drawing_frames.h"
#include "docx/parts/docx_colors.h"
#include "docx/vml/vml_properties.h"
#include "docx/vml/vml_records.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

constexpr uint8_t kBackgroundFrame = 0x01;  // flags0
constexpr uint8_t kPictureFill = 0x80;      // flags1

OpcString Text(const char* value) {
    return OpcString(value ? value : "");
}

// Without a v:fill this is false, so a background that has only a fill colour takes the text box
// path.
bool IsPictureFill(const VmlFillRecord* fill) {
    return fill && (fill->type == "frame" || fill->type == "tile");
}

}  // namespace

DocxVmlBackground::DocxVmlBackground() = default;
DocxVmlBackground::~DocxVmlBackground() = default;

void DocxVmlBackground::readAttributes(const SaxElementRecord& record) {
    if (const char* color = record.attribute("fillcolor")) fillColor = OpcString(color);
    // An absent attribute keeps the default of true.
    if (const char* value = record.attribute("filled")) filled = std::string_view(value) != "f";
}

int DocxVmlBackground::start(SaxElementRecord& record) {
    if (record.state == kDocxVmlBackgroundState && record.name() == "v:fill") {
        fill = std::make_unique<VmlFillRecord>();
        fill->parse(record);
    }
    // Reached after a v:fill as well, so nothing nested in it is read.
    record.skipContent();
    return 1;
}

DocxBackground::DocxBackground() = default;
DocxBackground::~DocxBackground() = default;

void DocxBackground::readAttributes(const SaxElementRecord& record) {
    color = Text(record.attribute("w:color"));
    themeColor = Text(record.attribute("w:themeColor"));
    themeTint = Text(record.attribute("w:themeTint"));
    themeShade = Text(record.attribute("w:themeShade"));
}

int DocxBackground::start(SaxElementRecord& record) {
    if (record.state == kDocxBackgroundState && record.name() == "v:background") {
        startVmlBackground(record);
        return 1;
    }
    record.skipContent();
    return 1;
}

void DocxBackground::startVmlBackground(SaxElementRecord& record) {
    vmlBackground = std::make_unique<DocxVmlBackground>();
    vmlBackground->readAttributes(record);
    // The handler is passed as a raw pointer and vmlBackground stays its owner, so it must live
    // until the element's content has been read. The new state is what lets the handler recognise
    // its v:fill.
    record.install(vmlBackground.get());
    record.state = kDocxVmlBackgroundState;
}

FrameNode* BuildPageBackground(DocxBuildContext& builder, const DocxBackground* background, WpPage& page) {
    // A non-null vml also proves that background is not null, which the uses of its partName below
    // rely on.
    const DocxVmlBackground* vml = background ? background->vmlBackground.get() : nullptr;
    if (!vml) return nullptr;
    const Rect rect{0, 0, page.pageSize.width, page.pageSize.height};
    const VmlFillRecord* fill = vml->fill.get();
    DocxDrawingFrames frames(builder);
    FrameNode* frame = nullptr;
    if (IsPictureFill(fill)) {
        // The flag is up only during this one call and is cleared before the result is tested, so
        // a failed picture does not leave it set for later frames.
        builder.drawingState().pictureFillFrame = true;
        frame = frames.createPictureFrame(
            {.rect = rect, .partName = background->partName, .relationshipId = fill->relationshipId});
        builder.drawingState().pictureFillFrame = false;
        if (frame) {
            frame->flags1 |= kPictureFill;
            frame->asPictureFrame()->pageBackground = true;
        }
    } else {
        frame = builder.docxCreateShape(uint8_t(FrameKind::TextBox), rect, false);
    }
    if (!frame) return nullptr;
    std::unique_ptr<ShapeBase> shape = ShapeFactory(1, rect, 0, 0);
    // If no shape can be made, the frame is still marked and added to the page, only without a
    // fill.
    if (shape) {
        if (vml->filled)
            shape->fill().setColor(vml->fillColor.empty() ? 0xFFFFFF : ParseWordColor(vml->fillColor));
        else
            shape->fill().kind = int32_t(WpFillKind::None);
        shape->line().compound = 0;
        shape->line().color = -1;
        shape->line().lineState = kLineOff;
        // Comes after the plain colour, so the v:fill works on a shape that already has its base
        // fill, and before setShape, which takes the shape and leaves this pointer empty.
        if (fill)
            ApplyVmlFill(*shape, frame, *fill, nullptr,
                         {.package = &builder.package(), .partName = background->partName});
        frame->setShape(std::move(shape));
    }
    frame->flags0 |= kBackgroundFrame;
    frame->page = &page;
    frame->pageNumber = page.pageNumber;
    builder.document().pageFrames.insertOrdered(frame, frame->orderKey);
    return frame;
}

}  // namespace kx
