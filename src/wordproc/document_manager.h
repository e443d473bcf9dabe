// The document manager: opens a word-processing file through the reader of its type, has the reader
// load more content as later pages are asked for, and drives layout page by page. It works on the
// engine's one WpDocument and keeps no state of its own: how far loading and layout got lives in the
// document (loadedToPage, pendingLayoutPage and the state bits below).
//
// Loading is incremental: an open reads the first few pages, and each later step continues the
// reader from where it stopped and lays out only the new content. In whole-document mode nothing
// more is read and layout runs to the end.
#pragma once

#include <cstdint>

#include "wordproc/model/document_progress.h"
#include "wordproc/model/wp_document.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpPage;

// The manager's operations on one document.
class WpDocumentManager {
  public:
    explicit WpDocumentManager(WpDocument& document) : document_(document) {}

    // Detects the type, empties the model and opens it through the type's reader, which loads the
    // first part of the content (through page + 5). False, with openPage -1 and the reason in the
    // error word, when no reader takes the file.
    bool open(uint32_t options, const WString& name, int16_t openPage, int32_t page);
    // Resets the per-open members and gives the model the engine's defaults.
    void beginOpen(int16_t openPage, bool keepSettings, bool createPackage);
    void applyDefaults(bool keepSettings);
    // Empties the model: pages (one empty page left in each list), frames, pools, tables; the
    // pictures too when asked.
    void clear(bool clearPictures);

    // Continues the reader through `page` and lays out what it added, from the end of the content
    // laid out before. False in whole-document mode, for a type without a stepwise reader, and when
    // the step fails.
    bool loadToPage(int32_t page);
    // Lays out through page n (continuing a pending layout), or the pages a..b.
    void layoutPage(int32_t n);
    void layoutPages(int32_t a, int32_t b);

    // Lay out the text of frames once: every frame before the first layout, a page's floating and
    // margin frames, pending floating frames, one frame.
    void placeAllFrames();
    void placeFloatingFramesOfPage(int32_t page);
    void placeSecondListFrames(int32_t page);
    void placePendingFloatingFrames();
    void placeFrame(WpPage* page, FrameNode* frame);
    // Floating frames of the page whose anchor moved to another page follow it.
    void reassignFloatingFramePages(int32_t page);
    void layoutFrame(WpPage* page, FrameNode* frame);
    // Lays out the frame paragraphs start..stop that still need it, without yielding.
    void layoutParagraphRange(ParagraphNode* start, ParagraphNode* stop);

    ParagraphNode* firstParagraph() const;
    ParagraphNode* lastParagraph() const;
    // From `start` (the first paragraph when null) marks which nodes start and end a logical
    // paragraph; the readers call it after adding paragraphs.
    void markParagraphBounds(ParagraphNode* start);
    // The number printed on page n; 0 outside the pages.
    int32_t pageLabel(int32_t n) const;
    // The document's extent for the view: the widest and tallest page, or with `stacked` the pages
    // one below the other.
    void getExtent(bool stacked, int32_t& width, int32_t& height) const;

  private:
    // Where the content ends: what a load step that read something moves.
    struct ContentEnd {
        int32_t pages = 0;
        ParagraphNode* last = nullptr;
        ParagraphNode* beforeLast = nullptr;
        bool operator==(const ContentEnd&) const = default;
    };
    ContentEnd contentEnd() const;

    WpDocument& document_;
};

// Opens the file through the reader of `type`; the plain-text reader reads it whole.
bool OpenDocumentByType(WpDocument& document, const WString& name, WpDocumentType type, int32_t page);

}  // namespace kx
