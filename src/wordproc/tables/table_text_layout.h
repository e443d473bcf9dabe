// What the table pass asks of text layout: laying out the paragraphs of a cell frame, measuring
// them, aligning them vertically and moving footnotes with rows that leave a page.
//
// Text layout and the table pass call each other (a line that meets a table at the page end cuts
// it; the pass lays out the text of the cells it fits), so the pass reaches text layout through this
// interface, which page layout installs (tests install one of fixed metrics). Until one is installed
// the built-in layout keeps every line's measured height and stacks the lines again from the frame's
// text top; it aligns nothing and moves no footnotes.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;

class TableTextLayout {
  public:
    virtual ~TableTextLayout() = default;

    // Lays out the paragraphs of a text frame from its first, with no page limit (a cell's text).
    virtual void layoutFrameText(WpDocument* document, FrameNode& frame);
    // Lays out every paragraph of the frame again in place.
    virtual void layoutContent(WpDocument* document, FrameNode& frame);
    // Lays out the frame's paragraphs after whole lines, laid out at the frame's width, moved into
    // it from another frame: a line whose layout stands shifts the lines after it by its own move
    // instead of laying each out again, so that a cell cut page after page costs each line once.
    // The result is that of layoutContent.
    virtual void layoutMovedLines(WpDocument* document, FrameNode& frame);
    // Lays out the frame's parked lines when the lines before them, laid out in place, keep where
    // they are. The result is that of layoutMovedLines.
    virtual void layoutParkedLines(WpDocument* document, FrameNode& frame);
    // The height the frame's laid-out paragraphs take below its top text inset: where the last line
    // ends (lineBottom), or lower where a wrapped object anchored in its lines ends; 0 without
    // paragraphs or when the last is parked.
    virtual int32_t contentHeight(WpDocument* document, const FrameNode& frame);
    // The space below a line: its extra line space and, at the end of a logical paragraph, the
    // space after.
    virtual int32_t paragraphSpacing(WpDocument* document, const ParagraphNode& node);
    // Where a line ends below its frame's top, with the space below it.
    virtual int32_t lineBottom(WpDocument* document, const FrameNode& frame, const ParagraphNode& node);
    // Moves the frame's text to its vertical alignment, or back to its top, with the frames
    // anchored in it when asked.
    virtual void applyVerticalAlign(WpDocument* document, FrameNode& frame, bool withAnchored);
    virtual void clearVerticalAlign(WpDocument* document, FrameNode& frame, bool withAnchored);
    // Moves the cells from index on into a new line inserted after the node, which takes the node's
    // properties and its paragraph end; the new line, or null when index is not inside the node.
    virtual ParagraphNode* splitNode(WpDocument* document, ParagraphNode& node, int32_t index);
    // Moves the footnotes numbered from `number` on, with their references, off the page; true
    // when any moved.
    virtual bool moveFootnotes(WpDocument* document, WpPage* page, FrameNode* frame, int32_t number);
};

// The installed layout, or the built-in one.
TableTextLayout& TableTextLayoutInUse();
// Installs a layout (null restores the built-in one); the caller keeps it alive while installed.
void InstallTableTextLayout(TableTextLayout* layout);

}  // namespace kx
