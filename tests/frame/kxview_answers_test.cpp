// kxview as a user meets it: each wrong input gets its own words and exit status, each good one
// exits 0 with exactly the pages it asked for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "image/picture_fixtures.h"
#include "long_docx.h"
#include "ooxml/zip_builder.h"
#include "present/pptx/deck_builder.h"
#include "support/compound_file_builder.h"
#include "support/pdf_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

// A heap in which the long document opens and its layout stops for want of memory before the end,
// and the next, in which it is drawn, counted and read whole.
const std::string kStoppingHeap = "3";
const std::string kWholeHeap = "4";

struct Ran {
    int status;
    std::string out;  // stdout and stderr
};

Ran RunKxview(const std::string& arguments, const std::string& environment = "") {
    FILE* pipe = popen((environment + " " + KX_KXVIEW_PATH + " " + arguments + " 2>&1").c_str(), "r");
    Ran ran{-1, ""};
    if (!pipe) return ran;
    char chunk[256];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
        ran.out.append(chunk, n);
    const int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// A PDF of `pages` pages, each with one line of text.
std::string PagesPdf(int pages) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
    std::string kids;
    for (int page = 1; page <= pages; ++page) {
        const std::string content = "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(page) + ") Tj ET";
        const size_t object = objects.size() + 1;
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents " +
            std::to_string(object + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "\nendstream");
        kids += std::to_string(object) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    return test::AssemblePdf(objects);
}

// A one-pixel grey TIFF whose strip is said to be stored with `compression`.
std::string OnePixelTiff(uint16_t compression) {
    std::string file("II*\0\x08\0\0\0", 8);
    const auto put16 = [&](uint32_t v) { file += {char(v & 0xFF), char(v >> 8 & 0xFF)}; };
    constexpr uint16_t kShort = 3, kEntries = 6, kStripAt = 8 + 2 + kEntries * 12 + 4;
    const uint16_t entries[kEntries][2] = {{256, 1},           {257, 1}, {258, 8},
                                           {259, compression}, {262, 1}, {273, kStripAt}};
    put16(kEntries);
    for (const auto& [tag, value] : entries) {
        put16(tag), put16(kShort), put16(1), put16(0), put16(value), put16(0);
    }
    put16(0), put16(0);  // no further directory
    return file + '\x80';
}

std::string Text(const test::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A 16 x 16 grey picture whose image data holds a broken deflate stream under a sound checksum.
std::string DamagedPng() {
    test::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&](const char* type, test::Bytes data) {
        test::Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(data.size() >> shift));
        png.insert(png.end(), body.begin(), body.end());
        const uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(uint8_t(crc >> shift));
    };
    chunk("IHDR", {0, 0, 0, 16, 0, 0, 0, 16, 8, 0, 0, 0, 0});
    chunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // a reserved block type
    chunk("IEND", {});
    return Text(png);
}

// An RLE8 picture of 8 x 8 pixels whose codes run out after two rows, or end as they should.
std::string RunLengthBmp(bool cut) {
    test::Bytes codes = {8, 1, 0, 0, 8, 2, 0, 0};
    if (!cut) {
        for (int row = 2; row < 8; ++row)
            codes.insert(codes.end(), {8, uint8_t(row % 3), 0, 0});
        codes.insert(codes.end(), {0, 1});
    }
    return Text(test::BuildBmp({.width = 8,
                                .height = 8,
                                .compression = 1,
                                .table = {0xFFFFFF, 0xFF0000, 0x0000FF},
                                .pixels = codes}));
}

// An EMF that fills a black square, ending with its end-of-file record or with a record whose size
// runs past the end of the data.
std::string SquareEmf(bool damaged) {
    std::vector<uint32_t> words = {1,       88, 0, 0, 99, 99, 0, 0,    2646, 2646, 0x464D4520,
                                   0x10000, 0,  0, 1, 0,  0,  0, 1024, 768,  320,  240};
    words.insert(words.end(), {37, 12, 0x80000004, 43, 24, 10, 10, 90, 90});
    if (damaged)
        words.insert(words.end(), {43, 0x7FFFFFF0});
    else
        words.insert(words.end(), {14, 20, 0, 0, 16});
    words[12] = uint32_t(words.size() * 4);
    test::Bytes bytes;
    for (uint32_t word : words)
        test::Put32(bytes, word);
    return Text(bytes);
}

