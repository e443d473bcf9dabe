// The one table by which the frame finds a reader. Each reader adds its factory to its
// category's row; a row without one refuses its documents.
#include "frame/document/document_reader.h"
#include "frame/document/pdf_document_reader.h"
#include "frame/document/ppt_document_reader.h"
#include "frame/document/pptx_document_reader.h"
#include "frame/document/wp_document_reader.h"

namespace kx {

namespace {

struct ReaderTableEntry {
    DocumentCategory category;
    ReaderFactory make;
};

constexpr ReaderTableEntry kReaders[] = {
    {DocumentCategory::Qdx, nullptr},
    {DocumentCategory::WordProcessing, &MakeWpDocumentReader},
    {DocumentCategory::Presentation, &MakePptDocumentReader},
    {DocumentCategory::Pdf, &MakePdfDocumentReader},
    {DocumentCategory::Image, nullptr},
    {DocumentCategory::PresentationXml, &MakePptxDocumentReader},
};

ReaderFactory gTestingFactory = nullptr;

}  // namespace

void SetReaderFactoryForTesting(ReaderFactory factory) {
    gTestingFactory = factory;
}

std::unique_ptr<DocumentReader> MakeDocumentReader(DocumentCategory category) {
    if (gTestingFactory) return gTestingFactory();
    for (const ReaderTableEntry& entry : kReaders)
        if (entry.category == category && entry.make) return entry.make();
    return nullptr;
}

}  // namespace kx
