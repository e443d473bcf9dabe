// WpEngine: the one object through which the frame drives a flowing document. It owns the
// engine-wide parts (device metrics, font catalogue, defaults, page output) and the document,
// publishing all but the page output in the model's global pointers while they live; it remembers
// the file name, opens the file, advances pagination while the reader still loads, and hands out a
// requested page as page objects. Layout and reading belong to the document manager and the page
// driver; the engine only decides when each runs.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/wstring.h"

namespace kx {

class PageObjectDocument;
class PageObjectPage;
class WpDefaults;
class WpDeviceMetrics;
class WpDocument;
class WpFontCatalog;
class WpEngineOutput;
struct RenderedPage;

struct WpEngineOutputDeleter {
    void operator()(WpEngineOutput* output) const;
};

// The page number that stands for the last page.
inline constexpr int32_t kWpLastPage = 0x7FFFFFFF;
// A page request loads this many pages beyond the page asked for.
inline constexpr int32_t kWpLoadAhead = 6;
// A background layout step lays out this many pages ahead of the laid-out count.
inline constexpr int32_t kWpLayoutAhead = 7;

class WpEngine : public HeapObject {
  public:
    WpEngine();
    ~WpEngine();
    WpEngine(const WpEngine&) = delete;
    WpEngine& operator=(const WpEngine&) = delete;

    // Creates the missing parts, or resets the document and page output; false when memory runs
    // out (parts made so far stay with the engine).
    bool createParts();
    // Stores the name; another name than the present one re-creates the parts first. False for null.
    bool setFileName(const char* name);
    bool openDocument(uint32_t options, int32_t page);
    // Opens the file and lays out the loaded content; with a page, stops counting laid-out pages
    // there.
    bool open(uint32_t options, int32_t page);
    // Advances pagination towards `page`, by at most one laid-out page a call; 0 without a document.
    int32_t layoutToPage(PageObjectDocument* target, int32_t page);
    // Page `page` (kWpLastPage the last) as page objects: loads ahead, lays it out and builds it.
    // 0 without a document or page output, else the page output's result.
    int8_t renderPage(uint32_t context, int32_t page, RenderedPage& out);

    bool isFinished() const;
    bool wholeDocumentMode() const;
    void setWholeDocumentMode(bool on);
    void publishPageCount(PageObjectDocument* target);

    WpDocument* document() const { return document_.get(); }
    const WString& fileName() const { return fileName_; }
    const WString& bookmarkFileName() const { return bookmarkFileName_; }

  private:
    bool opened_ = false;
    std::unique_ptr<WpDeviceMetrics> metrics_;
    std::unique_ptr<WpFontCatalog> fontCatalog_;
    std::unique_ptr<WpDefaults> defaults_;
    std::unique_ptr<WpEngineOutput, WpEngineOutputDeleter> pageOutput_;
    WString fileName_;
    WString bookmarkFileName_;
    std::unique_ptr<WpDocument> document_;
};

// The name with ".qdx" appended.
WString MakeBookmarkFileName(const WString& name);

}  // namespace kx
