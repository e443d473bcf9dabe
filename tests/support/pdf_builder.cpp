/*
 * Writes small PDFs by hand, as lists of object bodies whose place in the list is their object
 * number. Each writer composes its page content and dictionaries as strings, with the references
 * between objects worked out beforehand from that numbering. WritePdfObjects then has AssemblePdf
 * add the header, cross-reference table and trailer, and saves the bytes. Inserting or reordering
 * an object therefore shifts the later numbers, and the references written into the strings must
 * be changed to match.
 */
#include "support/pdf_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kx::test {

namespace {

// The page index counts from 0. Page 7 has 7 % 3 = 1, so a red background, its first rectangle at
// x 20 + 3 * 40 = 140 and y 260 - 2 * 40 = 180, and the blue bar at x 170. The remainders by 3, 4
// and 5 repeat together after 60 pages, so pages 0 and 60 look the same.
std::string PageContent(int page) {
    char content[400];
    std::snprintf(content, sizeof content,
                  "%d 0 0 rg 0 0 300 400 re f 0 0.5 %d rg %d %d 120 90 re f 0.2 0.2 0.8 rg %d 40 60 300 re f "
                  "0 0 0 RG 4 w 10 10 m 290 390 l S",
                  page % 3 == 1, page % 3 == 2, 20 + (page % 4) * 40, 260 - (page % 5) * 40,
                  200 - (page % 3) * 30);
    return content;
}

// The outline's root and its items, numbered from `first`.
void AddOutline(std::vector<std::string>& objects, std::span<const OutlineLink> outline) {
    // Taken before the root is pushed, so this is the root's own number, and item i becomes object
    // first + 1 + i. After three pages there are 8 objects: the root is 9 and the items start at
    // 10. The outline must have at least one item, or /First and /Last would refer to objects that
    // are not there.
    const auto first = static_cast<int>(objects.size()) + 1;
    const auto count = static_cast<int>(outline.size());
    const auto ref = [](int object) { return std::to_string(object) + " 0 R"; };
    objects.push_back("<< /Type /Outlines /First " + ref(first + 1) + " /Last " + ref(first + count) +
                      " /Count " + std::to_string(count) + " >>");
    for (int i = 0; i < count; ++i) {
        const OutlineLink& link = outline[size_t(i)];
        // Page objects sit at 3, 5, 7 and so on, so a link to page 2 refers to object 5. The final
        // 0 of /XYZ leaves the viewer's zoom as it is.
        std::string item = "<< /Title (Item " + std::to_string(i + 1) + ") /Parent " + ref(first) +
                           " /Dest [" + ref(3 + (link.page - 1) * 2) + " /XYZ 0 " + std::to_string(link.top) +
                           " 0]";
        // Item i is object first + 1 + i, so its neighbours are first + i and first + i + 2; the
        // two ends of the list leave out the missing link.
        if (i > 0) item += " /Prev " + ref(first + i);
        if (i + 1 < count) item += " /Next " + ref(first + i + 2);
        objects.push_back(item + " >>");
    }
}

}  // namespace

