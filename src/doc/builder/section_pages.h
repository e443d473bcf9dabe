// What a .doc section gives the pages the builder opens: the page size and paper, the margins and
// columns (as the model's SectionSetup), where the header and footer frames lie, which header and
// footer stories a page shows, and the page border lines.
//
// Everything here reads a Sep and the header story table only: the values are held to the model's
// ranges (at most kMaxColumns columns, lengths that cannot overflow), whatever the file says.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "doc/file/property_records.h"
#include "doc/file/story_tables.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/wp_page.h"

namespace kx {

// The model's paper code of a section's dmPaperReq (A4, Letter, Legal, A3, A5, B4, B5 or other).
uint8_t DocPaperCode(uint16_t dmPaperReq);

PageSize DocPageSize(const Sep& sep);
// The section's margins and columns; ccolM1 is held to the model's column count.
SectionSetup DocSectionSetup(const Sep& sep);
int DocColumnCount(const Sep& sep);

// The header or footer frame of a page of the section before it grows to its text.
Rect DocHeaderRect(const Sep& sep);
Rect DocFooterRect(const Sep& sep);

// The six stories of a section's header group, in the file's order.
enum class HeaderStoryKind : uint8_t {
    EvenHeader = 0,
    OddHeader = 1,
    EvenFooter = 2,
    OddFooter = 3,
    FirstHeader = 4,
    FirstFooter = 5,
};
inline constexpr bool IsHeaderStory(HeaderStoryKind kind) {
    return kind == HeaderStoryKind::EvenHeader || kind == HeaderStoryKind::OddHeader ||
           kind == HeaderStoryKind::FirstHeader;
}

// One story of the header text: where it starts (a CP into the header story) and its length.
struct HeaderStoryRef {
    HeaderStoryKind kind;
    uint32_t cp = 0;
    uint32_t length = 0;
};

struct PageHeaderStories {
    std::optional<HeaderStoryRef> header;
    std::optional<HeaderStoryRef> footer;
};

// What decides which stories a page shows.
struct HeaderStoryChoice {
    size_t section = 0;        // 0-based
    int32_t pageNumber = 1;    // the page's 1-based position in its list
    bool facingPages = false;  // the Dop's fFacingPages
    uint32_t storyLength = 0;  // ccpHdd: no story reaches past it
};

// The first page of a title-page section shows the first-page stories; otherwise even pages of a
// facing-pages document show the even ones and every other page the odd ones. An even or odd story
// that the section leaves empty is taken from the nearest earlier section that has it.
PageHeaderStories ChooseHeaderStories(const HeaderStories& stories, const Sep& sep,
                                      const HeaderStoryChoice& choice);

// The page borders: line frames drawn 400 twips inside the left, right and bottom edges and 500 below
// the top one.
struct PageBorderLine {
    Rect rect;
    uint16_t type = 0;  // brcType
    uint32_t color = 0;
    bool colorIsIndex = false;
    int32_t width = 0;  // twips
};
// The borders the section draws (a brcType above 0), in the order top, left, bottom, right.
Vector<PageBorderLine> DocPageBorderLines(const Sep& sep);

}  // namespace kx
