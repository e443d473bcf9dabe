/*
 * Turns the raw fields of a section into page geometry, header and footer choices and border lines
 * for the builder. The functions keep no state: each reads a Sep, the story table or both and
 * returns a new value. DocSectionSetup builds on DocPageSize and DocColumnCount, so page size and
 * column limits are decided in one place. Stories are found by their CP ranges, cut at the length
 * of the header text, and even or odd ones may come from an earlier section. Edges subtracted from
 * a page size are computed in 64 bits and then clamped, because the file may hold any values.
 */
#include "doc/builder/section_pages.h"

#include <algorithm>

#include "base/checked.h"
#include "doc/builder/shading.h"

namespace kx {

namespace {

// The model's paper codes.
constexpr uint8_t kA4 = 4, kLetter = 1, kLegal = 6, kA3 = 5, kA5 = 8, kB4 = 3, kB5 = 2, kOtherPaper = 11;
// By dmPaperReq 0 to 13, the printer driver's paper numbers.
constexpr std::array<uint8_t, 14> kPaperOfRequest = {
    kA4,         kLetter, kOtherPaper, kOtherPaper, kOtherPaper, kLegal, kOtherPaper,
    kOtherPaper, kA3,     kA4,         kOtherPaper, kA5,         kB4,    kB5};

// The line between columns: black, half a point.
constexpr uint32_t kBlack = 0;
constexpr int32_t kColumnRuleWidth = 10;

// Page borders lie this far inside the page's left, right and bottom edges, and below its top.
constexpr int32_t kBorderInset = 400;
constexpr int32_t kBorderTopInset = 500;

// A story runs from its own CP to the next one, so the group needs one more CP than stories. A
// range of 100 to 140 with a limit of 120 has length 20; a reversed range or one starting at the
// limit counts as empty.
uint32_t StoryLength(const HeaderStoryGroup& group, size_t story, uint32_t limit) {
    const uint32_t from = group.cps[story], to = group.cps[story + 1];
    if (to <= from || from >= limit) return 0;
    return std::min(to, limit) - from;
}

std::optional<HeaderStoryRef> StoryOf(const HeaderStories& stories, size_t section, HeaderStoryKind kind,
                                      uint32_t limit) {
    if (section >= stories.sections.size()) return std::nullopt;
    const HeaderStoryGroup& group = stories.sections[section];
    // The kind's numeric value is the index into the group's CPs, so the enum must keep the file's
    // order.
    const auto story = static_cast<size_t>(kind);
    const uint32_t length = StoryLength(group, story, limit);
    if (length == 0) return std::nullopt;
    return HeaderStoryRef{.kind = kind, .cp = group.cps[story], .length = length};
}

// An even or odd story a section leaves empty comes from the nearest earlier section that has it.
std::optional<HeaderStoryRef> InheritedStoryOf(const HeaderStories& stories, size_t section,
                                               HeaderStoryKind kind, uint32_t limit) {
    // The walk starts at the section itself and goes back to 0. A section past the end of the
    // table starts at the last entry, and an empty table skips the loop.
    for (size_t s = std::min(section + 1, stories.sections.size()); s-- > 0;)
        if (auto story = StoryOf(stories, s, kind, limit)) return story;
    return std::nullopt;
}

}  // namespace

uint8_t DocPaperCode(uint16_t dmPaperReq) {
    return dmPaperReq < kPaperOfRequest.size() ? kPaperOfRequest[dmPaperReq] : kOtherPaper;
}

int DocColumnCount(const Sep& sep) {
    // ccolM1 is the column count less one. The cap also protects the fixed column arrays that
    // DocSectionSetup fills by this count.
    return std::min<int>(sep.ccolM1 + 1, kMaxColumns);
}

PageSize DocPageSize(const Sep& sep) {
    // sprmSBOrientation: 1 portrait, 2 landscape.
    constexpr uint16_t kLandscape = 2;
    // Sizes below 1 become 1. Landscape follows from the unclamped sizes or the orientation field,
    // and width and height are never swapped: 12240 by 15840 marked landscape stays that size.
    return PageSize{.width = std::max(1, sep.xaPage),
                    .height = std::max(1, sep.yaPage),
                    .paperKind = DocPaperCode(sep.dmPaperReq),
                    .landscape = uint8_t(sep.yaPage < sep.xaPage || sep.dmOrientPage == kLandscape)};
}

SectionSetup DocSectionSetup(const Sep& sep) {
    const PageSize size = DocPageSize(sep);
    SectionSetup setup;
    setup.pageWidth = size.width;
    setup.pageHeight = size.height;
    // Margins are copied with their sign, while DocHeaderRect takes the magnitude of the top one.
    setup.marginTop = sep.dyaTop;
    setup.marginBottom = sep.dyaBottom;
    setup.marginLeft = sep.dxaLeft;
    setup.marginRight = sep.dxaRight;
    setup.columnCount = uint8_t(DocColumnCount(sep));
    setup.columnGap = sep.dxaColumns;
    setup.equalWidth = uint8_t(sep.fEvenlySpaced);
    setup.paperKind = size.paperKind;
    if (sep.fLBetween) setup.columnRule = SeparatorRule{.color = kBlack, .width = kColumnRuleWidth};
    for (int i = 0; i < setup.columnCount; ++i) {
        setup.columnWidths[size_t(i)] = sep.columnWidth[size_t(i)];
        setup.columnGaps[size_t(i)] = sep.columnSpacing[size_t(i)];
    }
    // bkc 0 continuous, 1 new column, 2 new page, 3 even page, 4 odd page.
    constexpr std::array<uint8_t, 5> kStartOfBkc = {SectionSetup::Continuous, SectionSetup::NewColumn,
                                                    SectionSetup::NewPage, SectionSetup::EvenPage,
                                                    SectionSetup::OddPage};
    // An unknown break code starts a new page.
    setup.start = sep.bkc < kStartOfBkc.size() ? kStartOfBkc[sep.bkc] : uint8_t(SectionSetup::NewPage);
    return setup;
}

Rect DocHeaderRect(const Sep& sep) {
    const int32_t right = ClampToInt32(int64_t{sep.xaPage} - sep.dxaRight);
    // The frame runs from the header distance down to the top margin: 720 and 1440 give a frame
    // from 720 to 1440.
    return Rect{sep.dxaLeft, sep.dyaHdrTop, right, MarginMagnitude(sep.dyaTop)};
}

Rect DocFooterRect(const Sep& sep) {
    const int32_t right = ClampToInt32(int64_t{sep.xaPage} - sep.dxaRight);
    // A bottom margin below the footer distance puts the footer's own height above the margin.
    if (sep.dyaBottom < sep.dyaHdrBottom) {
        // On a page of 15840 with a bottom margin of 360 and a footer distance of 720, the frame
        // runs from 14760 to 15480. Without this case its top would lie below its bottom.
        const int32_t bottom = ClampToInt32(int64_t{sep.yaPage} - sep.dyaBottom);
        return Rect{sep.dxaLeft, ClampToInt32(int64_t{bottom} - sep.dyaHdrBottom), right, bottom};
    }
    // The usual case: a margin of 1440 and a distance of 720 on the same page give 14400 to 15120.
    return Rect{sep.dxaLeft, ClampToInt32(int64_t{sep.yaPage} - sep.dyaBottom), right,
                ClampToInt32(int64_t{sep.yaPage} - sep.dyaHdrBottom)};
}

PageHeaderStories ChooseHeaderStories(const HeaderStories& stories, const Sep& sep,
                                      const HeaderStoryChoice& choice) {
    PageHeaderStories out;
    // The first-page stories need the page numbering to start at 1 as well. They aren't inherited,
    // so a title page without its own story shows none.
    if (choice.pageNumber == 1 && sep.fTitlePage && sep.pgnStart == 1) {
        out.header = StoryOf(stories, choice.section, HeaderStoryKind::FirstHeader, choice.storyLength);
        out.footer = StoryOf(stories, choice.section, HeaderStoryKind::FirstFooter, choice.storyLength);
        return out;
    }
    // Without facing pages every page takes the odd stories, whatever its number.
    const bool even = choice.facingPages && choice.pageNumber % 2 == 0;
    const HeaderStoryKind header = even ? HeaderStoryKind::EvenHeader : HeaderStoryKind::OddHeader;
    const HeaderStoryKind footer = even ? HeaderStoryKind::EvenFooter : HeaderStoryKind::OddFooter;
    out.header = InheritedStoryOf(stories, choice.section, header, choice.storyLength);
    out.footer = InheritedStoryOf(stories, choice.section, footer, choice.storyLength);
    return out;
}

// The lines follow the page's raw size, not the one that DocPageSize holds to at least 1.
Vector<PageBorderLine> DocPageBorderLines(const Sep& sep) {
    Vector<PageBorderLine> lines;
    const int32_t w = sep.xaPage, h = sep.yaPage;
    // The rectangle is made by a callback because it depends on the final width, known only after
    // the kind's minimum has been applied.
    auto add = [&](const Border& border, auto rectOf) {
        if (border.type == 0) return;
        const uint16_t style = BorderStyleOfType(border.type);
        // Widths are in eighths of a point; multiplying first keeps the fraction, so 12 gives 30
        // twips.
        const int32_t width = MinBorderWidth(style >> 8, border.width * 20 / 8);
        lines.push_back({.rect = rectOf(width),
                         .type = border.type,
                         .color = border.color,
                         .colorIsIndex = border.colorIsIndex,
                         .width = width});
    };
    const int32_t right = ClampToInt32(int64_t{w} - kBorderInset),
                  bottom = ClampToInt32(int64_t{h} - kBorderInset);
    add(sep.brcTop, [&](int32_t width) {
        return Rect{kBorderInset, kBorderTopInset, right, kBorderTopInset + width};
    });
    add(sep.brcLeft, [&](int32_t width) {
        return Rect{kBorderInset, kBorderTopInset, kBorderInset + width, bottom};
    });
    // A wider bottom line grows upwards from its edge, while the right one below grows outwards,
    // towards the edge of the page.
    add(sep.brcBottom, [&](int32_t width) {
        return Rect{kBorderInset, ClampToInt32(int64_t{bottom} - width), right, bottom};
    });
    add(sep.brcRight, [&](int32_t width) {
        return Rect{right, kBorderTopInset, ClampToInt32(int64_t{right} + width), bottom};
    });
    return lines;
}

}  // namespace kx