// A WMF that fills a black square in a window of 100 units, ending with its end-of-file record or
// with a record whose size runs past the end of the data.
std::string SquareWmf(bool damaged) {
    test::Bytes records;
    const auto record = [&](uint16_t function, std::vector<uint16_t> params) {
        test::Put32(records, uint32_t(3 + params.size()));
        test::Put16(records, function);
        for (uint16_t param : params)
            test::Put16(records, param);
    };
    record(0x020B, {0, 0});            // the window's origin
    record(0x020C, {100, 100});        // and extent
    record(0x02FC, {0, 0, 0, 0});      // a solid black brush
    record(0x012D, {0});               // selected
    record(0x041B, {90, 90, 10, 10});  // a rectangle
    if (damaged) {
        test::Put32(records, 0x7FFFFFF0);
        test::Put16(records, 0x041B);
    } else {
        record(0x0000, {});
    }
    test::Bytes bytes;
    for (uint16_t word : {1, 9, 0x0300})
        test::Put16(bytes, word);
    test::Put32(bytes, uint32_t(18 + records.size()) / 2);
    test::Put16(bytes, 1);  // objects
    test::Put32(bytes, 7);  // the largest record, in words
    test::Put16(bytes, 0);
    bytes.insert(bytes.end(), records.begin(), records.end());
    return Text(bytes);
}

// A package of the Strict conformance: its main part is named with the strict relationship type,
// in the strict namespace.
std::string StrictPackage(const std::string& mainPart, const std::string& mainXml) {
    test::ZipFixture package = test::PackageFixture(mainPart, {{.name = mainPart, .data = mainXml}});
    std::string& rels = package.entries[1].data;
    const std::string transitional = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    rels.replace(rels.find(transitional), transitional.size(),
                 "http://purl.oclc.org/ooxml/officeDocument/relationships/");
    return package.build();
}

// A one-row fax page in two-dimensional Group 3 coding (T4Options bit 0).
std::string TwoDimensionalFaxTiff() {
    std::string file("II*\0\x08\0\0\0", 8);
    const auto put16 = [&](uint32_t v) { file += {char(v & 0xFF), char(v >> 8 & 0xFF)}; };
    constexpr uint16_t kShort = 3, kLong = 4, kEntries = 7, kStripAt = 8 + 2 + kEntries * 12 + 4;
    const uint16_t entries[kEntries][3] = {{256, kShort, 16}, {257, kShort, 1}, {258, kShort, 1},
                                           {259, kShort, 3},  {262, kShort, 0}, {273, kShort, kStripAt},
                                           {292, kLong, 1}};
    put16(kEntries);
    for (const auto& [tag, type, value] : entries) {
        put16(tag), put16(type), put16(1), put16(0), put16(value), put16(0);
    }
    put16(0), put16(0);  // no further directory
    return file + std::string("\x00\x1B\xCE\x00", 4);
}

// A compound file whose "WordDocument" stream opens with the file information block of a Word
// version before Word 97 (nFib 104 is Word 95's).
std::string Word95Doc() {
    std::vector<uint8_t> fib(898, 0);
    fib[0] = 0xEC, fib[1] = 0xA5;  // wIdent
    fib[2] = 104;                  // nFib
    const test::CompoundFile file = test::BuildCompoundFile({{.name = "WordDocument", .data = fib}});
    return {file.bytes.begin(), file.bytes.end()};
}

// A Word 97 file information block whose flags say that the text is encrypted.
std::string EncryptedDoc() {
    std::vector<uint8_t> fib(898, 0);
    fib[0] = 0xEC, fib[1] = 0xA5;  // wIdent
    fib[2] = 193;                  // nFib: Word 97
    fib[11] = 0x01;                // fEncrypted
    const test::CompoundFile file = test::BuildCompoundFile({{.name = "WordDocument", .data = fib}});
    return {file.bytes.begin(), file.bytes.end()};
}

