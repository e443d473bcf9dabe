// The reader of the PDF category: the frame's face of the PDF layer's reader. Besides the table's
// operations it answers the PDF-only queries: the outline, level by level, and where an outline
// item leads. Each page it loads carries its words as text boxes for search and selection.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/document/document_reader.h"
#include "pdf/pdf_outline.h"
#include "pdf/pdf_reader.h"

namespace kx {

class PdfDocumentReader final : public DocumentReader {
  public:
    ~PdfDocumentReader() override;
    int open(const ReaderOpenParameters& parameters) override;
    PageObjectDocument* content() override { return reader_.content(); }
    int32_t pageCount() override { return PdfGetPageCount(reader_); }
    int loadPage(PageLoadRequest& request) override;

    // The top level of the outline for handle 0, else the children of that item; empty while the
    // document is not readable or has no outline there.
    std::vector<PdfOutlineEntry> outlineItems(uint32_t handle);
    // The page (1-based) and position in points that an item leads to; nothing when it leads
    // nowhere in this document.
    std::optional<PdfOutlineTarget> outlineTarget(uint32_t handle);
    // The page (1-based) an item leads to; -1 when it leads nowhere, also before the document opens.
    int32_t outlineTargetPage(uint32_t handle);

    // Whether the page (0-based) is turned a quarter by its own rotation, and its height in
    // points with that rotation applied; false and 0 while the document is not readable.
    bool isPdfPageQuarterTurnedAt(int32_t index);
    double getPdfPageHeightAt(int32_t index);

  private:
    PdfReader reader_;
    std::string path_;
};

std::unique_ptr<DocumentReader> MakePdfDocumentReader();

}  // namespace kx
