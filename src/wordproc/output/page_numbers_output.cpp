// The page number of a page, from the document's page-number ranges.
#include <algorithm>

#include "pageobj/model/text_objects.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/face_names.h"
#include "wordproc/output/frame_text.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

constexpr size_t kMaxNumberUnits = 260;

// Whether the page takes the mirrored placement: even pages, or odd ones when facing pages start
// on the other side.
bool IsMirrorPage(const PageNumberRanges& ranges, int32_t page) {
    // Only odd-even mode with a parity other than 1 mirrors the odd pages: page 3 is then mirrored
    // and page 4 is not. In every other case page 4 is mirrored and page 3 is not.
    const bool odd = page % 2 != 0;
    return ranges.oddEvenMode && ranges.parity != 1 ? odd : !odd;
}

// Gives the left edge of a number of the given width. On a page 12240 wide with margins of 1440, a
// number 200 wide goes to 1440 at the left, 10600 at the right and 6020 in the centre, where the
// margins play no part.
int32_t NumberX(const PageNumberRange& range, const PageNumberRanges& ranges, const WpPage& page,
                int32_t width) {
    const PageSetup& setup = page.pageSetup;
    const int32_t left = setup.marginLeft, right = page.pageSize.width - setup.marginRight - width;
    const bool mirror = IsMirrorPage(ranges, page.pageNumber);
    switch (range.alignment) {
        case PageNumberRange::Centre:
            return (page.pageSize.width - width) / 2;
        case PageNumberRange::Right:
            return right;
        case PageNumberRange::OutsideOnMirror:
            return mirror ? left : right;
        case PageNumberRange::InsideOnMirror:
            return mirror ? right : left;
        default:
            return left;
    }
}

}  // namespace

// Adds nothing when there are no ranges or pages, the display number is not positive, the range is
// not shown or the formatted text is empty. Range and mirroring go by the page's own number; only
// the text uses the display number.
void EmitPageNumbers(WpPageOutput& output, WpDocument& document, PageObjectPage& target, WpPage& page) {
    if (!document.pageNumberRanges || !document.pages) return;
    const PageNumberRanges& ranges = *document.pageNumberRanges;
    const int32_t number = ranges.displayNumber(page.pageNumber, document.pages->count());
    if (number <= 0) return;
    const PageNumberRange& range = ranges.find(page.pageNumber);
    if (!(range.flags & PageNumberRange::kShown)) return;
    char text[kPageNumberTextCapacity] = {};
    const bool dashes = range.decoration == PageNumberRange::kDashes;
    if (FormatPageNumberText(range, text, sizeof text, number, dashes, dashes) == 0 || !text[0]) return;

    TextAttr attr;
    const uint16_t face = DocumentFaceIndex(document, range.faceName);
    attr.latinFace = attr.eastAsianFace = face;
    const int32_t size = range.size ? range.size : kDefaultFontSize;
    attr.size = attr.smallCapsSize = static_cast<uint16_t>(size);
    attr.color = range.color;
    attr.style = static_cast<uint16_t>(range.styleBits);
    // Measured with the same face, size and style that the run gets below, because right-aligned
    // and centred placement subtract this width.
    const int32_t width = output.layout().measureText(document, text, face, size, attr.style);

    const PageSetup& setup = page.pageSetup;
    // Below the text, the size is added so that the distance separates the text area from the
    // box's top: height 15840, margin 1440, distance 300 and size 240 give a bottom of 14940 and a
    // top of 14700. Above the text, the bottom edge itself lies the distance over the text area.
    const bool below =
        range.position == PageNumberRange::BelowText || range.position == PageNumberRange::BelowTextAlso;
    // A text box stands on its bottom edge.
    const int32_t bottom = below ? page.pageSize.height - setup.marginBottom + range.distance + size
                                 : setup.marginTop - range.distance;
    auto* box = ObjectAs<PageTextBox>(
        output.builder().AddObject(&target, static_cast<uint32_t>(ObjectKind::TextBox)));
    if (!box) return;
    box->bounds = {NumberX(range, ranges, page, width), bottom, width, size};
    PageTextLine* line = output.builder().AddTextLine(*box);
    if (!line) return;
    // Both faces of attr were set to the same index, so the Latin one serves the whole number.
    line->formatIndex = EmitCharFormat(output, document, attr, ScriptFace::Latin);
    for (size_t i = 0; text[i] && i < kMaxNumberUnits; ++i)
        line->chars.push_back(static_cast<unsigned char>(text[i]));
    line->SyncArrays();
}

}  // namespace kx
