// A PDF page as the page-object model holds it: one content object that poppler draws, then the
// page's words as text boxes (one line a word) for search, selection and touch, with group marks
// around the words that share a baseline for the reflow view.
#pragma once

namespace kx {

class PageObjectDocument;
class PageObjectPage;
struct PdfPageText;

// Appends the text boxes and marks of `text` to `page`, its formats to the document's table.
void PdfBuildPageText(const PdfPageText& text, PageObjectDocument& document, PageObjectPage& page);

}  // namespace kx