namespace {

// Writes the objects as a PDF file; object i + 1 is objects[i], the first is the catalog.
bool WritePdfObjects(const std::filesystem::path& path, const std::vector<std::string>& objects) {
    const std::string pdf = AssemblePdf(objects);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(pdf.data(), 1, pdf.size(), file) == pdf.size();
    // fclose stands first so that the file is closed even after a short write, and because
    // buffered bytes may only fail to reach the disk at that point.
    return std::fclose(file) == 0 && written;
}

// The length covers the content alone; the newline before endstream is not part of it.
std::string Stream(const std::string& content) {
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

}  // namespace

// The extra trailer text goes straight after the /Root reference, inside the dictionary. Nothing
// is checked or escaped, so each object body must already be valid PDF syntax.
std::string AssemblePdf(const std::vector<std::string>& objects, const std::string& trailer) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is noted before the object is appended, so it points at the object's number.
        // The header is 9 bytes long, which puts object 1 at offset 9.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The table has one entry more than there are objects, since object 0 is the head of the free
    // list.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits, a
        // space, the letter n, and a space with a newline as its two-byte line end. The extra byte
        // here holds the terminator.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" + trailer +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Page p, from 0, is object 3 + 2p and its content 4 + 2p. With two pages these take 3 to 6, and
// the outline root becomes object 7, the number AddOutline arrives at from the size of the list.
bool WriteRectanglesPdf(const std::filesystem::path& path, int pages, std::span<const OutlineLink> outline) {
    std::vector<std::string> objects;
    std::string kids;
    for (int page = 0; page < pages; ++page)
        kids += std::to_string(3 + page * 2) + " 0 R ";
    const std::string outlines =
        outline.empty() ? "" : " /Outlines " + std::to_string(3 + pages * 2) + " 0 R";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R" + outlines + " >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int page = 0; page < pages; ++page) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents " +
                          std::to_string(4 + page * 2) + " 0 R >>");
        objects.push_back(Stream(PageContent(page)));
    }
    if (!outline.empty()) AddOutline(objects, outline);
    return WritePdfObjects(path, objects);
}

// Uses the same numbering as WriteRectanglesPdf. The drawing stays laid out for a width of 300, so
// a narrower page cuts it off and a wider one has an unpainted strip at the right.
bool WriteRectanglesPdfOfWidths(const std::filesystem::path& path, std::span<const int> widths) {
    const int pages = static_cast<int>(widths.size());
    std::string kids;
    for (int page = 0; page < pages; ++page)
        kids += std::to_string(3 + page * 2) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>"};
    for (int page = 0; page < pages; ++page) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(widths[page]) +
                          " 400] /Contents " + std::to_string(4 + page * 2) + " 0 R >>");
        objects.push_back(Stream(PageContent(page)));
    }
    return WritePdfObjects(path, objects);
}

bool WriteSquarePagePdf(const std::filesystem::path& path, int side) {
    constexpr int kCorner = 200;
    const std::string size = std::to_string(side), square = std::to_string(kCorner);
    // The origin is the bottom-left corner, so a side of 1000 puts the red square at x 800, y 0.
    const std::string content = "0 0.5 0 rg 0 0 " + size + " " + size + " re f 1 0 0 rg " +
                                std::to_string(side - kCorner) + " 0 " + square + " " + square + " re f";
    return WritePdfObjects(
        path, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + " " + size + "] /Contents 4 0 R >>",
               Stream(content)});
}

