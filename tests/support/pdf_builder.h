// PDFs written by code. The rectangles document has pages of 300 x 400 points, each with
// rectangles of its own colours and places and a diagonal line, so that any shift of a page on
// the screen shows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kx::test {

bool WriteRectanglesPdf(const std::filesystem::path& path, int pages);

// One US Letter page of Helvetica text, a line for each string (no parentheses or backslashes).
bool WriteTextPdf(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace kx::test
