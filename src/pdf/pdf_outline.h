// A PDF's outline (its bookmarks), as the host lists it one level at a time. An item is named by
// a handle that stays valid while the document is open, whatever else is listed meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LinkDest;
class OutlineItem;

namespace kx {

class PdfDocument;

// poppler's action kinds, as the host receives them; NoAction when an item has none.
enum class PdfActionKind : int { GoTo = 0, GoToR = 1, Launch = 2, Uri = 3, Named = 4, NoAction = 9 };

struct PdfOutlineEntry {
    uint32_t handle = 0;
    std::string title;  // UTF-8
    bool hasChildren = false;
    int actionKind = static_cast<int>(PdfActionKind::NoAction);
    std::string uri;  // for Uri actions
    float color[3] = {0, 0, 0};
    int flags = 0;  // /F: bit 0 italic, bit 1 bold
};

struct PdfOutlineTarget {
    int page = 0;      // 1-based; 0 when the page is not in the document
    int position = 0;  // the destination's top (its left on a quarter-turned page), in points
};

class PdfOutline {
  public:
    explicit PdfOutline(PdfDocument& document) : document_(document) {}

    // The top level for handle 0, else the children of the item; empty when there are none.
    std::vector<PdfOutlineEntry> list(uint32_t handle);
    // Nothing when the item leads nowhere: no action, not a go-to, or a destination not found.
    std::optional<PdfOutlineTarget> getPdfOutlineTarget(uint32_t handle);
    // The page (1-based) the item leads to, 0 for a page the document lacks, -1 when it leads
    // nowhere.
    int getPdfOutlineTargetPage(uint32_t handle);

  private:
    // The item's go-to destination, a named one resolved; `dest` is null when there is none.
    struct Destination {
        const LinkDest* dest = nullptr;
        std::unique_ptr<LinkDest> named;
    };
    Destination destinationOf(uint32_t handle);
    int pageOf(const LinkDest& dest);
    OutlineItem* item(uint32_t handle) const;
    PdfOutlineEntry entryOf(OutlineItem* item);

    PdfDocument& document_;
    std::vector<OutlineItem*> items_;  // borrowed from the document's outline; handle = index + 1
};

}  // namespace kx
