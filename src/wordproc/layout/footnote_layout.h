// Footnote areas: footnote text lives in footnote-area frames of a page's margin frames, each linked
// to the body frame whose column it closes. When a line with footnote references is committed, the
// referenced text is placed in the body's own area when it fits below the line, else in the areas
// of the following columns and pages.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "wordproc/layout/page_layout_services.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;

// Places footnotes up to number `last` for a committed paragraph of a page body; `limitY` is the
// position in the frame that the area must stay below (0: the paragraph's bottom). 1 done, 0 not
// placed.
int LayoutFootnotes(WpDocument* document, FrameNode* body, ParagraphNode* paragraph, int32_t last,
                    int32_t limitY);

// A new footnote area at `rect`, linked to the body frame.
FrameNode* CreateFootnoteArea(WpDocument* document, FrameNode* body, const Rect& rect);
// One footnote line high at the bottom of the body's column, above the footer.
Rect FootnoteAreaStartRect(WpDocument* document, const FrameNode& body);
// The linked areas of the body's earlier and later sibling body frames.
FrameNode* FindFootnoteAreaBefore(const FrameNode& body);
FrameNode* FindFootnoteAreaAfter(const FrameNode& body);
// The body frame's linked area, null without one.
FrameNode* LinkedFootnoteArea(const FrameNode& body);
// Places the page's footnote areas so that they end at y, or at their body's bottom when y lies below
// it.
void AdjustFootnoteAreas(WpPage* page, int32_t y);

// Gives the notes of the footnote references from cell `startIndex` of `from` through `to` (the end
// of the flow when null) the numbers they show, one after another from startNumber (0: the number
// the first one shows now). References, marks and note text keep their note's id.
void RenumberFootnoteReferences(WpDocument* document, ParagraphNode* from, ParagraphNode* to,
                                int32_t startIndex, int32_t startNumber);
// The first paragraph of the footnote (kind 1) or endnote (kind 4) whose id is n; null for other kinds.
ParagraphNode* FindFootnoteParagraph(WpDocument* document, int kind, int32_t n);

// FirstFootnoteNumberFrom, FirstFootnoteNumberInFrames, MoveFootnoteForward, MoveFootnotesToNextPage,
// ReleaseFootnotes and PlaceLineFootnotes are declared with the services that line layout calls.

// Footnote n and the ones after it on to the area of the next column, or of the next page. True
// when they moved.
bool MoveFootnoteToNextColumn(WpDocument* document, WpPage* page, FrameNode* frame, int32_t n);
bool MoveFootnoteToNextPage(WpDocument* document, WpPage* page, FrameNode* frame, int32_t n);

}  // namespace kx
