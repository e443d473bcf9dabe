// Line layout over a document built in code, measured by a fixed-advance measurer: every character is
// 100 twips wide, East Asian characters 200, breaks and tabs 0 and Thai marks above or below their
// base 50, so that where a line breaks can be worked out by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_status.h"
#include "wordproc/layout/paragraph_layout.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {

inline constexpr int32_t kCharWidth = 100;
inline constexpr int32_t kWideCharWidth = 200;
inline constexpr int32_t kThaiMarkWidth = 50;

class FixedAdvanceMeasurer final : public CharMeasurer {
  public:
    int32_t advance(const WpDocument*, uint16_t, const TextAttr&, char16_t ch, const CharArray*, int32_t,
                    const ParagraphNode*) const override {
        if (ch == 9 || ch == 10 || ch == 11 || ch == 0) return 0;
        if (ch == 0x0E31 || (ch >= 0x0E34 && ch <= 0x0E3A) || (ch >= 0x0E47 && ch <= 0x0E4E))
            return kThaiMarkWidth;
        if (ch >= 0x1100) return kWideCharWidth;
        return kCharWidth;
    }
};

class LineLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { document = std::make_unique<WpDocument>(); }
    void TearDown() override { document.reset(); }

    WpPage& page() { return *document->pages->at1(1); }

    // A body frame (or a frame of another kind) of the given width on page 1.
    FrameNode& Frame(int32_t width, int32_t height = 100000, FrameKind kind = FrameKind::Body,
                     int32_t left = 0) {
        auto frame = std::make_unique<FrameNode>(kind);
        frame->setId(document->newFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), kind));
        frame->rect = {left, 0, left + width, height};
        frame->page = &page();
        FrameNode& f = *frame;
        page().bodyFrames.insertOrdered(frame.release(), kAppendOrderKey);
        return f;
    }

    // One node holding the text as plain cells, appended to the frame, with paragraph properties.
    ParagraphNode& Paragraph(FrameNode& frame, std::u16string_view text,
                             const ParaProps& props = ParaProps()) {
        auto node = std::make_unique<ParagraphNode>();
        for (char16_t unit : text)
            node->cells().append({0, unit});
        node->paraIndex = document->paraPropsPool.intern(props);
        ParagraphNode& p = *node;
        frame.paragraphs()->append(node.release());
        return p;
    }

    // Lays the flow out from the frame's first node, the way the page driver steps through it.
    void LayOut(FrameNode& frame) {
        for (ParagraphNode* node = frame.paragraphs()->first(); node;) {
            LineLayoutState state(&measurer);
            const LineStatus status = LayoutParagraph(state, document.get(), node, {});
            if (status == LineStatus::Failed) break;
            node = node->nextInFlow();
        }
    }

    // The text of every line of the flow that starts in the frame, as UTF-8 for readable failures.
    static std::vector<std::string> Lines(const FrameNode& frame) {
        std::vector<std::string> lines;
        for (const ParagraphNode* node = frame.paragraphs()->first(); node; node = node->nextInFlow())
            lines.push_back(Utf8(*node));
        return lines;
    }

    static std::string Utf8(const ParagraphNode& node) {
        std::string out;
        for (int32_t i = 0; i < node.charCount(); ++i) {
            const char16_t c = node.charAt(i)->unit;
            if (c == 10) {
                out += "|";
            } else if (c == 9) {
                out += ">";
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }

    // The units of the whole flow from the frame's first node, in order.
    static std::u16string FlowText(const FrameNode& frame) {
        std::u16string text;
        for (const ParagraphNode* node = frame.paragraphs()->first(); node; node = node->nextInFlow())
            for (int32_t i = 0; i < node->charCount(); ++i)
                text += node->charAt(i)->unit;
        return text;
    }

    // The x of each cell of a node as layout left it.
    static std::vector<int32_t> CellX(const ParagraphNode& node) {
        std::vector<int32_t> x;
        for (int32_t i = 0; i < node.charCount(); ++i)
            x.push_back(static_cast<int32_t>(node.cellX.at(i)));
        return x;
    }

    FixedAdvanceMeasurer measurer;
    std::unique_ptr<WpDocument> document;
};

}  // namespace kx::test
