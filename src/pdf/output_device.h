// The drawing side of PDF page rendering: poppler's interpreter calls this device, and the device
// draws on a cairo context (normally over an ARGB32 image surface of one page or one slice of it).
//
// Poppler and cairo types stay inside pdf/. The device never jumps through poppler: a cancel seen at
// a tick is recorded, later painting is skipped, and the caller raises once poppler has returned.
// Failures that must reach the user are recorded as an engine error code (error()).
#pragma once

#include <OutputDev.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/engine_state.h"
#include "pdf/image_cache.h"

class PDFDoc;
class XRef;
class Catalog;
class GfxFont;

namespace kx {

class PdfCairoFont;
class PdfCairoFontEngine;
class PdfImageCache;
class IccSpaceStore;
class ImageDecoder;

// Error code recorded when a page cannot be drawn as written: a missing font, an image cairo could
// not take, or a context that ended in an error state.
inline constexpr int kPdfDrawError = 16;

// Called once per painting operation (and per form). Answers false once the render is cancelled;
// the device then stops drawing and asks poppler to skip forms, so that the page ends quickly.
struct PdfDeviceTick {
    bool (*tick)(void* context) = nullptr;
    void* context = nullptr;
};

// Receives the partly drawn surface when the interpreter reports progress.
struct PdfProgressSink {
    void (*copy)(void* context, cairo_surface_t* surface) = nullptr;
    void* context = nullptr;
};

class PdfOutputDevice : public OutputDev {
  public:
    PdfOutputDevice();
    ~PdfOutputDevice() override;
    PdfOutputDevice(const PdfOutputDevice&) = delete;
    PdfOutputDevice& operator=(const PdfOutputDevice&) = delete;

    // The document whose pages are drawn, and the font engine for its text (borrowed; null draws
    // no text). A Type 3 glyph device gets its parent's engine.
    void attachDocument(PDFDoc* doc, PdfCairoFontEngine* fonts);
    // Takes a reference on the context; null releases it.
    void setCairoContext(cairo_t* cr);
    void setTick(PdfDeviceTick tick) { tick_ = tick; }
    void setProgressSink(PdfProgressSink sink) { progress_ = sink; }
    void setPrinting(bool printing) {
        printing_ = printing;
        needFontUpdate_ = true;
    }
    void setType3Glyph(bool inType3Char) { inType3Char_ = inType3Char; }
    // Decoded image XObjects kept across renders of one page (borrowed; null decodes every time).
    void setImageCache(PdfImageCache* images) { images_ = images; }
    // The document's ICC-based colour spaces (borrowed): the device starts with them and adds
    // those it meets. Null parses every space the page sets.
    void setIccSpaces(IccSpaceStore* spaces);

    // After the interpreter has returned: records a context left in an error state and gives the
    // first error recorded during the render (0 when none).
    int finish();
    int error() const { return error_; }
    bool cancelled() const { return cancelled_; }

    struct Type3Metrics {
        double wx = 0, wy = 0;
        bool hasBox = false;
        double box[4] = {0, 0, 0, 0};
    };
    const Type3Metrics& type3Metrics() const { return type3_; }

    // ----- poppler's OutputDev
    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool useTilingPatternFill() override { return true; }
    bool useShadedFills(int type) override { return type == 2 || type == 3; }
    bool useFillColorStop() override { return true; }
    bool useDrawForm() override { return cancelled_; }
    bool interpretType3Chars() override { return false; }

    void setDefaultCTM(const double* ctm) override;
    void startPage(int pageNum, GfxState* state, XRef* xref) override;
    void dump() override;
    void beginForm(Ref id) override;

