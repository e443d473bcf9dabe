// PageModelBuilder: what readers build a page-object document with. It adds pages, objects, text
// runs and images, and interns character formats, line formats and hyperlinks so that equal ones
// are stored once. The builder owns the document until ReleaseDocument.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_kinds.h"

namespace kx {

// The arguments of a character format, by name.
struct CharFormatSpec {
    int16_t size = 0;
    uint8_t bold = 0, italic = 0, underline = 0, strikeout = 0;
    uint8_t grayMode = 0;
    std::span<const char16_t> faceName;  // taken up to its first zero unit, at most 32 units
    int32_t color = 0;
    int32_t backgroundColor = -1, shadowColor = -1;
    uint8_t emboss = 0, extraFlag = 0;
    uint16_t widthPercent = 100;
    uint8_t verticalPosition = 0;
};

class PageModelBuilder {
  public:
    PageModelBuilder() = default;
    PageModelBuilder(const PageModelBuilder&) = delete;
    PageModelBuilder& operator=(const PageModelBuilder&) = delete;

    PageObjectDocument& Document() { return document_; }

    PageObjectPage* AddPage() { return document_.AddPage(); }
    // A new object of the kind appended to the page or group; null without a container or for a
    // code outside the kind table (a group holds only shapes).
    PageObject* AddObject(PageObjectPage* page, uint32_t code);
    PageShape* AddObject(PageShapeGroup* group, uint32_t code);
    PageTextLine* AddTextLine(PageTextBox& box) { return box.AddRun(); }
    PageImage* AddPageImage(PageObjectPage& page);

    // Each answers the index of the equal record, appending one when none is equal; nothing when
    // the table is full.
    std::optional<uint16_t> FindOrAddCharFormat(const CharFormatSpec& spec);
    std::optional<uint16_t> FindOrAddLineFormat(uint16_t width, uint8_t lineStyle, uint8_t penStyle,
                                                int32_t penColor, int32_t fillColor, int16_t extra);
    std::optional<uint16_t> FindOrAddHyperlink(const WString& target, uint16_t targetLength, uint8_t linkType,
                                               int16_t linkValue);

    // Clears the document; the builder is then empty.
    void ReleaseDocument() { document_.Clear(); }

  private:
    PageObjectDocument document_;
};

}  // namespace kx
