// PageSource: a picture that is decoded only when it is drawn.
//
// Slide shapes, backgrounds, word-processing pictures and embedded objects hold a PageSource instead
// of pixels. The drawing code asks it for the picture at draw time, with the rectangle it draws into,
// and may ask it to keep the decoded copy for the next draw at the same zoom. Sources of one owner
// form a list; a source owns the sources after it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/dib.h"

namespace kx {

struct PictureTarget;

// A decoded picture that the caller either owns or borrows from the source's kept copy. A borrowed
// picture stays valid until the source draws again, releases its cache or is destroyed.
struct SourcePicture {
    DibPtr owned;
    const Dib* kept = nullptr;

    const Dib* get() const { return owned ? owned.get() : kept; }
    explicit operator bool() const { return get() != nullptr; }
};

class PageSource : public HeapObject {
  public:
    PageSource() = default;
    PageSource(const PageSource&) = delete;
    PageSource& operator=(const PageSource&) = delete;
    // Destroys the rest of the list too.
    virtual ~PageSource();

    // The picture for a draw into `request`'s rectangle. `colour` holds on entry the transparent
    // colour the caller asks for (-1: the picture's own) and on return the key of the result. With
    // `keep` the source keeps a copy and lends it; null when the picture cannot be decoded.
    virtual SourcePicture draw(const PictureTarget& request, uint32_t& colour, bool keep) = 0;
    // The picture's encoded bytes, empty when they cannot be read.
    virtual Vector<uint8_t> load() = 0;
    // Drops the kept copy and the colour it was made for.
    virtual void releaseCache() = 0;

    // The adjustments the document stores with the picture.
    virtual CropFractions crop() const { return {}; }
    virtual int brightness() const { return 0; }
    virtual int contrast() const { return 0; }
    // 1 normal, 2 greyscale, 3 black and white, 4 washed out; 0 when the source does not say.
    virtual int colourMode() const { return 0; }
    // Whether the source recolours the picture in a way its encoded bytes do not hold (a duotone).
    virtual bool recolours() const { return false; }
    // The object a package-part source was made for; null for the other sources.
    virtual const void* ownerObject() const { return nullptr; }

    PageSource* next() const { return next_.get(); }
    // Links `source` (and the list it heads) after the last source of this list.
    void append(std::unique_ptr<PageSource> source);

    // The document zoom at which the kept copy was made, 0 when none.
    uint32_t keptZoom() const { return keptZoom_; }
    void setKeptZoom(uint32_t zoom) { keptZoom_ = zoom; }

  private:
    std::unique_ptr<PageSource> next_;
    uint32_t keptZoom_ = 0;
};

}  // namespace kx
