// What the slide converter and the slide-text converter share while one slide is drawn.
#pragma once

#include <cstdint>
#include <utility>

#include "pageobj/model/page_model_builder.h"
#include "present/model/slide_model.h"
#include "present/model/text_layout.h"

namespace kx {

struct SlideEmitContext {
    SlideModel& model;
    PageModelBuilder& builder;
    PageObjectPage& page;
    SlideTextContext text;
    // The page image of each picture source the slide's pictures show so far, by image index.
    Vector<std::pair<const PageSource*, int32_t>> pictureImages = {};

    PageObjectDocument& Document() { return builder.Document(); }
};

// The group and list markers: kinds of PageRegionObject.
PageRegionObject* AddGroupMarker(SlideEmitContext& c, const SlideShape& shape, const SlideParagraph* line,
                                 int32_t left, int32_t top, int32_t width, int32_t height, RegionKind mode);
// The index of a hyperlink record with the target, appended when none is equal; -1 for no target.
int32_t RunHyperlinkIndex(SlideEmitContext& c, const WString& target);
// The same for the shape's own hyperlink.
int32_t ShapeHyperlinkIndex(SlideEmitContext& c, const SlideShape& shape);
// The text of a shape as text boxes and their runs, bullets and numbers.
void EmitSlideText(SlideEmitContext& c, SlideShape& shape, bool hasShadow);
// The text that a WordArt shape draws through its geometry, as a box over the shape whose line the
// view does not draw.
void EmitWordArtWords(SlideEmitContext& c, const SlideShape& shape);
// Whether a picture of that page image type is a WMF or an EMF.
bool IsMetafileImageType(int16_t imageType);
// The words that the shape's metafile picture `image` draws, as text boxes over it whose lines the
// view does not draw; nothing when its bytes cannot be had.
void EmitPictureWords(SlideEmitContext& c, const SlideShape& shape, const PageImage& image);

}  // namespace kx