// An encrypted package: a compound file that holds the encrypted zip, under its .docx name.
std::string EncryptedDocx() {
    const test::CompoundFile file =
        test::BuildCompoundFile({{.name = "EncryptionInfo", .data = std::vector<uint8_t>(64, 4)},
                                 {.name = "EncryptedPackage", .data = std::vector<uint8_t>(600, 0x5A)}});
    return {file.bytes.begin(), file.bytes.end()};
}

// The file names of pages first to last.
std::set<std::string> PageFiles(int first, int last) {
    std::set<std::string> names;
    for (int page = first; page <= last; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "printimg_%04d.png", page);
        names.insert(name);
    }
    return names;
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

class KxviewAnswers : public testing::Test {
  protected:
    void SetUp() override {
        pdf_ = folder_.Write("two.pdf", PagesPdf(2));
        twelve_ = folder_.Write("twelve.pdf", PagesPdf(12));
        empty_ = folder_.Write("empty.pdf", "");
        damaged_ = folder_.Write("damaged.pdf", std::string(4000, '\x5A'));
        word_ = folder_.Write("letter.doc", std::string(4000, '\x5A'));
        word95_ = folder_.Write("old.doc", Word95Doc());
        locked_ = folder_.Write("locked.pdf", test::EncryptedPdf("sesame"));
        jpegTiff_ = folder_.Write("photo.tif", OnePixelTiff(7));
        // A GIF whose screen is 0 pixels wide, with a two-colour table and no image.
        zeroWidthGif_ =
            folder_.Write("zero-width.gif", std::string("GIF89a\0\0\1\0\xF0\1\0\0\0\0\xFF\xFF\xFF;", 20));
        // The first directory lies past the end of the file.
        damagedJpeg_ = folder_.Write("cut.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
        damagedTiff_ = folder_.Write("scan.tif", std::string("II*\0\xFF\xFF\0\0", 8) + std::string(64, '\0'));
        longWord_ = folder_.Write("long.docx", test::LongDocx(1500));
        damagedPng_ = folder_.Write("broken.png", DamagedPng());
        lockedDoc_ = folder_.Write("locked.doc", EncryptedDoc());
        word2_ = folder_.Write("word2.doc", std::string("\xDB\xA5\x2D\0", 4) + std::string(400, '\0'));
        strictDeck_ = folder_.Write(
            "strict.pptx",
            StrictPackage("ppt/presentation.xml",
                          R"(<p:presentation xmlns:p="http://purl.oclc.org/ooxml/presentationml/main"/>)"));
        strictWord_ = folder_.Write(
            "strict.docx",
            StrictPackage("word/document.xml",
                          R"(<w:document xmlns:w="http://purl.oclc.org/ooxml/wordprocessingml/main"/>)"));
        twoDimensionalFax_ = folder_.Write("fax.tif", TwoDimensionalFaxTiff());
        lockedDocx_ = folder_.Write("locked.docx", EncryptedDocx());
        std::filesystem::create_directory(folder_ / "a-folder.pdf");
    }
    test::ScratchFolder folder_;
    std::string pdf_, twelve_, empty_, damaged_, word_, word95_, locked_, jpegTiff_, damagedTiff_,
        damagedJpeg_, longWord_, zeroWidthGif_, damagedPng_, lockedDoc_, lockedDocx_, word2_, strictDeck_,
        strictWord_, twoDimensionalFax_;
};

TEST_F(KxviewAnswers, EachWrongInputHasItsOwnWords) {
    const std::string out = folder_ / "out";
    const struct {
        std::string arguments;
        int status;
        std::string words;
    } cases[] = {
        {"info " + (folder_ / "missing.pdf"), 1, "no such file"},
        {"info " + (folder_ / "a-folder.pdf"), 1, "a folder, not a file"},
        {"info " + empty_, 1, "an empty file"},
        {"info " + damaged_, 1, "damaged or unreadable as a .pdf file"},
        {"info " + word_, 1, "damaged or unreadable as a .doc file"},
        {"info " + word95_, 1, "the engine does not read Word files older than Word 97 (version 104)"},
        {"text " + word95_, 1, "the engine does not read Word files older than Word 97 (version 104)"},
        // Word 2 kept its documents in plain files, not compound ones.
        {"info " + word2_, 1, "the engine does not read Word files older than Word 97 (version 45)"},
        {"info " + strictDeck_, 1,
         "the engine does not read decks in Strict Open XML (the namespaces of ISO/IEC 29500 Strict)"},
        {"render " + strictWord_ + " " + out, 1,
         "the engine does not read Word documents in Strict Open XML (the namespaces of ISO/IEC 29500 "
         "Strict)"},
        {"info " + twoDimensionalFax_, 1,
         "the engine does not read TIFF files in two-dimensional Group 3 coding (T4Options 1)"},
        {"info " + jpegTiff_, 1, "the engine does not read TIFF files compressed with JPEG (compression 7)"},
        {"render " + jpegTiff_ + " " + out, 1, "compressed with JPEG (compression 7)"},
        {"info " + damagedTiff_, 1, "damaged or unreadable as a .tif file"},
        // The engine's answer to this file is the one it gives for a full heap: kxview does not
        // claim which it was, and names the heap that render ran on.
        {"info " + zeroWidthGif_, 1,
         "the engine ran out of memory or failed while reading the document; if it was memory, give a "
         "larger --heap than 60 MB"},
        {"render " + zeroWidthGif_ + " " + out, 1, "give a larger --heap than 76 MB"},
        {"info " + damagedJpeg_, 1, "damaged or unreadable as a .jpg file"},
        // Damage is damage at every heap: it is not blamed on memory.
        {"info " + damagedPng_, 1, "damaged or unreadable as a .png file"},
        {"info " + damagedPng_ + " --heap 2", 1, "damaged or unreadable as a .png file"},
        {"render " + damagedPng_ + " " + out + " --heap 240", 1, "damaged or unreadable as a .png file"},
        {"info " + locked_, 1, "the document needs a password: give --password"},
        {"text " + locked_ + " --password open", 1, "wrong password"},
        {"render " + locked_ + " " + out + " --password open", 1, "wrong password"},
        {"render " + pdf_ + " " + out + " --pages 3", 1, "there is no page 3: the document has 2 pages"},
        {"render " + pdf_ + " " + out + " --dpi 96", 2, "--dpi 96: the resolution is one of 72, 100"},
        {"render " + pdf_ + " " + out + " --pages 3-1", 2, "give page numbers and ranges"},
        {"text " + pdf_ + " --heap 100000", 2, "--heap 100000: the heap is from 1 to 4095 MB"},
        {"view " + pdf_ + " " + (folder_ / "v.png") + " zoom=0", 2,
         "zoom=0: the zoom is a percentage from 1"},
        {"view " + pdf_ + " " + (folder_ / "v.png") + " --screen 5x5", 2, "each from 10 to 8192"},
        {"view " + pdf_ + " " + (folder_ / "v.png") + " page=9", 1, "page=9: there is no page 9"},
        {"info " + pdf_ + " --dpi 150", 2, "--dpi: not an option of info"},
        {"bogus " + pdf_, 2, "kxview: bogus: not a command: the commands are render, info, text and view"},
        {"view " + pdf_ + " " + folder_.path().string(), 1,
         "the screen could not be written: a folder, not a file"},
        {"view " + pdf_ + " " + (folder_ / "nowhere/v.png"), 1,
         "the screen could not be written: the folder " + (folder_ / "nowhere") + " does not exist"},
    };
    for (const auto& [arguments, status, words] : cases) {
        const Ran ran = RunKxview(arguments);
        EXPECT_EQ(ran.status, status) << arguments << "\n" << ran.out;
        EXPECT_NE(ran.out.find(words), std::string::npos) << arguments << "\n" << ran.out;
        EXPECT_EQ(ran.out.find("usage:"), std::string::npos) << "a named fault, not the usage: " << arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(out)) << "a failed render leaves no folder behind";
}

// The engine does not decrypt Word files: a locked one is refused in one line, with or without a
// password, and no password is asked for.
TEST_F(KxviewAnswers, AnEncryptedWordDocumentIsNamedNotAskedAPasswordFor) {
    const std::string out = folder_ / "out";
    for (const std::string& file : {lockedDoc_, lockedDocx_}) {
        for (const std::string& arguments :
             {"info " + file, "text " + file, "render " + file + " " + out,
              "info " + file + " --password open", "render " + file + " " + out + " --password open"}) {
            const Ran ran = RunKxview(arguments);
            EXPECT_EQ(ran.status, 1) << arguments;
            EXPECT_EQ(ran.out, "kxview: " + file +
                                   ": the document is encrypted or reserved by a password, and such Word "
                                   "documents are not read\n")
                << arguments;
        }
    }
}

TEST_F(KxviewAnswers, RenderWritesExactlyThePagesAskedUnderTheirNames) {
    const std::string out = folder_ / "pages";
    const struct {
        std::string document;
        std::string options;
        int status;
        std::set<std::string> files;
    } cases[] = {
        {pdf_, "", 0, {"printimg_0001.png", "printimg_0002.png"}},
        {pdf_, "--pages 2,2,1", 0, {"printimg_0001.png", "printimg_0002.png"}},
        {pdf_, "--pages 2", 0, {"printimg_0002.png"}},
        {twelve_, "--pages 12,3-4", 0, {"printimg_0003.png", "printimg_0004.png", "printimg_0012.png"}},
        {pdf_, "--pages 1,3", 1, {"printimg_0001.png"}},  // the page that is there, and words for page 3
        {locked_, "--password sesame", 0, {"printimg_0001.png"}},
    };
    for (const auto& [document, options, status, files] : cases) {
        const Ran ran = RunKxview("render " + document + " " + out + " " + options);
        EXPECT_EQ(ran.status, status) << options << "\n" << ran.out;
        EXPECT_EQ(FilesIn(out), files) << options << ": no page of an earlier render stays";
    }
    EXPECT_EQ(RunKxview("info " + locked_ + " --password sesame").status, 0);
    // The pages are the pages asked for: page 12 holds another picture than page 3.
    RunKxview("render " + twelve_ + " " + out + " --pages 12,3");
    std::ifstream third(out + "/printimg_0003.png", std::ios::binary),
        twelfth(out + "/printimg_0012.png", std::ios::binary);
    const std::string a{std::istreambuf_iterator<char>(third), {}},
        b{std::istreambuf_iterator<char>(twelfth), {}};
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
}

// A flowing document is read and laid out in steps: info counts it to its end, and a render of
// pages named by number reads as far as they reach, or to the end to find a page it lacks.
TEST_F(KxviewAnswers, AFlowingDocumentIsCountedAsFarAsThePagesAsked) {
    const Ran info = RunKxview("info " + longWord_);
    ASSERT_EQ(info.status, 0) << info.out;
    const size_t at = info.out.find("\"pages\": ");
    ASSERT_NE(at, std::string::npos) << info.out;
    const int pages = std::atoi(info.out.c_str() + at + 9);
    ASSERT_GT(pages, 12) << "more pages than the first step reads\n" << info.out;
    ASSERT_LT(pages, 1500) << info.out;
    const std::string out = folder_ / "pages";
    const std::string last = std::to_string(pages), past = std::to_string(pages + 1);
    const struct {
        std::string options;
        int status;
        std::set<std::string> files;
    } cases[] = {
        {"--pages 2", 0, PageFiles(2, 2)},
        {"--pages 1-8", 0, PageFiles(1, 8)},
        {"--pages " + last, 0, PageFiles(pages, pages)},
        {"--pages " + last + "-" + past, 1, PageFiles(pages, pages)},
    };
    for (const auto& [options, status, files] : cases) {
        const Ran ran = RunKxview("render " + longWord_ + " " + out + " --dpi 72 " + options);
        EXPECT_EQ(ran.status, status) << options << "\n" << ran.out;
        EXPECT_EQ(FilesIn(out), files) << options;
        if (status) {
            EXPECT_NE(ran.out.find("there is no page " + past + ": the document has " + last + " pages"),
                      std::string::npos)
                << ran.out;
        }
    }
}

// What cannot be read or counted in the heap fails, with the heap to try, instead of a short count
// or a guessed kind: a heap too small to read the document at all, and one in which the layout of
// the long document stops part of the way.
TEST_F(KxviewAnswers, ADocumentLargerThanTheHeapFailsInWords) {
    const struct {
        std::string arguments;
        std::string words;
    } cases[] = {
        {"info " + longWord_ + " --heap 1",
         "the heap ran out while reading the document; give a larger --heap "
         "than 1 MB, such as --heap 60"},
        {"info " + longWord_ + " --heap " + kStoppingHeap,
         "pages and the engine read no further, so the document may go on; give a larger --heap"},
        {"text " + longWord_ + " --heap " + kStoppingHeap,
         "pages and the engine read no further, so the document may go on; give a larger --heap"},
    };
    for (const auto& [arguments, words] : cases) {
        const Ran ran = RunKxview(arguments);
        EXPECT_EQ(ran.status, 1) << arguments << "\n" << ran.out.substr(0, 400);
        EXPECT_NE(ran.out.find(words), std::string::npos) << arguments << "\n" << ran.out.substr(0, 400);
        EXPECT_EQ(ran.out.find("\"kind\": \"qdx\""), std::string::npos) << arguments;
    }
    const Ran whole = RunKxview("info " + longWord_ + " --heap 60");
    EXPECT_EQ(whole.status, 0) << whole.out;
}

// A search hit is marked whether the pages stand one below the other before the search or
// after it.
TEST_F(KxviewAnswers, AHitIsMarkedWhateverTheOrderOfTheSteps) {
    const auto screen = [&](const std::string& steps) {
        const std::string png = folder_ / "screen.png";
        std::filesystem::remove(png);
        const Ran ran = RunKxview("view " + twelve_ + " " + png + " " + steps);
        EXPECT_EQ(ran.status, 0) << steps << "\n" << ran.out;
        std::ifstream file(png, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(file), {}};
    };
    const std::string marked = screen("find=Page");
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(screen("find=Page continuous"), marked);
    EXPECT_EQ(screen("continuous find=Page"), marked) << "the continuous layout keeps the marks of the hit";
}

// A PDF sets its Arabic and Hebrew words as the page shows them, letters leftwards; the text
// and the search read them in their own order.
TEST_F(KxviewAnswers, RightToLeftPdfTextReadsAndIsFoundInReadingOrder) {
    const std::filesystem::path path = folder_.path() / "rtl.pdf";
    ASSERT_TRUE(test::WriteGlyphLinesPdf(path, {U"ملاع مالس", U"םלוע םולש"}));
    const Ran text = RunKxview("text " + path.string());
    EXPECT_EQ(text.status, 0) << text.out;
    EXPECT_EQ(text.out, "سلام عالم\nשלום עולם\n");
    const struct {
        const char* word;
        bool found;
    } cases[] = {{"עולם", true}, {"سلام", true}, {"םלוע", false}};
    for (const auto& [word, found] : cases) {
        const Ran view = RunKxview("view " + path.string() + " " + (folder_.path() / "hit.png").string() +
                                   " find=" + word);
        EXPECT_EQ(view.status, 0) << view.out;
        EXPECT_EQ(view.out.find("not found") == std::string::npos, found) << word << "\n" << view.out;
    }
}

TEST_F(KxviewAnswers, TextOutsideTheBasicPlaneIsUtf8) {
    const std::string box =
        R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="6400800" cy="914400"/></a:xfrm>)";
    test::DeckSpec deck;
    deck.slides.push_back(
        {.shapes = test::Shape(2, box, test::Para("Clef \xF0\x9D\x84\x9E and \xF0\x9F\x98\x80"))});
    const std::string path = folder_.Write("symbols.pptx", test::BuildDeck(deck));
    const Ran ran = RunKxview("text " + path);
    EXPECT_EQ(ran.status, 0) << ran.out;
    EXPECT_EQ(ran.out, "Clef \xF0\x9D\x84\x9E and \xF0\x9F\x98\x80\n");
    const std::string checked = folder_.Write("symbols.txt", ran.out);
    EXPECT_EQ(std::system(("iconv -f UTF-8 -t UTF-8 " + checked + " >/dev/null").c_str()), 0);
}

// A PresentationML package under a .ppt name opens as the package it is.
TEST_F(KxviewAnswers, APackageNamedAsABinaryDeckOpensAsAPackage) {
    const std::string box =
        R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="6400800" cy="914400"/></a:xfrm>)";
    test::DeckSpec deck;
    deck.slides.push_back({.shapes = test::Shape(2, box, test::Para("First slide"))});
    deck.slides.push_back({.shapes = test::Shape(2, box, test::Para("Second slide"))});
    const std::string path = folder_.Write("package.ppt", test::BuildDeck(deck));
    const Ran text = RunKxview("text " + path);
    EXPECT_EQ(text.status, 0) << text.out;
    EXPECT_EQ(text.out, "First slide\nSecond slide\n");
    const Ran info = RunKxview("info " + path);
    EXPECT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("\"pages\": 2"), std::string::npos) << info.out;
}

// A heap too small for the document's first screen is named once, with the heap to try, and the
// steps that could only fail for it are not blamed.
TEST_F(KxviewAnswers, AViewThatTheHeapCannotHoldSaysThatAlone) {
    const Ran ran = RunKxview("view " + twelve_ + " " + (folder_ / "v.png") + " --heap 1 page=3 zoom=200");
    EXPECT_EQ(ran.status, 1) << ran.out;
    EXPECT_EQ(ran.out, "kxview: " + twelve_ +
                           ": the engine ran out of memory while drawing the screen or reading the document; "
                           "give a larger --heap than 1 MB, such as --heap 60, or a smaller --screen\n");
}

TEST_F(KxviewAnswers, AScreenLargerThanTheHeapCanServeFailsInWords) {
    const std::string png = folder_ / "large.png";
    const Ran served = RunKxview("view " + pdf_ + " " + png + " --screen 2560x1600");
    EXPECT_EQ(served.status, 0) << served.out;
    const Ran refused = RunKxview("view " + pdf_ + " " + png + " --screen 4000x6000");
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_NE(refused.out.find("ran out of memory while drawing the screen"), std::string::npos)
        << refused.out;
}

TEST_F(KxviewAnswers, PagesWithoutAnyFontDrawAndSaySo) {
    const std::string noFonts = "KX_SYSTEM_ROOT=" + (folder_ / "no-system");
    const std::string box =
        R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="6400800" cy="914400"/></a:xfrm>)";
    test::DeckSpec spec;
    spec.slides.push_back({.shapes = test::Shape(2, box, test::Para("Words on a slide"))});
    const std::string deck = folder_.Write("words.pptx", test::BuildDeck(spec));
    for (const std::string& arguments :
         {"view " + pdf_ + " " + (folder_ / "v.png"), "render " + pdf_ + " " + (folder_ / "r"),
          "view " + deck + " " + (folder_ / "d.png")}) {
        const Ran ran = RunKxview(arguments, noFonts);
        EXPECT_EQ(ran.status, 0) << arguments << "\n" << ran.out;
        // The one cause that happened, and the folder that was searched.
        EXPECT_NE(
            ran.out.find("warning: part of the document was not drawn: no font was found for its text in " +
                         (folder_ / "no-system/fonts") + "\n"),
            std::string::npos)
            << arguments << "\n"
            << ran.out;
        EXPECT_EQ(RunKxview(arguments).out, "") << "no warning with the fonts: " << arguments;
    }
}

// A page whose compressed content inflates to millions of operators that draw nothing: past the
// work one page may take, it ends with the square drawn first, and the user is told why the rest
// is missing.
TEST_F(KxviewAnswers, APageCutShortSaysWhy) {
    std::string content = "0 0 1 rg 10 10 100 100 re f\n";
    content.reserve(content.size() + 2 * 12'000'000);
    for (int i = 0; i < 12'000'000; ++i)
        content += "n\n";
    uLongf size = compressBound(content.size());
    std::string packed(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(content.data()), content.size(), 9),
              Z_OK);
    packed.resize(size);
    const std::string pdf = folder_.Write(
        "runaway.pdf",
        test::AssemblePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                           "<< /Length " + std::to_string(packed.size()) +
                               " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream"}));
    const Ran ran = RunKxview("view " + pdf + " " + (folder_ / "runaway.png"));
    EXPECT_EQ(ran.status, 0) << ran.out;
    EXPECT_NE(ran.out.find("a page ran past the drawing work one page may take"), std::string::npos)
        << ran.out;
    EXPECT_EQ(ran.out.find("no font"), std::string::npos) << "only the cause that happened\n" << ran.out;
}

