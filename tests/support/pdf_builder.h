// A PDF written by code: pages of 300 x 400 points, each with rectangles of its own colours
// and places and a diagonal line, so that any shift of a page on the screen shows.
#pragma once

#include <filesystem>

namespace kx::test {

bool WriteRectanglesPdf(const std::filesystem::path& path, int pages);

}  // namespace kx::test
