// The reflow view of a grid document's page: the page's objects rebuilt once into what reads as
// text. Each visible row of the grid becomes a text box of its cells' texts, short text boxes and
// text strings are joined to the one before them, text and picture frames stay beside the rows
// they stand in, and everything else is dropped.
#pragma once

namespace kx {

class ViewerDocument;
class PageObjectPage;

void BuildGridReflowList(ViewerDocument& doc, PageObjectPage& page);

}  // namespace kx
