// Builds page containers for tests: a page-object document filled by code and written as a .qdx
// file, which the engine then opens like any document.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "pageobj/model/page_model_builder.h"

namespace kx::test {

class QdxBuilder {
  public:
    explicit QdxBuilder(SourceKind source = SourceKind::Pptx);

    PageObjectDocument& Document() { return builder_.Document(); }

    PageObjectPage& AddPage(int32_t widthTwips, int32_t heightTwips);
    // One text box of one run in the face and size (twips).
    PageTextBox& AddText(PageObjectPage& page, ObjectBounds bounds, std::u16string_view text,
                         std::u16string_view face = u"Arial", int16_t size = 240, int32_t color = 0);
    PagePrimitive& AddPrimitive(PageObjectPage& page, ObjectBounds bounds, PrimitiveType type,
                                int32_t penColor, int32_t fillColor, uint16_t penWidth = 20);
    PageShape& AddShape(PageObjectPage& page, ObjectBounds bounds, uint16_t shapeType, int32_t fillColor);
    // A picture of the image file's bytes, appended to the page's images.
    PagePicture& AddPicture(PageObjectPage& page, ObjectBounds bounds, std::span<const uint8_t> imageFile);

    // Writes the container; false when it cannot be written.
    bool Write(const std::filesystem::path& path);

  private:
    PageModelBuilder builder_;
};

// Reads a whole container back: tables, master pages and every page in id order. Null when the
// file cannot be opened or holds no document record.
std::unique_ptr<PageObjectDocument> ReadQdxDocument(const std::filesystem::path& path);

// A document whose first page holds every kind of object, every table entry kind and every shape
// property kind, with values that differ from the defaults.
void FillEveryKind(PageObjectDocument& document);

}  // namespace kx::test
