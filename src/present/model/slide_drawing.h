// DrawSlide turns a filled slide model into the page objects of one page: the background, a page
// shape for every visible shape, the pictures of the page, group and list markers, media markers
// and the text of every shape. It consumes the model's pictures (they move into page images);
// the reader resets the model afterwards.
#pragma once

#include <cstdint>

namespace kx {

class PageModelBuilder;
class PageObjectPage;
class SlideModel;

enum SlideDrawFlag : uint32_t {
    kDrawSlideShapes = 1u << 0,  // without it only the background is drawn
};

// Appends to `page`, whose character formats and hyperlinks go into the builder's document.
// A cancel raised at its yield points leaves the page with what was emitted so far.
void DrawSlide(SlideModel& model, PageModelBuilder& builder, PageObjectPage& page, uint32_t flags);

}  // namespace kx
