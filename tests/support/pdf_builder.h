// PDFs written by code. The rectangles document has pages of 300 x 400 points, each with
// rectangles of its own colours and places and a diagonal line, so that any shift of a page on
// the screen shows.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kx::test {

// An outline item that leads to a page (1-based) with the line `top` points above the page's
// bottom at the top of the view.
struct OutlineLink {
    int page = 1;
    int top = 400;
};

// A whole PDF file of the given objects, numbered from 1 (the first is the catalog), with its
// cross-reference table and trailer; `trailer` adds entries to the trailer dictionary.
std::string AssemblePdf(const std::vector<std::string>& objects, const std::string& trailer = "");

// A PDF of one empty US Letter page, encrypted with the standard 40-bit security handler
// (revision 2) for the user password; it holds no strings or streams to encrypt.
std::string EncryptedPdf(const std::string& userPassword);

bool WriteRectanglesPdf(const std::filesystem::path& path, int pages,
                        std::span<const OutlineLink> outline = {});
// The rectangles document with a page for each width given, in points; every page 400 high.
bool WriteRectanglesPdfOfWidths(const std::filesystem::path& path, std::span<const int> widths);

// One square page `side` points wide (a page may be up to 14400), green, with a red square of
// 200 points at its bottom-right corner.
bool WriteSquarePagePdf(const std::filesystem::path& path, int side);

// One US Letter page of Helvetica text, a line for each string (no parentheses or backslashes).
bool WriteTextPdf(const std::filesystem::path& path, const std::vector<std::string>& lines);

// One US Letter page with a line for each string, its glyphs set left to right as they stand in
// the string, in a font that names each glyph by its Unicode value (Thai marks above and below
// take no width). Right-to-left text is given as the page shows it, as producers write it.
bool WriteGlyphLinesPdf(const std::filesystem::path& path, const std::vector<std::u32string>& lines);

// One US Letter page of vertical writing: a column for each string, right to left, in a
// CID-keyed font with a ToUnicode map.
bool WriteVerticalTextPdf(const std::filesystem::path& path, const std::vector<std::u32string>& columns);

}  // namespace kx::test
