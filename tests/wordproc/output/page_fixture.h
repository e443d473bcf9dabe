// Laid-out pages built in code for the page output's tests: frames at rectangles and paragraph nodes
// as lines with their positions, measured at a fixed advance, so that no layout runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "pageobj/model/page_object_kinds.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/page_output.h"

namespace kx::test {

// Every character advances by this much, in measuring and in the laid-out positions.
inline constexpr int32_t kAdvance = 110;
// The two add up to 280, so lines whose bottoms lie 280 apart stack with no gap, and a first line
// at bottom 280 begins at the text top.
inline constexpr int32_t kLineAbove = 220, kLineBelow = 60;

// Stands in for real font metrics, so the widths a test expects can be worked out by hand.
class FixedAdvanceLayout : public WpOutputLayout {
  public:
    // The result depends on the string length alone, not on attribute or size: "abc" measures 330
    // at the default advance. It counts bytes, so a multi-byte character counts more than once.
    int32_t measureText(const WpDocument&, const char* text, uint16_t, int32_t, uint16_t) const override {
        return static_cast<int32_t>(std::char_traits<char>::length(text)) * advance;
    }
    // A test may change this, but Line() still places its cells kAdvance apart.
    int32_t advance = kAdvance;
};

struct LineOptions {
    int32_t startX = 0;  // the first cell's x from the frame's left, as layout leaves it
    uint16_t attr = 0;
    // `ends` also decides whether Line() adds the paragraph mark cell; a test that appends cells
    // of its own turns it off and adds the mark last.
    bool starts = true, ends = true;
    int32_t para = 0;
};

class PageOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        document = std::make_unique<WpDocument>();
        output = std::make_unique<WpPageOutput>();
        output->setLayout(&layout);
    }
    // The output goes before the document it drew from; the layout it points to is a member of the
    // fixture and outlives both.
    void TearDown() override {
        output.reset();
        document.reset();
    }

    // Pages count from 1, and the missing ones up to n are added, so page(3) on a document of one
    // page appends two.
    WpPage& page(int32_t n = 1) {
        while (document->pages->count() < n)
            document->pages->append(std::make_unique<WpPage>(document->pages.get()));
        return *document->pages->at1(n);
    }

    uint16_t Attr(TextAttr attr) { return document->textAttrTable.intern(attr); }

    // The caller owns the frame until it releases it into a list. It is marked as placed because
    // no layout runs to do so.
    std::unique_ptr<FrameNode> Frame(FrameKind kind, Rect rect) {
        auto frame = std::make_unique<FrameNode>(kind);
        frame->setId(document->newFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), kind));
        frame->rect = rect;
        frame->setPlaced(true);
        return frame;
    }

    FrameNode& Body(WpPage& on, Rect rect) {
        auto frame = Frame(FrameKind::Body, rect);
        frame->page = &on;
        FrameNode& body = *frame;
        // The list takes over the frame here; the reference was bound before release() empties the
        // pointer.
        on.bodyFrames.insertOrdered(frame.release(), kAppendOrderKey);
        return body;
    }

    FrameNode& Margin(WpPage& on, FrameKind kind, Rect rect) {
        auto frame = Frame(kind, rect);
        frame->page = &on;
        FrameNode& margin = *frame;
        on.marginFrames.insertOrdered(frame.release(), kAppendOrderKey);
        return margin;
    }

    // A laid-out line of the text (and a paragraph mark when it ends its paragraph), its bottom
    // `bottom` twips below the frame's text top.
    ParagraphNode& Line(FrameNode& frame, std::u16string_view text, int32_t bottom,
                        LineOptions options = {}) {
        auto* node = new ParagraphNode;
        for (char16_t c : text)
            node->cells().append({options.attr, c});
        if (options.ends) node->cells().append({options.attr, kParagraphMarkUnit});
        // The mark gets a position too, which tells where the text ends: "ab" from startX 0 has x
        // 0 and 110, and its mark 220.
        for (int32_t i = 0; i < node->charCount(); ++i)
            node->cellX.append(static_cast<uint32_t>(options.startX + i * kAdvance));
        node->setFlag(ParaFlagNumber::CellXValid, 1);
        node->flags42 &= ~0x01;
        node->flags40 = (options.starts ? ParagraphNode::kStartsParagraph : 0) |
                        (options.ends ? ParagraphNode::kEndsParagraph : 0);
        node->lineAbove = kLineAbove;
        node->lineBelow = kLineBelow;
        node->lineBottom = bottom;
        node->paraIndex = options.para;
        frame.paragraphs()->append(node);
        return *node;
    }

    // A function that returns a value cannot use ASSERT, so after a failed render the caller still
    // gets `out` and must check its page before use.
    RenderedPage Render(int32_t n) {
        RenderedPage out;
        EXPECT_TRUE(output->renderPage(*document, n, out)) << "page " << n;
        return out;
    }

    template <class T>
    static std::vector<T*> ObjectsOf(PageObjectPage& page) {
        // The pointers are borrowed from the page, in its drawing list's order, and must not
        // outlive it.
        std::vector<T*> found;
        for (auto& object : page.objects)
            if (T* typed = ObjectAs<T>(object.get())) found.push_back(typed);
        return found;
    }

    static std::u16string TextOf(const PageTextBox& box) {
        std::u16string text;
        for (const auto& run : box.runs)
            text.append(run->chars.begin(), run->chars.end());
        return text;
    }

    FixedAdvanceLayout layout;
    std::unique_ptr<WpDocument> document;
    std::unique_ptr<WpPageOutput> output;
};

}  // namespace kx::test
