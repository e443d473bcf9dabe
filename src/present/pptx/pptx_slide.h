// PptxSlide: one conversion of a master, or of a slide with its layout, into the slide model.
//
// A master is read on its own; a slide is read after its layout, through one part handler, so
// that the layout's shapes and background stay next to the slide's, marked as the layout's. What
// the parse learns for later conversions (the master's theme, text styles, header and footer
// flags and placeholders; the slide's colour mapping and its layout's placeholders) goes into the
// entries of the presentation info.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "present/model/slide_model.h"
#include "present/pptx/presentation_info.h"

namespace kx {

class BackgroundHandler;
class ShapeTreeHandler;
class SlidePartHandler;

// The three text styles of a master's txStyles.
class MasterTextStylesHandler final : public SaxHandler {
  public:
    explicit MasterTextStylesHandler(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;

    std::unique_ptr<TextListStyle> bodyStyle, titleStyle, otherStyle;

  private:
    DrawingContext context_;
};

enum class SlideMode : uint8_t { Slide, Master };

struct PptxSlideSpec {
    SlideMode mode = SlideMode::Slide;
    uint32_t number = 1;  // 1-based place in the master or slide list
    int32_t width = 14400, height = 10800;
};

class PptxSlide final : public SlideModel {
  public:
    PptxSlide(PptxPresentationInfo& info, const PptxSlideSpec& spec);
    ~PptxSlide() override;

    // Parses the master, or the layout and then the slide, and builds the model; false when the
    // master or slide part could not be parsed.
    bool parseParts(std::string_view relationshipId);
    void build();

    bool isMaster() const { return mode_ == SlideMode::Master; }
    uint32_t number() const { return number_; }
    PptxPresentationInfo& info() const { return info_; }
    DrawingContext package() const { return &info_.package; }
    // The entry of this slide (slide mode) or this master (master mode).
    PptxPartEntry* ownEntry() const;
    // The master entry: this master's, or the one the slide reaches through its layout.
    PptxPartEntry* masterEntry() const;
    const ThemePartReader* theme() const;
    const ThemeColorScheme* colorScheme() const;
    // The colour mapping the slide's colours resolve through; null when there is none.
    const ColorMapping* colorMapping() const;
    const MasterTextStylesHandler* masterTextStyles() const;
    // Gives the picture the encoded bytes of the part that `partName`'s relationship names, with
    // their image type and size. Only the slide's first picture of its source gets the bytes: the
    // others share that picture's page image when the slide is drawn, so that a picture used many
    // times is held once.
    void takePictureBytes(SlidePicture& picture, std::string_view partName, std::string_view relationshipId);

    uint8_t show = 1, showMasterPlaceholderAnimation = 1, showMasterShapes = 1;
    uint8_t layoutShowsMasterShapes = 1;
    bool parsingLayout = false;

  private:
    PptxPresentationInfo& info_;
    SlideMode mode_;
    uint32_t number_;
    std::unique_ptr<SlidePartHandler> parts_;
    struct TakenPicture {
        const PageSource* source;
        int32_t kind;
        uint32_t byteSize;
    };
    Vector<TakenPicture> takenPictures_;
};

// The root handler of master, layout and slide parts.
class SlidePartHandler final : public SaxHandler {
  public:
    explicit SlidePartHandler(PptxSlide& slide);
    ~SlidePartHandler() override;
    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

    BackgroundHandler* background() const { return background_.get(); }
    std::unique_ptr<BackgroundHandler> takeBackground();
    ShapeTreeHandler* shapeTree() const { return shapeTree_.get(); }

  private:
    int startInCommonSlideData(SaxElementRecord& record);
    int startInColorMapOverride(SaxElementRecord& record);
    int startMasterElement(SaxElementRecord& record);
    int startSlideElement(SaxElementRecord& record);

    PptxSlide& slide_;
    std::unique_ptr<BackgroundHandler> background_;
    std::unique_ptr<ShapeTreeHandler> shapeTree_;
};

}  // namespace kx
