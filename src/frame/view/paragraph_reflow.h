// A paragraph of the reflow view: the objects between a paragraph's opening and closing region
// marks laid out as one paragraph the width of the screen. The paragraph's text boxes hand their
// runs to one paragraph box, appended to the page, whose text is broken into lines with the
// paragraph's indents, alignment and line spacing; the other objects of the paragraph go with the
// line they stand in; the paragraph box is then split into one row box a line.
#pragma once

#include <cstdint>

#include "pageobj/model/page_object.h"

namespace kx {

class ViewerDocument;
class PageObjectPage;
class ReflowMeasure;
struct RegionListDetail;

// The paragraph's format, as the opening mark holds it (twips, but the line spacing of the
// percent mode).
struct ParagraphFormat {
    enum class Spacing : uint8_t { AtLeast = 0, Percent = 1, Exactly = 2 };
    int32_t firstIndent = 0;  // negative: hanging
    int32_t leftIndent = 144, rightIndent = 144;
    uint8_t alignment = 0;  // 0 left, 1 right, 2 centred, 3 justified
    int32_t lineSpacing = 120, spaceBefore = 0, spaceAfter = 0;
    Spacing spacingMode = Spacing::Percent;

    static ParagraphFormat From(const RegionListDetail* detail);
};

struct ParagraphGroup {
    ParagraphFormat format;
    size_t first = 0, last = 0;  // the objects between the marks, inclusive
    int32_t largestSize = 0;     // twips, of the group's character formats
    bool rightToLeft = false;
};

// Lays the group out below `y` (twips) and returns the y below it.
int32_t ReflowParagraphGroup(ViewerDocument& doc, PageObjectPage& page, ReflowMeasure& measure,
                             const ParagraphGroup& group, int32_t y);

}  // namespace kx
