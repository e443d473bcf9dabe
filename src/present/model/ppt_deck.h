// What the presentation document asks of the binary deck reader. The reader implements PptDeck
// and hands an opener to the document's entry point; the document owns the deck it opens.
#pragma once

#include <cstdint>
#include <memory>

#include "base/wstring.h"

namespace kx {

class SlideModel;

// The reader's result codes.
enum PptResultCode : int32_t {
    kPptOk = 1,
    kPptDamaged = -2,
    kPptNotPowerPoint = -4,  // the file has no PowerPoint stream: a package candidate
    kPptEncrypted = -5,
};

// The id of the master page that shows only a master's background. The view draws a slide's
// master page beneath it, so a slide that leaves out its master's shapes names this page instead.
constexpr int32_t BackgroundPageId(int32_t masterId) {
    return int32_t(uint32_t(masterId) ^ 0x40000000u);
}
// The page flag that puts the named master page beneath a slide. A slide that names the page of
// its master's background keeps it, so that the background is drawn.
constexpr uint16_t kFollowsMasterPageFlag = 1;

class PptDeck {
  public:
    virtual ~PptDeck() = default;

    virtual int32_t slideCount() const = 0;
    // The slide size, twips.
    virtual int32_t slideWidth() const = 0;
    virtual int32_t slideHeight() const = 0;
    virtual int32_t firstSlideNumber() const = 0;
    // The text of the whole deck, for the viewer's text queries.
    virtual WString documentText() const = 0;

    // Parses master `index` (0-based, in the order of the deck's master list) into the model,
    // which arrives reset and sized; false when the deck has no such master.
    virtual bool parseMaster(size_t index, SlideModel& model) = 0;
    // Reads the slide lists for slide `slide` (1-based, at most the slide count) and parses the
    // slide into the model; false when it cannot be read.
    virtual bool parseSlide(int32_t slide, SlideModel& model) = 0;
    // The notes text of slide `slide` (1-based), read from the document when asked and never kept;
    // empty when the slide has none. It changes nothing that the slides' conversion reads.
    virtual WString slideNotes(int32_t slide) = 0;

    // The file behind the deck is closed between requests; a deck read into memory needs none.
    virtual bool fileIsOpen() const = 0;
    virtual bool reopenFile(const char* path) = 0;
    virtual void closeFile() = 0;
};

// Opens a deck: null with a PptResultCode on failure.
using PptDeckOpener = std::unique_ptr<PptDeck> (*)(const char* path, int32_t page, int32_t& result);

}  // namespace kx
