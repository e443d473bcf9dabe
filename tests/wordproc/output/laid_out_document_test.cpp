// A document laid out by the engine's own line and page layout, then turned into page objects: every
// character of the text comes out once and in order, and no two boxes of a page overlap.
#include <gtest/gtest.h>

#include "../layout/page_fixture.h"
#include "pageobj/model/page_object_kinds.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

using LaidOutDocument = test::PageLayoutTest;

TEST_F(LaidOutDocument, EveryCharacterComesOutOnceInOrderAndNoBoxesOverlap) {
    FrameNode& body = firstBody(2);
    addText(body, 80, 14);
    for (int32_t n = 1; !IsLayoutFinished(*document) && n < 100; ++n)
        LayoutDocumentPage(document.get(), n);
    ASSERT_GE(pageCount(), 2);
    std::u16string expected;
    for (char16_t c : flowText())
        if (c != u'\n') expected += c;

    WpPageOutput output;
    std::u16string emitted;
    for (int32_t n = 1; n <= pageCount(); ++n) {
        RenderedPage rendered;
        ASSERT_TRUE(output.renderPage(*document, n, rendered));
        std::vector<Rect> boxes;
        for (const auto& object : rendered.page->objects) {
            const auto* box = ObjectAs<PageTextBox>(object.get());
            if (!box) continue;
            boxes.push_back({box->bounds.left, box->bounds.top - box->bounds.height,
                             box->bounds.left + box->bounds.width, box->bounds.top});
            for (const auto& run : box->runs)
                for (char16_t c : run->chars)
                    if (c != u'\u00A0') emitted += c;
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Rect& a = boxes[i];
                const Rect& b = boxes[j];
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    << "page " << n << ": boxes " << i << " and " << j;
            }
    }
    EXPECT_EQ(emitted, expected);
}

}  // namespace
}  // namespace kx
