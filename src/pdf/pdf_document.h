// An open PDF document: poppler's document over the engine's file functions, its password state
// and its fonts. Pages are numbered from 0 here; poppler's own numbers start at 1.
//
// An encrypted document stays open without a usable catalog until PdfCheckPassword accepts a password;
// every page operation first asks needsPassword().
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "pdf/icc_space_store.h"

class PDFDoc;

namespace kx {

class DecodedStreamCache;
class PdfFontEngine;
class PdfImageCache;
class WordRules;
struct ContentGuardMemo;
struct GuardHandOver;

// Error words of the PDF reader.
enum PdfError : int {
    kPdfNoError = 0,
    kPdfLowMemory = -1,
    kPdfUnreadable = -4,  // not a PDF poppler can read, or one without pages
    kPdfPasswordNeeded = -5,
};

// /Rotate as the view reads it; the quarter turns are Rotate90 and Rotate270.
enum class PdfPageRotationCode : int { Rotate90 = 0, None = 1, Rotate270 = 2, Rotate180 = 3 };

struct PdfPageSize {
    double width = 0, height = 0;  // points, the page's rotation applied
};

class PdfDocument {
  public:
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool needsPassword() const { return needsPassword_; }

    int pageCount() const;
    // The page the frame means by a 1-based number: 1 below the range, the last page above it.
    int pageIndexFor(int number) const;
    PdfPageRotationCode rotation(int index) const;
    // The crop box (PdfPageWidthOf, PdfPageHeightOf).
    PdfPageSize pageSize(int index) const;

    // Sets aside, once for each page, what the interpreter must not read of it (content_guard.h);
    // true when the page lacks part of its content for that. The hand-over's list, when given,
    // receives the page's content streams whether or not the page was checked before.
    bool guardPage(int index);
    bool guardPage(int index, const GuardHandOver& handOver);

    PDFDoc& doc() const { return *doc_; }
    PdfFontEngine& fonts() { return *fonts_; }
    // Decoded images of the page drawn last, kept while the view redraws it.
    PdfImageCache& images() { return *images_; }
    // The ICC-based colour spaces its pages use, with their transforms.
    IccSpaceStore& iccSpaces() { return iccSpaces_; }
    // The decoded content streams that a page's words pass records and its drawing reads.
    DecodedStreamCache& streams() { return *streams_; }
    // What the text pass does with the words of each of its fonts.
    WordRules& wordRules() { return *wordRules_; }

  private:
    friend std::unique_ptr<PdfDocument> PdfOpenDocument(const char*, const char*, int*);
    friend int PdfCheckPassword(PdfDocument&, const char*);
    PdfDocument(const char* path, std::unique_ptr<PDFDoc> doc, bool needsPassword);
    void install(std::unique_ptr<PDFDoc> doc);

    std::unique_ptr<char[]> path_;
    std::unique_ptr<PDFDoc> doc_;
    std::unique_ptr<PdfFontEngine> fonts_;  // destroyed before the document it reads
    std::unique_ptr<PdfImageCache> images_;
    std::unique_ptr<DecodedStreamCache> streams_;
    std::unique_ptr<WordRules> wordRules_;
    IccSpaceStore iccSpaces_;  // destroyed before the document whose profiles it holds
    enum class PageGuard : uint8_t { Unchecked, Whole, PartSetAside };
    Vector<PageGuard> guards_;  // by page index
    std::unique_ptr<ContentGuardMemo> guardMemo_;
    bool needsPassword_;
};

// Null with *error set when the file cannot be read. An encrypted file opens with
// needsPassword() set unless `password` (may be null or empty) already fits.
std::unique_ptr<PdfDocument> PdfOpenDocument(const char* path, const char* password, int* error);
// 0 once the document is readable; kPdfPasswordNeeded while no given password fits. A password
// that fits reopens the file with it, and the document holds the new one.
int PdfCheckPassword(PdfDocument& document, const char* password);

// Whether the page (0-based) is turned a quarter by its own /Rotate.
bool PdfPageIsQuarterTurned(const PdfDocument& document, int index);
// The page's crop box in points, exchanged for quarter turns; 0 for a page it does not have.
double PdfPageWidthOf(const PdfDocument& document, int index);
double PdfPageHeightOf(const PdfDocument& document, int index);

}  // namespace kx
