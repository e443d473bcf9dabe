// PageObjectDocument: the result of every reader: laid-out pages of page objects, the master pages
// they are drawn over, and the document-wide tables that objects refer to by 16-bit index.
//
// The document owns its pages, master pages, tables and the images of its two image lists; the
// picture sources its images name stay the reader's, which registers them in pictureSources.
#pragma once

#include <cstdint>
#include <memory>

#include "base/geometry.h"
#include "base/wstring.h"
#include "pageobj/model/format_interner.h"
#include "pageobj/model/page_image.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/page_records.h"

namespace kx {

// What the text drawing and search keep of the current page's text; never saved, reset when the
// current page changes.
struct TextPosition {
    int32_t selectionFirst = -1, selectionLast = -1;  // the cached selection, -1 none
    Rect firstHighlight{0, 0, 0, 0};  // pixels from the drawing origin, for scrolling to a hit
    Rect lastHighlight{0, 0, 0, 0};
};

class PageObjectDocument : public HeapObject {
  public:
    explicit PageObjectDocument(const WString& name = {}) : name(name) {}
    ~PageObjectDocument() = default;
    PageObjectDocument(const PageObjectDocument&) = delete;
    PageObjectDocument& operator=(const PageObjectDocument&) = delete;

    // Destroys every page and master page, the hyperlinks, glyphs and both image lists.
    void Clear();

    PageObjectPage* GetFirstPage() const { return pages.empty() ? nullptr : pages.front().get(); }
    size_t GetPageCount() const { return pages.size(); }
    PageObjectPage* AddPage();
    // New pages are empty slots (null); pages past n are destroyed.
    void SetPageCount(size_t n) { pages.resize(n); }

    size_t GetCharFormatCount() const { return charFormats.size(); }
    // New records have their defaults. Records written in place afterwards are taken in by the
    // next interning lookup only when they are new.
    void SetCharFormatCount(size_t n);
    CharFormatRecord* GetCharFormat(size_t i) { return i < charFormats.size() ? &charFormats[i] : nullptr; }
    const CharFormatRecord* GetCharFormat(size_t i) const {
        return i < charFormats.size() ? &charFormats[i] : nullptr;
    }
    const LineFormatRecord* GetLineFormat(size_t i) const {
        return i < lineFormats.size() ? &lineFormats[i] : nullptr;
    }
    const HyperlinkRecord* GetHyperlink(size_t i) const {
        return i < hyperlinks.size() ? &hyperlinks[i] : nullptr;
    }
    const GridCellFormat* GetGridCellFormat(size_t i) const {
        return i < gridFormats.size() ? &gridFormats[i] : nullptr;
    }
    const PageGlyph* GetGlyph(size_t i) const { return i < glyphs.size() ? &glyphs[i] : nullptr; }
    size_t GetHyperlinkCount() const { return hyperlinks.size(); }

    // Appends the page unless a master page with its id is held: then answers the held one and
    // leaves `page` with the caller. Null for no page.
    PageObjectPage* AddMasterPage(PageObjectPagePtr& page);
    // The held master page of that id, else null.
    PageObjectPage* FindMasterPage(int32_t masterId) const;

    // The index of the record equal to the arguments, appending one when none is equal; nothing
    // when the table is full.
    std::optional<uint16_t> FindOrAddCharFormat(const CharFormatRecord& format);
    std::optional<uint16_t> FindOrAddLineFormat(const LineFormatRecord& format);
    std::optional<uint16_t> FindOrAddHyperlink(const HyperlinkRecord& link);
    // After a table was replaced or edited in place.
    void ResetInterning();

    TextPosition textPosition;
    DocumentInfo info;
    Vector<CharFormatRecord> charFormats;
    Vector<PageGlyph> glyphs;
    Vector<LineFormatRecord> lineFormats;
    Vector<HyperlinkRecord> hyperlinks;
    Vector<GridCellFormat> gridFormats;
    Vector<PageImagePtr> imageList;  // the container's image-list record
    Vector<DocumentWordPair> wordPairs;
    Vector<PageImagePtr> pictures;   // drawn by 'b' pictures
    WString containerPath;           // the page container that holds this document
    int32_t containerArgument = -1;  // passed to the file layer when the container is opened
    WString name;
    Vector<PageObjectPagePtr> pages;
    Vector<PageObjectPagePtr> masterPages;  // at most one per master id
    PictureSourceRegistry pictureSources;

  private:
    FormatInterner charInterner_, lineInterner_, linkInterner_;
};

}  // namespace kx
