/*
 * Checks a laid-out page in two passes: the band table of its page setup, then its four body
 * frames in list order, whose edges must meet and whose line counts must balance. The frame count
 * is asserted before the frames are dereferenced, so a page with too few ends the helper early;
 * the calling test still runs on.
 */
#include "support/section_bands.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {

namespace {

// Counts paragraph nodes as lines; a frame without a paragraph list gives 0.
int32_t LinesOf(const FrameNode& frame) {
    return frame.paragraphs() ? frame.paragraphs()->count() : 0;
}

}  // namespace

void ExpectTwoColumnsBetweenOneColumnBands(const WpPage& page, int32_t columnLines, char16_t belowFirst) {
    ASSERT_EQ(page.pageSetup.bandCount(), 3);
    EXPECT_EQ(page.pageSetup.columnCounts[0], 1);
    EXPECT_EQ(page.pageSetup.columnCounts[1], 2);
    EXPECT_EQ(page.pageSetup.columnCounts[2], 1);
    ASSERT_EQ(page.bodyFrames.count(), 4);
    const FrameNode& wide = *page.bodyFrames.first();
    const FrameNode& left = *page.bodyFrames.next(&wide);
    const FrameNode& right = *page.bodyFrames.next(&left);
    const FrameNode& below = *page.bodyFrames.last();
    EXPECT_EQ(left.rect.top, wide.rect.bottom);
    EXPECT_LT(left.rect.right, right.rect.left);
    EXPECT_EQ(right.rect.top, left.rect.top);
    EXPECT_EQ(right.rect.bottom, left.rect.bottom) << "no column reaches into the band below";
    EXPECT_EQ(below.rect.top, left.rect.bottom);
    EXPECT_EQ(LinesOf(left) + LinesOf(right), columnLines);
    // Of 10 lines, 6 and 4 pass but 7 and 3 do not.
    EXPECT_LE(std::abs(LinesOf(left) - LinesOf(right)), 2) << "the two columns share the text";
    ASSERT_TRUE(below.firstParagraph() && below.firstParagraph()->charCount() > 0);
    EXPECT_EQ(below.firstParagraph()->charAt(0)->unit, belowFirst);
}

}  // namespace kx::test
