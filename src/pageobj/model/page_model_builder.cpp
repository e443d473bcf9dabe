/*
 * Gives readers one place to add objects, shapes and images to a page and to obtain the indexes of
 * shared formats and hyperlinks. Added items belong to the page or group, and callers get a plain
 * pointer to fill in. Formats and links are packed into records and passed to the document, whose
 * optional index is returned unchanged.
 */
#include "pageobj/model/page_model_builder.h"

#include <algorithm>

namespace kx {

PageObject* PageModelBuilder::AddObject(PageObjectPage* page, uint32_t code) {
    if (!page) return nullptr;
    return page->Append(PageObjectFactory(code));
}

// A group takes shapes only; any other code, or a null group, adds nothing and gives null.
PageShape* PageModelBuilder::AddObject(PageShapeGroup* group, uint32_t code) {
    if (!group || code != uint32_t(ObjectKind::Shape)) return nullptr;
    group->children.push_back(std::make_unique<PageShape>());
    // Stays valid as more children are added, since the vector moves the owning pointers and not
    // the shapes.
    return group->children.back().get();
}

PageImage* PageModelBuilder::AddPageImage(PageObjectPage& page) {
    page.images.push_back(std::make_unique<PageImage>());
    return page.images.back().get();
}

std::optional<uint16_t> PageModelBuilder::FindOrAddCharFormat(const CharFormatSpec& spec) {
    CharFormatRecord record;
    // The name is cut at the record's fixed capacity and ends at its first zero unit, so whatever
    // follows that zero in the spec never reaches the record that the document looks up.
    const size_t units = std::min(spec.faceName.size(), kFaceNameUnits);
    for (size_t i = 0; i < units && spec.faceName[i] != 0; ++i)
        record.faceName[i] = spec.faceName[i];
    record.size = spec.size;
    record.bold = spec.bold;
    record.italic = spec.italic;
    record.underline = spec.underline;
    record.strikeout = spec.strikeout;
    record.grayMode = spec.grayMode;
    record.color = spec.color;
    record.backgroundColor = spec.backgroundColor;
    record.shadowColor = spec.shadowColor;
    record.emboss = spec.emboss;
    record.extraFlag = spec.extraFlag;
    record.widthPercent = spec.widthPercent;
    record.verticalPosition = spec.verticalPosition;
    return document_.FindOrAddCharFormat(record);
}

std::optional<uint16_t> PageModelBuilder::FindOrAddLineFormat(uint16_t width, uint8_t lineStyle,
                                                              uint8_t penStyle, int32_t penColor,
                                                              int32_t fillColor, int16_t extra) {
    return document_.FindOrAddLineFormat({.width = width,
                                          .lineStyle = lineStyle,
                                          .penColor = penColor,
                                          .fillColor = fillColor,
                                          .extra = extra,
                                          .penStyle = penStyle});
}

std::optional<uint16_t> PageModelBuilder::FindOrAddHyperlink(const WString& target, uint16_t targetLength,
                                                             uint8_t linkType, int16_t linkValue) {
    return document_.FindOrAddHyperlink(
        {.target = target, .targetLength = targetLength, .linkType = linkType, .linkValue = linkValue});
}

}  // namespace kx
