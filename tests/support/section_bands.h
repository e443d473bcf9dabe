// What a Word page that runs one column, then a continuous section of two columns, then one column
// again must show once it is laid out.
#pragma once

#include <cstdint>

namespace kx {
class WpPage;
}

namespace kx::test {

// The page holds three bands: the first paragraph's, two columns side by side that end together and
// share `columnLines` lines of text evenly, and a last one that starts where they end and whose first
// character is `belowFirst`.
void ExpectTwoColumnsBetweenOneColumnBands(const WpPage& page, int32_t columnLines, char16_t belowFirst);

}  // namespace kx::test