// A picture that is damaged part of the way is drawn as far as its data goes, and the user is told
// that the rest is missing; the same picture whole draws without a word.
TEST_F(KxviewAnswers, ADamagedPictureIsDrawnInPartAndSaysSo) {
    const std::string warning =
        "warning: part of the document was not drawn: a picture is damaged and is drawn only as far as its "
        "data could be read\n";
    const struct {
        std::string name;
        std::string cut, whole;
    } pictures[] = {
        {"rle.bmp", RunLengthBmp(true), RunLengthBmp(false)},
        {"square.emf", SquareEmf(true), SquareEmf(false)},
        {"square.wmf", SquareWmf(true), SquareWmf(false)},
    };
    for (const auto& [name, cut, whole] : pictures) {
        for (const bool damaged : {true, false}) {
            const std::string file = folder_.Write(name, damaged ? cut : whole);
            for (const std::string& arguments :
                 {"render " + file + " " + (folder_ / "r"), "view " + file + " " + (folder_ / "v.png")}) {
                const Ran ran = RunKxview(arguments);
                EXPECT_EQ(ran.status, 0) << arguments << "\n" << ran.out;
                EXPECT_EQ(ran.out, damaged ? "kxview: " + file + ": " + warning : "") << arguments;
            }
        }
    }
}

