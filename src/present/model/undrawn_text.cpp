/*
 * Copies a master page's text box, with its direction runs and text lines, into a slide's page,
 * marking each line as the master's words so that the view lays it out without drawing it.
 */
#include "present/model/undrawn_text.h"

#include <memory>

#include "pageobj/model/page_model_builder.h"
#include "pageobj/model/text_objects.h"

namespace kx {

void AddUndrawnCopy(PageModelBuilder& builder, PageObjectPage& page, const PageTextBox& box) {
    if (box.GetFlag() != 0 || box.linkKind != ReflowLink::Ordinary || box.GetTextLength() == 0) return;
    auto* copy = ObjectAs<PageTextBox>(builder.AddObject(&page, uint32_t(ObjectKind::TextBox)));
    if (!copy) return;
    copy->bounds = box.bounds;
    copy->alignment = box.alignment;
    copy->layoutFlag = box.layoutFlag;
    copy->rightToLeft = box.rightToLeft;
    copy->lineScale = box.lineScale;
    copy->rotation = box.rotation;
    copy->SetRotationCenter(box.rotationCenterX, box.rotationCenterY);
    copy->textDirection = box.textDirection;
    copy->layout = box.layout;
    for (const auto& run : box.directionRuns)
        if (run) copy->AddListEntry(std::make_unique<DirectionRun>(*run));
    for (const auto& run : box.runs) {
        if (!run) continue;
        // The box is already on the page at this point, so a line that can't be added ends the
        // copy early and leaves the box with the lines it has so far.
        PageTextLine* line = builder.AddTextLine(*copy);
        if (!line) return;
        line->formatIndex = run->formatIndex;
        line->hyperlink = run->hyperlink;
        line->attribute = run->attribute;
        line->chars = run->chars;
        line->lineFlag = kMasterWordsLine;
        line->SyncArrays();
    }
}

}  // namespace kx