    void saveState(GfxState* state) override;
    void restoreState(GfxState* state) override;
    void updateAll(GfxState* state) override;
    void updateCTM(GfxState* state, double m11, double m12, double m21, double m22, double m31,
                   double m32) override;
    void updateLineDash(GfxState* state) override;
    void updateFlatness(GfxState*) override {}
    void updateLineJoin(GfxState* state) override;
    void updateLineCap(GfxState* state) override;
    void updateMiterLimit(GfxState* state) override;
    void updateLineWidth(GfxState* state) override;
    void updateFillColorSpace(GfxState* state) override;
    void updateStrokeColorSpace(GfxState* state) override;
    void updateFillColor(GfxState* state) override;
    void updateStrokeColor(GfxState* state) override;
    void updateBlendMode(GfxState* state) override;
    void updateFillOpacity(GfxState* state) override;
    void updateStrokeOpacity(GfxState* state) override;
    void updateFillColorStop(GfxState* state, double offset) override;
    void updateFont(GfxState* state) override;

    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;
    void clipToStrokePath(GfxState* state) override;

    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* cat, GfxTilingPattern* pattern,
                           const double* mat, int x0, int y0, int x1, int y1, double xStep,
                           double yStep) override;
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax) override;
    bool axialShadedSupportExtend(GfxState* state, GfxAxialShading* shading) override;
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin, double sMax) override;
    bool radialShadedSupportExtend(GfxState* state, GfxRadialShading* shading) override;

    void beginString(GfxState* state, const GooString* s) override;
    void endString(GfxState* state) override;
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override;
    void endTextObject(GfxState* state) override;
    void type3D0(GfxState* state, double wx, double wy) override;
    void type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx,
                 double ury) override;

    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                   bool inlineImg) override;
    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  bool invert, bool inlineImg, double* baseMatrix) override;
    void unsetSoftMaskFromImageMask(GfxState* state, double* baseMatrix) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                         int maskHeight, bool maskInvert, bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;

    void beginTransparencyGroup(GfxState* state, const double* bbox, GfxColorSpace* blendingColorSpace,
                                bool isolated, bool knockout, bool forSoftMask) override;
    void endTransparencyGroup(GfxState* state) override;
    void paintTransparencyGroup(GfxState* state, const double* bbox) override;
    void setSoftMask(GfxState* state, const double* bbox, bool alpha, Function* transferFunc,
                     GfxColor* backdropColor) override;
    void clearSoftMask(GfxState* state) override;

    bool getVectorAntialias() override;
    void setVectorAntialias(bool antialias) override;

    // Marked content and marked points tag the page for other readers and draw nothing.
    void beginMarkedContent(const char*, Dict*) override {}
    void endMarkedContent(GfxState*) override {}
    void markPoint(const char*) override {}
    void markPoint(const char*, Dict*) override {}

    // Sets the cairo font face and matrix of the drawing context for `font` under the text state.
    virtual void applyFontMatrix(GfxState* state, PdfCairoFont* font);

  private:
    struct GroupEntry {
        bool knockout;
        GfxColorSpace* blendingColorSpace;  // borrowed from the interpreter; may be null
    };

    bool paintingAllowed();
    // Tells the document's store of the colour space an image is drawn in.
    void noteImageSpace(GfxImageColorMap* colorMap);
    // The subpaths of the path that may be painted: all of them until a path holds more than
    // the free heap could, then that path's first ones, and none of any later path.
    int paintableSubpaths(const GfxPath* path);
    // A step of decoding an image: moves the progress counters, and is false once the render is
    // cancelled.
    bool imageProgressStep();
    void recordError(int code) {
        if (error_ == 0) error_ = code;
    }
    // A part of the page left out, and why.
    void recordNotDrawn(NotDrawnCause cause) {
        NoteNotDrawn(cause);
        recordError(kPdfDrawError);
    }
    void replacePattern(cairo_pattern_t*& pattern, const GfxRGB& rgb, double opacity);
    enum class PathPaint { Fill, Stroke };
    // Fills or strokes the context's path with its source, through the soft mask when one is set.
    void paintCurrentPath(PathPaint paint);
    void paintPath(GfxState* state, cairo_fill_rule_t rule);
    void clipPath(GfxState* state, cairo_fill_rule_t rule);
    void popGroupColorSpace();
    void setLuminosityMask(GfxState* state, GfxColor* backdrop);
    cairo_filter_t chooseImageFilter(cairo_surface_t* image, bool interpolate) const;
    // The filter for an image of `width` by `height` samples under the current matrix.
    cairo_filter_t imageFilter(int width, int height, bool interpolate) const;
    void computeScaledSize(int width, int height, int* scaledWidth, int* scaledHeight) const;
    void drawRgbImageData(unsigned char* data, int width, int height, bool alpha, bool interpolate);
    void drawMaskedImageData(unsigned char* color, int colorWidth, int colorHeight, unsigned char* mask,
                             int maskWidth, int maskHeight, int maskStride);
    // Whether the image's unit square lies wholly outside the clip, so that decoding it is wasted.
    bool imageOutsideClip() const;
    // Whether an image of `width` by `height` samples in `str` may be decoded on this page. A
    // refused image leaves a placeholder in its square and the page counts as not drawn as written.
    bool imageWithinBudget(Stream* str, int width, int height, int components);
    void drawImagePlaceholder();
    // Paints rows [first, first + rows) of an image of `height` rows, held in `band` (`bandRows`
    // rows from `bandTop`, which may start a row above `first` so that neighbouring bands blend
    // without a seam). `color` pattern data is painted through the soft mask or fill opacity;
    // a coverage band (A8) paints the fill through it.
    enum class BandKind { Color, ColorKeyed, Coverage };
    bool paintBand(unsigned char* band, int stride, BandKind kind, int width, int height, int bandTop,
                   int bandRows, cairo_filter_t filter);
    void drawImageBanded(Stream* str, int width, int height, GfxImageColorMap* colorMap, bool interpolate,
                         const int* maskColors, bool inlineImg);
    // Decode an image of XObject `key` into `image`, an entry made for the decoder's size (and, with
    // a soft mask, the mask's), and keep it in the cache; false when the render stopped meanwhile.
    bool decodeImageToCache(Ref key, ImageDecoder& decoder, const int* maskColors,
                            const PdfCachedImage::Handle& image);
    bool decodeSoftMaskedImageToCache(Ref key, ImageDecoder& decoder, Stream* maskStr,
                                      GfxImageColorMap* maskColorMap, const PdfCachedImage::Handle& image);
    void drawImageMaskDownscaled(Object* ref, Stream* str, int width, int height, bool invert);
    void drawImageMaskBanded(Stream* str, int width, int height, bool invert, bool interpolate);
    // Paints the context's source through the stencil of a pattern-filled image mask.
    void maskWithStencil(cairo_t* cr) const;
    void showGlyphs(const cairo_glyph_t* glyphs, int count, int render);

    PdfDeviceTick tick_;
    PdfProgressSink progress_;
    bool cancelled_ = false;
    bool pathsOff_ = false;
    int error_ = 0;

    GfxRGB fillColor_{};
    GfxRGB strokeColor_{};
    cairo_pattern_t* fillPattern_ = nullptr;
    cairo_pattern_t* strokePattern_ = nullptr;
    double fillOpacity_ = 1.0;
    double strokeOpacity_ = 1.0;

    PDFDoc* doc_ = nullptr;
    PdfCairoFontEngine* fonts_ = nullptr;
    PdfCairoFont* currentFont_ = nullptr;
    bool needFontUpdate_ = false;
    bool printing_ = false;

    cairo_t* cr_ = nullptr;
    cairo_t* shape_ = nullptr;  // coverage of knockout groups; null outside them
    int knockoutCount_ = 0;
    cairo_pattern_t* group_ = nullptr;
    cairo_pattern_t* shapePattern_ = nullptr;
    cairo_pattern_t* mask_ = nullptr;
    std::vector<GroupEntry> groups_;
    std::vector<cairo_pattern_t*> maskStack_;  // one counted reference (or null) per saved state
    int patternDepth_ = 0;
    // The stencil through which a pattern paints an image mask, in device space; set only between
    // the interpreter's two calls around that pattern fill.
    cairo_pattern_t* stencilMask_ = nullptr;
    PdfImageCache* images_ = nullptr;
    IccSpaceStore* iccSpaces_ = nullptr;
    double pagePixels_ = 0;  // the device pixels of the whole page, which bound its images
    // The last small stencil mask reduced in this render, so that a mask drawn again at the same
    // size is not read again.
    struct SmallMask {
        static constexpr size_t kBytes = 400;
        int object = -1;
        int width = 0, height = 0;
        size_t size = 0;
        unsigned char bits[kBytes];
    };
    SmallMask smallMask_;

    std::vector<cairo_glyph_t> glyphs_;
    std::vector<cairo_glyph_t> fallbackGlyphs_;  // index holds the character code until drawn
    bool inString_ = false;
    cairo_path_t* textClipPath_ = nullptr;

    bool inType3Char_ = false;
    Type3Metrics type3_;
};

}  // namespace kx
