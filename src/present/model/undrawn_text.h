// Text that a slide's page shows by other means: the words a picture draws itself, and the words
// of the master page that the view draws beneath the slide. The page carries them as text boxes
// whose lines the view lays out and marks but does not draw, so that the page's text, its search
// and its selection have every word the slide shows, where it shows it.
#pragma once

#include <cstdint>

namespace kx {

class PageModelBuilder;
class PageObjectPage;
class PageTextBox;

// The line flag of such text.
inline constexpr int16_t kUndrawnLine = 1;

// Appends to `page` an undrawn copy of `box` when the view reads its text (a box that answers
// touches itself, or that the reflow made, is left alone), its formats shared.
void AddUndrawnCopy(PageModelBuilder& builder, PageObjectPage& page, const PageTextBox& box);

}  // namespace kx
