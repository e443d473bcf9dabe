// What the page output asks of layout while it turns a page into page objects: the floating frames
// of a page placed, a frame's pending text laid out, and the geometry and measures of laid-out
// lines. The output asks the engine's layout (EngineLayoutForOutput) unless it is given another;
// the base class answers from the laid-out lines as they stand, for pages built in code.
//
// A laid-out node is one line, placed as line layout leaves it: measured from its frame's rectangle
// (insets included), the line's text ends at lineBottom and starts lineAbove above it, the line
// takes lineAbove + lineBelow, and cell i starts at cellX[i] from the frame's left edge when the
// node's cell positions are valid. Those positions already stand beside the obstacles of the line:
// the paragraph's wrap indent (leftX) records how wide the obstacles at its start are, and is not
// added again.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "base/wstring.h"

namespace kx {

class FrameNode;
class ParagraphNode;
enum class FontMetric : uint8_t;
class WpDocument;
class WpPage;

class WpOutputLayout {
  public:
    virtual ~WpOutputLayout() = default;

    // Places the page's floating frames before the page is emitted.
    virtual void placePageFrames(WpDocument& /*document*/, WpPage& /*page*/) {}
    // Lays out the text of a frame that is still pending (body: a page body).
    virtual void layoutFrame(WpDocument& /*document*/, WpPage* /*page*/, FrameNode& /*frame*/,
                             bool /*body*/) {}
    // The space the node's spacing rule puts below its text; without the paragraph's space after
    // when asked.
    virtual int32_t spaceAfter(const WpDocument& document, const ParagraphNode& node,
                               bool withoutSpaceAfter) const;
    // The node's rectangle in page twips: its line across the frame's text area inside the
    // paragraph's indents; false for a node that is not shown.
    virtual bool paragraphBounds(const WpDocument& document, const FrameNode& frame,
                                 const ParagraphNode& node, Rect& out) const;
    // The largest descent or ascent (twips) of the fonts of the node's text.
    virtual int32_t fontMetric(const WpDocument& document, const ParagraphNode& node,
                               FontMetric metric) const;
    // The width in twips of 8-bit text in a face of the document's font table.
    virtual int32_t measureText(const WpDocument& document, const char* text, uint16_t face, int32_t size,
                                uint16_t style) const;
    // The text a page-number field shows on a page.
    virtual void fieldText(const WpDocument& document, int32_t page, int style, WString& out) const;
};

// The answers above from the laid-out lines alone.
WpOutputLayout& LaidOutLinesLayout();
// The answers of the engine's line and page layout.
WpOutputLayout& EngineLayoutForOutput();

// The top of a laid-out line's text, from its frame's top.
int32_t LineTop(const ParagraphNode& node);

}  // namespace kx
