/*
 * Opens a PDF through poppler and keeps the document together with the fonts, caches and per-page
 * state derived from it. An encrypted file is accepted in a locked state, in which pageCount gives
 * 0 and so the page queries find no page. A fitting password makes PdfCheckPassword open the file
 * a second time and hand the new document to install, which rebuilds the derived state. Page
 * indexes start at 0 here and gain 1 on each call to poppler.
 */
#include "pdf/pdf_document.h"

#include <ErrorCodes.h>
#include <PDFDoc.h>

#include <cstring>
#include <optional>

#include "pdf/content_guard.h"
#include "pdf/decoded_stream_cache.h"
#include "pdf/image_cache.h"
#include "pdf/pdf_file_stream.h"
#include "pdf/pdf_font_engine.h"
#include "pdf/pdf_globals.h"
#include "pdf/pdf_word_font.h"

namespace kx {
namespace {

// A null or empty password counts as none given.
std::optional<GooString> PasswordOf(const char* password) {
    if (!password || !*password) return std::nullopt;
    return GooString(password);
}

// The PDFDoc takes over the stream. The one password is tried as both owner and user password, so
// either kind opens the file.
std::unique_ptr<PDFDoc> PdfOpenPdfDoc(const char* path, const char* password) {
    PdfFileStream* stream = PdfFileStream::Open(path);
    if (!stream) return nullptr;
    const auto secret = PasswordOf(password);
    return std::make_unique<PDFDoc>(stream, secret, secret);
}

bool Readable(PDFDoc& doc) {
    return doc.isOk() && doc.getNumPages() > 0;
}

}  // namespace

std::unique_ptr<PdfDocument> PdfOpenDocument(const char* path, const char* password, int* error) {
    // Poppler's global parameters must exist before a PDFDoc is built. The error starts as
    // kPdfUnreadable so that both early returns below report it.
    PdfGlobalParamsSetup();
    *error = kPdfUnreadable;
    std::unique_ptr<PDFDoc> doc = PdfOpenPdfDoc(path, password);
    if (!doc) return nullptr;
    const bool encrypted = !doc->isOk() && doc->getErrorCode() == errEncrypted;
    if (!encrypted && !Readable(*doc)) return nullptr;
    *error = encrypted ? kPdfPasswordNeeded : kPdfNoError;
    // The constructor is private and open to this function as a friend, which std::make_unique is
    // not.
    return std::unique_ptr<PdfDocument>(new PdfDocument(path, std::move(doc), encrypted));
}

// The path is copied because PdfCheckPassword needs it later to open the file again.
PdfDocument::PdfDocument(const char* path, std::unique_ptr<PDFDoc> doc, bool needsPassword)
    : path_(new char[std::strlen(path) + 1]), needsPassword_(needsPassword) {
    std::strcpy(path_.get(), path);
    install(std::move(doc));
}

// Defined here because the header only declares the types that the unique_ptr members own, and
// deleting them needs the full types.
PdfDocument::~PdfDocument() {
    fonts_.reset();
}

void PdfDocument::install(std::unique_ptr<PDFDoc> doc) {
    // The font engine points into the old document, which the next line frees, so it has to go
    // first.
    fonts_.reset();
    doc_ = std::move(doc);
    fonts_ = std::make_unique<PdfFontEngine>(doc_.get());
    images_ = std::make_unique<PdfImageCache>();
    streams_ = std::make_unique<DecodedStreamCache>();
    wordRules_ = std::make_unique<WordRules>();
    // A locked document gets an empty list, so guardPage answers false for each index until a
    // password fits.
    guards_.assign(doc_->isOk() ? doc_->getNumPages() : 0, PageGuard::Unchecked);
    guardMemo_ = std::make_unique<ContentGuardMemo>();
}

bool PdfDocument::guardPage(int index) {
    return guardPage(index, GuardHandOver{});
}

// The verdict is stored per page, so GuardPageContent runs once; later calls only fetch the stream
// list if one is wanted. A page poppler cannot supply is recorded as Whole, and the list is left
// untouched.
bool PdfDocument::guardPage(int index, const GuardHandOver& handOver) {
    if (index < 0 || static_cast<size_t>(index) >= guards_.size()) return false;
    PageGuard& guard = guards_[index];
    Page* page = doc_->getPage(index + 1);
    if (guard == PageGuard::Unchecked) {
        const bool cut =
            page && GuardPageContent(*doc_->getXRef(), *page, *guardMemo_, kMaxContentStreamBytes, handOver);
        guard = cut ? PageGuard::PartSetAside : PageGuard::Whole;
    } else if (handOver.streams && page) {
        *handOver.streams = PageContentStreams(*doc_->getXRef(), *page);
    }
    return guard == PageGuard::PartSetAside;
}

// The new document is opened and checked before the old one is replaced, so a wrong password
// leaves the state as it was and another can be tried. On success install frees the old PDFDoc,
// fonts and caches, so references obtained from them earlier no longer hold.
int PdfCheckPassword(PdfDocument& document, const char* password) {
    if (!document.needsPassword_) return kPdfNoError;
    if (!password || !*password) return kPdfPasswordNeeded;
    std::unique_ptr<PDFDoc> doc = PdfOpenPdfDoc(document.path_.get(), password);
    if (!doc || !doc->isOk()) return kPdfPasswordNeeded;
    if (!Readable(*doc)) return kPdfUnreadable;
    document.install(std::move(doc));
    document.needsPassword_ = false;
    return kPdfNoError;
}

int PdfDocument::pageCount() const {
    return needsPassword_ ? 0 : doc_->getNumPages();
}

// With 10 pages, 0 gives index 0, 4 gives 3 and 25 gives 9. With no pages, numbers from 1 up give
// -1, which the page queries treat as out of range.
int PdfDocument::pageIndexFor(int number) const {
    const int count = pageCount();
    if (number < 1) return 0;
    return (number > count ? count : number) - 1;
}

PdfPageRotationCode PdfDocument::rotation(int index) const {
    if (index < 0 || index >= pageCount()) return PdfPageRotationCode::None;
    switch (doc_->getPageRotate(index + 1)) {
        case 90:
            return PdfPageRotationCode::Rotate90;
        case 180:
            return PdfPageRotationCode::Rotate180;
        case 270:
            return PdfPageRotationCode::Rotate270;
        default:
            return PdfPageRotationCode::None;
    }
}

bool PdfPageIsQuarterTurned(const PdfDocument& document, int index) {
    const PdfPageRotationCode turn = document.rotation(index);
    return turn == PdfPageRotationCode::Rotate90 || turn == PdfPageRotationCode::Rotate270;
}

// A crop box of 612 by 792 with /Rotate 90 has width 792 and height 612.
double PdfPageWidthOf(const PdfDocument& document, int index) {
    if (index < 0 || index >= document.pageCount()) return 0;
    PDFDoc& doc = document.doc();
    return PdfPageIsQuarterTurned(document, index) ? doc.getPageCropHeight(index + 1)
                                                   : doc.getPageCropWidth(index + 1);
}

double PdfPageHeightOf(const PdfDocument& document, int index) {
    if (index < 0 || index >= document.pageCount()) return 0;
    PDFDoc& doc = document.doc();
    return PdfPageIsQuarterTurned(document, index) ? doc.getPageCropWidth(index + 1)
                                                   : doc.getPageCropHeight(index + 1);
}

PdfPageSize PdfDocument::pageSize(int index) const {
    return {PdfPageWidthOf(*this, index), PdfPageHeightOf(*this, index)};
}

}  // namespace kx
