/*
 * Lists a PDF's outline level by level and turns a chosen item into a page and a scroll position.
 * Each listed item's pointer is kept in items_, and later calls trade the handle they are given
 * for that pointer, so a nonzero handle must come from an earlier list() on the same object. Both
 * target queries go through destinationOf() and then pageOf(), so they agree on the page. The
 * pointers are borrowed, so the document must outlive this object.
 */
#include "pdf/pdf_outline.h"

#include <Catalog.h>
#include <Link.h>
#include <Outline.h>
#include <PDFDoc.h>

#include "pdf/pdf_document.h"

namespace kx {
namespace {

constexpr Unicode kReplacement = 0xFFFD;

// Surrogates, values above 0x10FFFF and U+FFFD become spaces, so one bad title character cannot
// make the string invalid UTF-8. For example, U+20AC takes the three-byte branch and gives E2 82
// AC.
void AppendUtf8(std::string& out, Unicode u) {
    if (u == kReplacement) u = ' ';
    if (u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) u = ' ';
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// /C and /F, which poppler's items do not keep.
void ReadStyle(XRef* xref, Ref ref, PdfOutlineEntry& entry) {
    Object dict = xref->fetch(ref);
    // An item whose object is not a dictionary keeps the entry's defaults: black, with no flags.
    if (!dict.isDict()) return;
    Object color = dict.dictLookup("C");
    if (color.isArray() && color.arrayGetLength() >= 3) {
        for (int i = 0; i < 3; ++i) {
            Object c = color.arrayGet(i);
            // A component that is not a number keeps its 0 while the others are still read.
            if (c.isNum()) entry.color[i] = static_cast<float>(c.getNum());
        }
    }
    Object flags = dict.dictLookup("F");
    if (flags.isInt()) entry.flags = flags.getInt();
}

bool HasKids(OutlineItem* item) {
    if (!item->hasKids()) return false;
    // poppler reads children lazily, so open() must come before getKids(). An item that claims
    // children but yields an empty list counts as having none.
    item->open();
    const auto* kids = item->getKids();
    return kids && !kids->empty();
}

}  // namespace

OutlineItem* PdfOutline::item(uint32_t handle) const {
    // Handles start at 1, which leaves 0 free to mean the top level; 0 and numbers beyond the list
    // give null.
    return handle >= 1 && handle <= items_.size() ? items_[handle - 1] : nullptr;
}

PdfOutlineEntry PdfOutline::entryOf(OutlineItem* outlineItem) {
    PdfOutlineEntry entry;
    items_.push_back(outlineItem);
    entry.handle = static_cast<uint32_t>(items_.size());
    for (int i = 0; i < outlineItem->getTitleLength(); ++i)
        AppendUtf8(entry.title, outlineItem->getTitle()[i]);
    entry.hasChildren = HasKids(outlineItem);
    if (const LinkAction* action = outlineItem->getAction()) {
        entry.actionKind = static_cast<int>(action->getKind());
        if (action->getKind() == actionURI) entry.uri = static_cast<const LinkURI*>(action)->getURI();
    }
    ReadStyle(document_.doc().getXRef(), outlineItem->getRef(), entry);
    return entry;
}

std::vector<PdfOutlineEntry> PdfOutline::list(uint32_t handle) {
    std::vector<PdfOutlineEntry> entries;
    // A document still waiting for its password gives an empty list, just like one without an
    // outline.
    if (document_.needsPassword()) return entries;
    const std::vector<OutlineItem*>* level = nullptr;
    if (handle == 0) {
        Outline* outline = document_.doc().getOutline();
        if (outline) level = outline->getItems();
    } else if (OutlineItem* parent = item(handle); parent && HasKids(parent)) {
        level = parent->getKids();
    }
    if (!level) return entries;
    // Items listed before keep their handles: the same item listed again gets the same one.
    for (OutlineItem* child : *level) {
        auto known = std::find(items_.begin(), items_.end(), child);
        if (known == items_.end()) {
            entries.push_back(entryOf(child));
        } else {
            PdfOutlineEntry entry = entryOf(child);
            items_.pop_back();
            entry.handle = static_cast<uint32_t>(known - items_.begin() + 1);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// `dest` points either into the item's action or at the object `named` owns, so the result must
// stay alive while `dest` is used. Moving the result is harmless, because the owned object stays
// at its heap address.
PdfOutline::Destination PdfOutline::destinationOf(uint32_t handle) {
    Destination found;
    OutlineItem* outlineItem = item(handle);
    if (!outlineItem || !outlineItem->getAction() || outlineItem->getAction()->getKind() != actionGoTo)
        return found;
    const auto* goTo = static_cast<const LinkGoTo*>(outlineItem->getAction());
    found.dest = goTo->getDest();
    if (!found.dest && goTo->getNamedDest()) {
        found.named = document_.doc().getCatalog()->findDest(goTo->getNamedDest());
        found.dest = found.named.get();
    }
    // Callers need only test for null, since an invalid destination is dropped here.
    if (found.dest && !found.dest->isOk()) found.dest = nullptr;
    return found;
}

int PdfOutline::pageOf(const LinkDest& dest) {
    if (dest.isPageRef()) return document_.doc().getCatalog()->findPage(dest.getPageRef());
    const int number = dest.getPageNum();
    // In a 10-page document, number 11 gives 0.
    return number >= 1 && number <= document_.pageCount() ? number : 0;
}

int PdfOutline::getPdfOutlineTargetPage(uint32_t handle) {
    const Destination found = destinationOf(handle);
    return found.dest ? pageOf(*found.dest) : -1;
}

std::optional<PdfOutlineTarget> PdfOutline::getPdfOutlineTarget(uint32_t handle) {
    const Destination found = destinationOf(handle);
    if (!found.dest) return std::nullopt;
    const LinkDest* dest = found.dest;
    Catalog* catalog = document_.doc().getCatalog();
    PdfOutlineTarget target{.page = pageOf(*dest)};
    // Page 0 has no crop box to look up, so the position stays 0.
    if (target.page == 0) return target;
    const PDFRectangle* crop = catalog->getPage(target.page)->getCropBox();
    // The catalog counts pages from 1 and this call from 0: page 3 is passed as 2.
    if (PdfPageIsQuarterTurned(document_, target.page - 1)) {
        target.position = static_cast<int>(dest->getChangeLeft() ? dest->getLeft() : crop->x1);
    } else {
        // A destination without a top (/Fit and the like) shows the page from its top.
        const bool hasTop = dest->getChangeTop() && dest->getKind() != destFit &&
                            dest->getKind() != destFitB && dest->getKind() != destFitV &&
                            dest->getKind() != destFitBV;
        // PDF's y axis points up, so y2 is the crop box's top edge. The cast drops the fraction:
        // 841.89 becomes 841.
        target.position = static_cast<int>(hasTop ? dest->getTop() : crop->y2);
    }
    return target;
}

}  // namespace kx
