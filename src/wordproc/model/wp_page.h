// Pages: a WpPage carries its own copy of its section's page size and page setup, its body frames (one
// page-body frame for each column of each band) and its header, footer and footnote-area frames.
// PageList holds a document's pages, addressed from 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_setup.h"
#include "wordproc/model/wrap_region_list.h"

namespace kx {

class FrameNode;
class PageList;
class ParagraphNode;
class WpDocument;
struct SectionSetup;

struct PageSize {
    int32_t width = kDefaultPageWidth;
    int32_t height = kDefaultPageHeight;
    uint8_t paperKind = 4;
    uint8_t landscape = 0;
};

class WpPage : public HeapObject {
  public:
    static constexpr uint8_t kNeedsLayout = 0x01;  // pageFlags

    explicit WpPage(PageList* owner = nullptr);
    WpPage(const WpPage&) = delete;
    WpPage& operator=(const WpPage&) = delete;
    virtual ~WpPage();

    void initFields();
    // The area inside the margins.
    Rect textRect() const;
    // A body frame's rectangle less the header, footer and (when asked) footnote areas that reach it.
    Rect bodyArea(const FrameNode& frame, bool withFootnotes) const;

    ParagraphNode* firstParagraph() const;
    ParagraphNode* lastParagraph() const;
    // The body frame that text read next goes on in: the one that holds the page's last paragraph,
    // else the first column, so that no empty column stands between the text a reader gave before a
    // pause and the text it gives after it.
    FrameNode* resumeColumn() const;
    FrameNode* headerFrame() const;
    FrameNode* footerFrame() const;
    FrameNode* footnoteFrame() const;
    FrameNode* footnoteFrameById(int32_t id) const;
    FrameNode* frameById(int32_t id) const;
    FrameNode* firstFreeFloatingFrame() const;
    // The page holds nothing to show; with checkText a lone paragraph mark counts as nothing.
    bool isBlank(bool checkText) const;
    // The counterpart page in the document's alternative list, when that list is not the active one.
    WpPage* sectionPage(const WpDocument* document) const;
    void clearLayoutMark();

    // One page-body frame for each column of every band, in the order of the columns' numbers; the
    // first, or null when the setup has no column.
    FrameNode* createColumnFrames(WpDocument& document);
    void applySectionSize(const SectionSetup& section);
    // Takes the previous page's setup when its columns differ and no section set this page's.
    void inheritPreviousSetup(WpDocument& document);
    // The wrap regions, made on first use.
    WrapRegionList& movedFrameList();

    PageSize pageSize;
    PageSetup pageSetup;
    FrameList bodyFrames;
    FrameList marginFrames;  // header (19), footer (20) and footnote-area (18) frames
    int32_t pageNumber = 1;
    int32_t sectionPageIndex = 1;
    uint8_t pageFlags = 0;
    uint8_t sectionApplied = 0;
    HeaderFooterSettings headerBand;
    HeaderFooterSettings footerBand;
    std::unique_ptr<WrapRegionList> movedFrames;
    PageList* ownerList = nullptr;
};

class PageList {
  public:
    // One new page.
    explicit PageList(WpDocument* document);
    PageList(const PageList&) = delete;
    PageList& operator=(const PageList&) = delete;
    ~PageList();

    int32_t count() const { return int32_t(pages_.size()); }
    // The page at 1-based n; null outside 1..count.
    WpPage* at1(int32_t n) const;
    // 0-based slot from 0 to count; later pages move up. The list takes the page.
    void insertAt(size_t slot, std::unique_ptr<WpPage> page);
    void insertBefore(int32_t n, std::unique_ptr<WpPage> page, bool renumber);
    void insertAfter(int32_t n, std::unique_ptr<WpPage> page, bool renumber);
    void append(std::unique_ptr<WpPage> page) { insertAfter(count(), std::move(page), true); }
    // Removes pages first..first+n-1 and renumbers the rest; the removed pages are deleted, or, when
    // not asked to delete them, handed to the caller (out of any list).
    Vector<std::unique_ptr<WpPage>> removeRange(int32_t first, int32_t n, bool deletePages);
    // Takes page n out without deleting it.
    std::unique_ptr<WpPage> take(int32_t n);
    void renumberFrom(int32_t n);
    void deleteAll();
    void clearLayoutMarks();

    WpDocument* document = nullptr;

  private:
    Vector<std::unique_ptr<WpPage>> pages_;
};

}  // namespace kx