// The text of a document is given whole or not at all: a run that fails for memory part of the way
// prints none of the lines it had.
TEST_F(KxviewAnswers, TextThatRunsOutOfMemoryFails) {
    // Heaps in which the text runs out at its start, and part of the way through a long document.
    const struct {
        std::string file, heap, words;
    } cases[] = {{longWord_, "1", "line"}, {longWord_, kStoppingHeap, "line"}};
    for (const auto& [file, heap, words] : cases) {
        const Ran ran = RunKxview("text " + file + " --heap " + heap);
        EXPECT_EQ(ran.status, 1) << heap << "\n" << ran.out;
        EXPECT_EQ(ran.out.find(words), std::string::npos) << "no part of the text\n" << ran.out;
        EXPECT_NE(ran.out.find("the heap ran "), std::string::npos) << ran.out;
        EXPECT_NE(ran.out.find("give a larger --heap than " + heap + " MB, such as --heap 60"),
                  std::string::npos)
            << ran.out;
    }
}

// The text walk reads the pages it turns to without drawing them, so the text of a document fits
// in a heap that its drawing outgrows.
TEST_F(KxviewAnswers, TextOfEveryPageIsReadInAHeapTooSmallToDrawThem) {
    const Ran ran = RunKxview("text " + twelve_ + " --heap 2");
    EXPECT_EQ(ran.status, 0) << ran.out;
    for (int page = 1; page <= 12; ++page)
        EXPECT_NE(ran.out.find("Page " + std::to_string(page) + "\n"), std::string::npos) << page << "\n"
                                                                                          << ran.out;
}

// info and text show no screen, and need no larger heap than drawing the document does.
TEST_F(KxviewAnswers, InfoAndTextReadWhatRenderDrawsInTheSameHeap) {
    for (const std::string& command : {"render " + longWord_ + " " + (folder_ / "r") + " --dpi 72",
                                       "info " + longWord_, "text " + longWord_}) {
        const Ran ran = RunKxview(command + " --heap " + kWholeHeap);
        EXPECT_EQ(ran.status, 0) << command << "\n" << ran.out.substr(0, 300);
    }
}

}  // namespace
}  // namespace kx