bool WriteTextPdf(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string content = "BT /F1 12 Tf 14 TL 40 760 Td";
    for (const std::string& line : lines)
        content += " (" + line + ") Tj T*";
    content += " ET";
    return WritePdfObjects(path,
                           {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                            "/Resources << /Font << /F1 5 0 R >> >> >>",
                            Stream(content), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

namespace {

// The gaps in the ranges matter: 0xE32 and 0xE33 are vowels that take up a place of their own.
bool TakesNoWidth(char32_t unit) {
    return unit == 0xE31 || (unit >= 0xE34 && unit <= 0xE3A) || (unit >= 0xE47 && unit <= 0xE4E);
}

// The mask keeps the result at four digits even when the value is larger.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

const char* kOnePage = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
// Fixes the layout for its users: this is object 3, the content must be object 4 and the font
// object 5.
const char* kPageWithFont =
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
    "/Resources << /Font << /F1 5 0 R >> >> >>";

}  // namespace

// Glyphs get one-byte codes from 128 up in order of first use, and a repeated glyph keeps its
// code. For the line "aba", a is 128 and b is 129, so the string is written as \200\201\200. Codes
// end at 255, which leaves room for 128 different glyphs in the document.
bool WriteGlyphLinesPdf(const std::filesystem::path& path, const std::vector<std::u32string>& lines) {
    constexpr int kFirstCode = 128, kLineStep = 40;
    std::vector<char32_t> glyphs;  // glyphs[i] is code kFirstCode + i
    std::string content;
    int y = 700;
    for (const std::u32string& line : lines) {
        content += "BT /F1 20 Tf 100 " + std::to_string(y) + " Td (";
        for (const char32_t unit : line) {
            // A space keeps code 32, which the base encoding already names, and so uses up none of
            // the new codes.
            if (unit == U' ') {
                content += ' ';
                continue;
            }
            auto at = std::find(glyphs.begin(), glyphs.end(), unit);
            // insert may move the vector's storage; the iterator it returns stays valid for the
            // subtraction below.
            if (at == glyphs.end()) at = glyphs.insert(glyphs.end(), unit);
            char code[8];
            std::snprintf(code, sizeof code, "\\%03o", unsigned(kFirstCode + (at - glyphs.begin())));
            content += code;
        }
        content += ") Tj ET ";
        y -= kLineStep;
    }
    std::string names, widths;
    // /Widths is indexed from /FirstChar, so codes 32 to 127 need their 96 entries before the
    // first of the new glyphs.
    for (int code = ' '; code < kFirstCode; ++code)
        widths += "600 ";
    for (const char32_t unit : glyphs) {
        names += "/uni" + Hex4(unit) + " ";
        widths += TakesNoWidth(unit) ? "0 " : "600 ";
    }
    // With no glyphs this gives 127, which still agrees with the 96 widths.
    const std::string last = std::to_string(kFirstCode + int(glyphs.size()) - 1);
    return WritePdfObjects(
        path, {"<< /Type /Catalog /Pages 2 0 R >>", kOnePage, kPageWithFont, Stream(content),
               "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar " + last +
                   " /Widths [" + widths +
                   "] /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [" +
                   std::to_string(kFirstCode) + " " + names + "] >> >>"});
}

// Each character gets a CID of its own, even when it repeats, counted on across the columns.
// Columns "ab" and "c" give <00010002> at x 300 and <0003> at x 270, and the map leads 0001 back
// to 0061.
bool WriteVerticalTextPdf(const std::filesystem::path& path, const std::vector<std::u32string>& columns) {
    std::vector<char32_t> glyphs;  // CID i + 1 is glyphs[i]
    std::string content;
    int x = 300;
    for (const std::u32string& column : columns) {
        content += "BT /F1 20 Tf " + std::to_string(x) + " 700 Td <";
        for (const char32_t unit : column) {
            // Pushed first, so that the new size is the CID and numbering starts at 1; CID 0 is
            // kept for the missing glyph.
            glyphs.push_back(unit);
            content += Hex4(unsigned(glyphs.size()));
        }
        content += "> Tj ET ";
        x -= 30;
    }
    std::string map;
    for (size_t i = 0; i < glyphs.size(); ++i)
        map += "<" + Hex4(unsigned(i + 1)) + "> <" + Hex4(glyphs[i]) + ">\n";
    const std::string toUnicode =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Adobe-Identity-UCS def "
        "/CMapType 2 def 1 begincodespacerange <0000> <FFFF> endcodespacerange " +
        std::to_string(glyphs.size()) + " beginbfchar\n" + map +
        "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
    // The font refers to its descendant as object 6 and to the map as object 8, and the descendant
    // to its descriptor as object 7, so this order must hold.
    return WritePdfObjects(
        path,
        {"<< /Type /Catalog /Pages 2 0 R >>", kOnePage, kPageWithFont, Stream(content),
         "<< /Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /Identity-V /DescendantFonts [6 0 R] "
         "/ToUnicode 8 0 R >>",
         "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Mincho /CIDSystemInfo << /Registry (Adobe) "
         "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /DW 1000 >>",
         "<< /Type /FontDescriptor /FontName /Mincho /Flags 4 /FontBBox [0 -200 1000 800] /ItalicAngle 0 "
         "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>",
         Stream(toUnicode)});
}

}  // namespace kx::test
