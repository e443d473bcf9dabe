// Text that a slide's page shows by other means: the words a picture draws itself, and the words
// of the master page that the view draws beneath the slide. The page carries them as text boxes
// whose lines the view lays out and marks but does not draw, so that the page's text, its search
// and its selection have every word the slide shows, where it shows it.
#pragma once

#include <cstdint>

#include "pageobj/model/text_objects.h"

namespace kx {

class PageModelBuilder;
class PageObjectPage;

// The line flags of such text: the master's words are drawn beneath the slide outside the reflow
// view, while the host shows master pages; a shape draws its own in every view.
inline constexpr int16_t kMasterWordsLine = int16_t(LineDrawing::MasterPage);
inline constexpr int16_t kShapeWordsLine = int16_t(LineDrawing::ByShape);

// Appends to `page` an undrawn copy of the master page's `box` when the view reads its text (a box
// that answers touches itself, or that the reflow made, is left alone), its formats shared.
void AddUndrawnCopy(PageModelBuilder& builder, PageObjectPage& page, const PageTextBox& box);

}  // namespace kx
