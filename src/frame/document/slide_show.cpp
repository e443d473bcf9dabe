/*
 * Keeps the state machine and pixel bookkeeping of a text ticker that runs over the current page.
 * EnterSlideShow saves the view and leaves the mode Ready with no texts; the first SlideShowStep
 * collects them from the page and builds a banner picture for the current index. SlideShowTick
 * then only moves offsets: it shifts the finished picture left and passes to the next text once
 * its character steps are used up. The two Draw functions read the state without changing it. The
 * texts and their objects share one index, and most objects belong to the page, so ResetSlideShow
 * must run when the page changes.
 */
#include "frame/document/slide_show.h"

#include <algorithm>

#include "base/units.h"
#include "frame/document/document_kind.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/scaled_copy.h"
#include "graphics/device_context.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

// Entering the show assigns this value to the view flags instead of adding to them, so whatever
// other flags were set are off until ExitSlideShow puts the saved ones back.
constexpr uint16_t kSlideShowFlags =
    static_cast<uint16_t>(ViewFlag::SlideShow) | static_cast<uint16_t>(ViewFlag::Base);
// With the limits of 20 and 30 this gives the sizes 20, 22, 24, 26, 28 and 30, and banners from 40
// to 60 pixels high.
constexpr int16_t kTextSizeStep = 2;
// The ticker moves kSpeedBase minus the speed adjustment pixels a tick.
constexpr int32_t kSpeedBase = 6;
// The banner reaches this far past the text's end, so that the text scrolls out whole.
constexpr int32_t kBannerTail = 30;
constexpr uint32_t kBannerColour = 0x000000, kTextColour = 0x00FFFF, kRuleColour = 0xFFFFFF;
constexpr uint32_t kPointerColour = 0x0000FF;
// The dot's diameter in screen pixels; it does not grow with the zoom.
constexpr int32_t kPointerSize = 5;

// Null when the mode is off, even if a state is still attached. Functions that must also work on
// the bare state read doc.slideShow directly instead.
SlideShowState* State(const ViewerDocument& doc) {
    return IsInSlideShow(doc) ? doc.slideShow.get() : nullptr;
}

int16_t TextSize(const ViewerDocument& doc) {
    return static_cast<int16_t>(doc.engineOptions.slideShowTextSize);
}

// The three lists go together: objects may point at boxes that cellBoxes owns, so clearing only
// the latter would leave dangling pointers.
void ClearTexts(SlideShowState& state) {
    state.texts.clear();
    state.objects.clear();
    state.cellBoxes.clear();
}

// The segments are joined with nothing between them.
WString TextOfString(const PageTextString& string) {
    WString text;
    for (const auto& segment : string.segments)
        for (char16_t unit : segment->chars)
            text.AppendChar(unit);
    return text;
}

// Vertical twips to pixels at the document's zoom. The zoom is raised to at least 1, so a document
// with no zoom set yet still converts.
int32_t Py(const ViewerDocument& doc, int32_t twips) {
    return TwipsToPixelsEx(twips, std::max(doc.zoom, 1), false, doc.dpiY);
}

// The pixel height of a text box's first line, from its character format.
int32_t FirstLineHeight(const ViewerDocument& doc, const PageTextBox& box) {
    // A height of 0 stands for a box without runs, a document without content or an unknown
    // format. BoxMeets then finds an empty rectangle, and the dot is simply not raised.
    if (box.runs.empty() || !doc.content) return 0;
    const CharFormatRecord* format = doc.content->GetCharFormat(box.runs[0]->formatIndex);
    return format ? Py(doc, format->size) : 0;
}

// Rectangles that only touch at an edge do not count as overlapping.
bool Overlaps(const Rect& a, const Rect& band) {
    Rect r;
    return RectIntersect(r, a, band) && !RectIsEmpty(r);
}

// What collecting the texts does with each one it finds.
struct TextCollector {
    ViewerDocument& doc;
    SlideShowState& state;
    // Set: the lists stay as they are and the texts are only counted, to find an index. Clear: the
    // lists are built anew.
    bool keep;
    Rect band;
    int32_t found = 0;  // non-empty texts so far
    bool met = false;   // keep set: the band met a text

    // Adds a text (keep clear) or counts it; with keep set, `meets` says whether its object meets
    // the band, and the first that does moves the index to its own text.
    void Add(WString text, const PageObject* object, std::unique_ptr<PageTextBox> cellBox, bool meets) {
        // Texts of blanks alone are dropped in both passes. The counting pass must skip exactly
        // what the collecting pass skipped, or `found` would no longer be the index of the same
        // text in the list.
        text = text.Trim();
        if (text.IsEmpty() || met) return;
        if (keep) {
            if (meets) {
                met = true;
                // The index moves only if the lists reach that far; before they are collected the
                // text still counts as met, but the index stays.
                if (found < static_cast<int32_t>(state.texts.size()))
                    state.index = static_cast<int16_t>(found);
            }
            ++found;
            return;
        }
        // The old lists are dropped only when the first new text turns up, so a page without texts
        // leaves them untouched.
        if (found++ == 0) {
            state.index = 0;
            ClearTexts(state);
        }
        state.texts.push_back(text);
        // The raw pointer is taken before the box is moved into cellBoxes. The box itself stays
        // where it is on the heap, so the pointer holds even when that vector grows.
        state.objects.push_back(cellBox ? cellBox.get() : object);
        if (cellBox) state.cellBoxes.push_back(std::move(cellBox));
    }
};

// A string's bounds start at its top and extend downwards, unlike a text box's in BoxMeets. The
// rectangle spans the full screen width, so only the rows decide.
bool StringMeets(const ViewerDocument& doc, const PageObject& object, const Rect& band, int32_t width) {
    const int32_t top = Py(doc, object.bounds.top);
    return top <= band.bottom && Overlaps({0, top, width, top + Py(doc, object.bounds.height)}, band);
}

bool BoxMeets(const ViewerDocument& doc, const PageTextBox& box, const Rect& band, int32_t width) {
    if (box.runs.empty()) return false;
    // The first line of a text box is taken to stand on bounds.top, so it covers the rows above
    // it. DrawSlideShowLayer raises the dot by the same height.
    const int32_t bottom = Py(doc, box.bounds.top);
    return Overlaps({0, bottom - FirstLineHeight(doc, box), width, bottom}, band);
}

// Row by row, and within a row column by column, the text of every cell that has one.
void CollectGridTexts(TextCollector& collector, const PageGridInfo& grid) {
    const ViewerDocument& doc = collector.doc;
    // Row heights add up in twips, so the band's top is converted once rather than every row to
    // pixels.
    const int32_t bandTopTwips = PixelsToTwips(collector.band.top, std::max(doc.zoom, 1), doc.dpiY);
    // Sums are kept in 64 bits because many large rows or columns could overflow 32; they are
    // capped at INT32_MAX when stored in a box.
    int64_t rowTop = 0;
    for (size_t row = 0; row < grid.cellLists.size(); ++row) {
        const int32_t height = GridRowHeight(doc, grid, static_cast<int32_t>(row));
        const GridCellList* cells = grid.cellLists[row].get();
        if (cells) {
            int64_t columnLeft = 0;
            // Only the band's top is compared, and the first row ending below it wins. With rows
            // of 300 twips and a band top at 450, row 0 ends at 300 and fails, while row 1 ends at
            // 600 and meets.
            const bool rowMeets = rowTop + height > bandTopTwips;
            for (size_t column = 0; column < cells->cells.size(); ++column) {
                if (const GridCell* cell = cells->cells[column].get()) {
                    // A cell is no page object, so a box without runs stands in to carry its
                    // position for the dot. The counting pass stores nothing and needs none.
                    auto box = collector.keep ? nullptr : std::make_unique<PageTextBox>();
                    if (box) {
                        box->bounds.left = static_cast<int32_t>(std::min<int64_t>(columnLeft, INT32_MAX));
                        box->bounds.top = static_cast<int32_t>(std::min<int64_t>(rowTop, INT32_MAX));
                    }
                    collector.Add(cell->GetText(), nullptr, std::move(box), rowMeets);
                }
                // The column advances for missing cells too, and the row below does for missing
                // cell lists, so later cells keep their true positions.
                columnLeft += GridColumnWidth(doc, grid, static_cast<int32_t>(column));
            }
        }
        rowTop += height;
    }
}

// The text's width in pixels at the slide-show size.
int32_t MeasureBannerText(const WString& text, int16_t size) {
    const std::u16string_view units(text.Units(), text.Length());
    // Without a font engine each unit is taken as half the text size wide: 10 units at size 24
    // give 120 pixels.
    if (!GetFontEngine()) return static_cast<int32_t>(units.size()) * size / 2;
    TextStyleState style;
    style.SetFontBasic(size, false, false, 0xFF, 0xFF, 0, 1000);
    return style.MeasureChars(units, static_cast<int32_t>(units.size()));
}

void DrawBanner(SlideShowBanner& banner, int16_t size) {
    Dib& dib = *banner.dib;
    FillDib(&dib, kBannerColour, 255);
    if (GetFontEngine()) {
        DeviceContext dc;
        if (dc.SelectBitmap(&dib)) {
            TextStyleState style;
            style.SetFontBasic(size, false, false, 0xFF, 0xFF, 0, 1000);
            TextStyleState* previous = dc.SelectTextStyle(&style);
            // The text starts one banner height from the left and is centred vertically: at size
            // 24 the banner is 48 high and the text's top is at 24 - 12 = 12.
            dc.TextOut({banner.text.Units(), banner.text.Length()}, banner.height,
                       banner.height / 2 - size / 2);
            // The style is a local that dies before the device context does, so the previous one
            // is selected again first.
            dc.SelectTextStyle(previous);
        }
    }
    // Rows are written as 16-bit pixels, so the banner must be a 16-bit picture. The white rules
    // lie one row in from the top and bottom edges.
    const uint16_t rule = ColorToRgb565(kRuleColour);
    for (int32_t y : {1, dib.height() - 2})
        if (y >= 0 && y < dib.height()) std::fill_n(DibRow16(dib, y), dib.width(), rule);
}

void FillDisc(Dib& dib, int32_t left, int32_t top, int32_t size, uint32_t colour) {
    const uint16_t pixel = ColorToRgb565(colour);
    const int32_t r2 = size * size;  // in quarter pixels: (2dx + 1 - size)^2 + ... <= size^2
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // Distances are doubled so that the centre of an even or odd size stays an integer.
            // For size 5 the limit is 25: a corner gives 16 + 16 = 32 and is left out, its
            // neighbour gives 4 + 16 = 20 and is filled, so the dot is a 5 by 5 square without its
            // corners.
            const int32_t dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
            const int32_t px = left + x, py = top + y;
            if (dx * dx + dy * dy <= r2 && px >= 0 && py >= 0 && px < dib.width() && py < dib.height())
                DibRow16(dib, py)[px] = pixel;
        }
}

// Must run before EnterSlideShow changes flags, zoom, rotation or scroll origin, since it reads
// them from the document.
void SaveView(ViewerDocument& doc, SlideShowState& state) {
    state.saved = {.viewFlags = doc.viewFlags,
                   .zoom = doc.zoom,
                   .rotation = doc.rotation,
                   .firstRow = doc.grid.firstRow,
                   .firstColumn = doc.grid.firstColumn,
                   .scrollOrigin = doc.scrollOrigin};
    // A flow layout page has its grid position saved as 0, so leaving the show puts its first row
    // and column at 0.
    if (IsFlowLayoutPage(doc)) state.saved.firstRow = state.saved.firstColumn = 0;
}

}  // namespace

bool IsInSlideShow(const ViewerDocument& doc) {
    return doc.hasViewFlag(ViewFlag::SlideShow);
}

void EnterSlideShow(ViewerDocument& doc) {
    if (!doc.slideShow) {
        doc.slideShow = std::make_unique<SlideShowState>();
        // Twice the text size, as in EnlargeSlideShowText and ShrinkSlideShowText; all three must
        // agree, because PrepareSlideShowBanner sizes the picture from this field.
        doc.slideShow->bannerHeight = static_cast<int16_t>(2 * TextSize(doc));
    }
    SlideShowState& state = *doc.slideShow;
    // A page laid out for the reflow view holds the reflow's boxes, which the show never draws.
    state.reloadPage = doc.currentPageObject && doc.currentPageObject->reflowState.reflowed;
    SaveView(doc, state);
    doc.viewFlags = kSlideShowFlags;
    doc.rotation = 0;
    doc.scrollOrigin = {0, 0};
    // The fit is computed after the flags, rotation and origin are set, so that it is made for the
    // show's view and not for the one just saved.
    doc.zoom = ComputeFitZoom(doc, FitMode::Page);
    const int32_t width = GetScreenWidth(), height = GetScreenHeight();
    // A first placement only; PrepareSlideShowBanner lays the rectangle out again for each text.
    state.banner.rect = {0, height - state.bannerHeight, width, height};
    state.banner.scrollBase = 0;
    state.scrollOffset = SlideShowState::kStepDone;
    doc.tiles.Reset();
    ResetSlideShow(doc);
}

int ExitSlideShow(ViewerDocument& doc) {
    if (!IsInSlideShow(doc) || !doc.slideShow) return 0;
    // Copied, because the state that holds it is destroyed further down.
    const SavedSlideShowView saved = doc.slideShow->saved;
    doc.viewFlags = saved.viewFlags;
    doc.zoom = saved.zoom;
    doc.rotation = saved.rotation;
    doc.grid.firstRow = saved.firstRow;
    doc.grid.firstColumn = saved.firstColumn;
    doc.scrollOrigin = saved.scrollOrigin;
    // Called once flags, zoom, rotation and scroll origin are back, so that it works from the
    // restored view.
    doc.layout.SetViewToRotatedScreen(doc);
    doc.viewAnchor = {-1, -1};
    doc.slideShow.reset();
    doc.tiles.Reset();
    return 1;
}

void ResetSlideShow(ViewerDocument& doc) {
    SlideShowState* state = doc.slideShow.get();
    if (!state) return;
    state->mode = SlideShowMode::Ready;
    state->index = 0;
    // The objects point into the page, so they must not outlive it. With the mode back at Ready,
    // the next SlideShowStep collects from whatever page is current then.
    ClearTexts(*state);
    // The banner picture itself is kept; these two marks are what stop DrawSlideShowFrame from
    // showing it.
    state->lastScroll = -1;
    state->bannerTop = SlideShowState::kNoBannerTop;
}

// The band is in pixels from the page's top, not the screen's. With keep set, the lists should
// come from this same page, as the index is found by counting its texts in the same order.
int BuildSlideShowTexts(ViewerDocument& doc, int32_t top, int32_t bottom, bool keep) {
    SlideShowState* state = doc.slideShow.get();
    const PageObjectPage* page = doc.currentPageObject;
    if (!state || !page) return 0;
    const int32_t width = GetRotatedScreenSize(doc).width;
    // The band is made at least one pixel wide and high, since an empty one could meet nothing.
    TextCollector collector{.doc = doc,
                            .state = *state,
                            .keep = keep,
                            .band = {0, top, std::max(width, 1), std::max(bottom, top + 1)}};
    for (size_t i = 0; i < page->GetObjectCount() && !collector.met; ++i) {
        const PageObject* object = page->GetObject(i);
        if (const auto* string = ObjectAs<PageTextString>(object)) {
            collector.Add(TextOfString(*string), object, nullptr,
                          StringMeets(doc, *object, collector.band, width));
        } else if (const auto* box = ObjectAs<PageTextBox>(object)) {
            collector.Add(box->GetText(), object, nullptr, BoxMeets(doc, *box, collector.band, width));
        } else if (const auto* grid = ObjectAs<PageGridInfo>(object)) {
            CollectGridTexts(collector, *grid);
        }
    }
    return keep ? collector.met : collector.found > 0;
}

bool SelectSlideShowTextAt(ViewerDocument& doc, int32_t top, int32_t bottom) {
    SlideShowState* state = State(doc);
    if (!state) return false;
    const int32_t pageHeight = doc.pageDib ? doc.pageDib->height() : GetPageHeightPixels(doc, doc.zoom);
    // Turns screen rows into page rows for a page centred vertically. With GetScreenHeight at 479
    // and a page 400 high the offset is 40, so screen row 100 is page row 60.
    const int32_t offset = (GetScreenHeight() + 1 - pageHeight) / 2;
    if (BuildSlideShowTexts(doc, top - offset, bottom - offset, true) != 1) return false;
    StartSlideShowText(doc);
    // The chosen text waits at its start until SlideShowStep is called.
    state->mode = SlideShowMode::Paused;
    return true;
}

bool SlideShowStep(ViewerDocument& doc) {
    SlideShowState* state = State(doc);
    if (!state) return false;
    switch (state->mode) {
        case SlideShowMode::Ready:
            // The band is not used when collecting, hence the zeros. A page without texts still
            // goes to Playing, and SlideShowTick then answers Idle because the index is not below
            // the count.
            BuildSlideShowTexts(doc, 0, 0, false);
            StartSlideShowText(doc);
            state->mode = SlideShowMode::Playing;
            break;
        case SlideShowMode::Paused:
            // The banner is not prepared again, so the text goes on from the offset where it
            // stopped.
            state->mode = SlideShowMode::Playing;
            break;
        case SlideShowMode::Playing:
            state->mode = SlideShowMode::Paused;
            break;
        case SlideShowMode::Finished:
            // SlideShowTick set the index to 0 on finishing, so this starts over from the first
            // text without collecting again.
            StartSlideShowText(doc);
            state->mode = SlideShowMode::Playing;
            break;
    }
    return state->mode == SlideShowMode::Playing;
}

int MoveSlideShowText(ViewerDocument& doc, int32_t delta) {
    SlideShowState* state = State(doc);
    if (!state || state->mode == SlideShowMode::Ready) return 0;
    const int32_t count = static_cast<int32_t>(state->texts.size());
    // Also refuses an empty list: index 0 is then both the first and past the last, so the clamp
    // below never gets an upper limit under 0.
    if ((delta <= 0 && state->index == 0) || (delta >= 0 && state->index >= count - 1)) return 0;
    // A jump past the end stops at the last text: with 5 texts, index 3 and delta 4 the result is
    // 4, and the move counts as made. Only a delta of 0 leaves the index where it was.
    const int32_t next = std::clamp(state->index + delta, 0, count - 1);
    if (next == state->index) return 2;
    // The two steps cancel out: Playing goes to Paused and back, Paused to Playing and back, so
    // the move keeps the mode. From Finished they lead through Playing to Paused.
    SlideShowStep(doc);
    state->index = static_cast<int16_t>(next);
    StartSlideShowText(doc);
    SlideShowStep(doc);
    return 1;
}

void EnlargeSlideShowText(ViewerDocument& doc) {
    doc.engineOptions.slideShowTextSize =
        static_cast<uint16_t>(std::min<int32_t>(kMaxSlideShowTextSize, TextSize(doc) + kTextSizeStep));
    // The height must be set before the banner is prepared, which takes its rectangle from it.
    // Without a state only the option changes, and the next EnterSlideShow picks it up.
    if (SlideShowState* state = doc.slideShow.get())
        state->bannerHeight = static_cast<int16_t>(2 * TextSize(doc));
    PrepareSlideShowBanner(doc);
}

void ShrinkSlideShowText(ViewerDocument& doc) {
    doc.engineOptions.slideShowTextSize =
        static_cast<uint16_t>(std::max<int32_t>(kMinSlideShowTextSize, TextSize(doc) - kTextSizeStep));
    if (SlideShowState* state = doc.slideShow.get())
        state->bannerHeight = static_cast<int16_t>(2 * TextSize(doc));
    PrepareSlideShowBanner(doc);
}

// A lower value is faster, as it is subtracted from kSpeedBase: going from 3 to 2 raises the step
// from 3 to 4 pixels. The limits 1 and 5 keep the step between 5 and 1, so it never stops.
// SlideShowTick reads the option each time, so no restart is needed.
void FasterSlideShow(ViewerDocument& doc) {
    doc.engineOptions.slideShowSpeed =
        static_cast<uint16_t>(std::max<int32_t>(kMinSlideShowSpeed, doc.engineOptions.slideShowSpeed - 1));
}

void SlowerSlideShow(ViewerDocument& doc) {
    doc.engineOptions.slideShowSpeed =
        static_cast<uint16_t>(std::min<int32_t>(kMaxSlideShowSpeed, doc.engineOptions.slideShowSpeed + 1));
}

bool PrepareSlideShowBanner(ViewerDocument& doc) {
    SlideShowState* state = doc.slideShow.get();
    if (!state || state->texts.empty() || state->index < 0 ||
        state->index >= static_cast<int16_t>(state->texts.size()))
        return false;
    SlideShowBanner& banner = state->banner;
    const int16_t size = TextSize(doc);
    banner.text = state->texts[static_cast<size_t>(state->index)];
    const int32_t width = std::max(MeasureBannerText(banner.text, size), 0);
    const int32_t length = std::max<int32_t>(static_cast<int32_t>(banner.text.Length()), 1);
    // The distance one character step covers: 240 pixels for 20 units give 12. It is at least 1,
    // so that each step moves on.
    banner.averageCharWidth = static_cast<uint16_t>(std::clamp(width / length, 1, 0xFFFF));
    const int32_t screenWidth = GetScreenWidth() + 1, screenHeight = GetScreenHeight() + 1;
    // Wide enough to cover the screen while the picture slides left: a 640 pixel screen and a 240
    // pixel text give 640 + 30 + 240 = 910.
    banner.rect = {0, screenHeight - state->bannerHeight, screenWidth + kBannerTail + width, screenHeight};
    banner.scrollBase = 0;
    state->lastScroll = 0;
    banner.textWidth = width;
    banner.height = banner.rect.bottom - banner.rect.top;
    banner.dib = CreateDib(RectWidth(banner.rect), RectHeight(banner.rect));
    // On failure the banner holds no picture and DrawSlideShowFrame draws nothing.
    if (!banner.dib) return false;
    DrawBanner(banner, size);
    return true;
}

bool StartSlideShowText(ViewerDocument& doc) {
    SlideShowState* state = doc.slideShow.get();
    if (!state || !PrepareSlideShowBanner(doc)) return false;
    // One step more than there are characters. If the banner could not be prepared this is not
    // reached, so a used-up count stays used up and the next tick passes on to the following text.
    state->banner.charsLeft =
        static_cast<int16_t>(std::min<size_t>(state->banner.text.Length() + 1, INT16_MAX));
    state->banner.scrollBase = 0;
    state->lastScroll = 0;
    state->scrollOffset = SlideShowState::kStepDone;
    return true;
}

SlideShowTickResult SlideShowTick(ViewerDocument& doc) {
    SlideShowState* state = State(doc);
    if (!state) return SlideShowTickResult::Idle;
    state->ticked = false;
    // Leaves before the marks below are cleared, so a paused banner stays on the screen where it
    // was.
    if (state->mode != SlideShowMode::Playing || state->index >= static_cast<int16_t>(state->texts.size()))
        return SlideShowTickResult::Idle;
    state->lastScroll = -1;
    // Stays unset on the tick that changes texts, so the new banner first appears on the tick
    // after it.
    state->bannerTop = SlideShowState::kNoBannerTop;
    SlideShowBanner& banner = state->banner;
    if (banner.charsLeft <= 0) {
        if (++state->index >= static_cast<int16_t>(state->texts.size())) {
            state->mode = SlideShowMode::Finished;
            state->index = 0;
            return SlideShowTickResult::Idle;
        }
        StartSlideShowText(doc);
        return SlideShowTickResult::NextText;
    }
    state->ticked = true;
    if (state->scrollOffset == SlideShowState::kStepDone) state->scrollOffset = banner.scrollBase;
    // The offset is taken before it advances, so a text's first moving tick shows the banner at
    // the left edge.
    state->lastScroll = static_cast<int16_t>(-state->scrollOffset);
    state->bannerTop = static_cast<uint16_t>(banner.rect.bottom - state->bannerHeight);
    state->scrollOffset += kSpeedBase - doc.engineOptions.slideShowSpeed;
    // One character step. With an average width of 12 and 5 pixels a tick, the banner is shown at
    // 0, 5 and 10; then 15 passes 12, the base becomes 12 and the next tick shows 12. The excess
    // is dropped, so each step covers exactly the average width.
    if (state->scrollOffset >= banner.scrollBase + banner.averageCharWidth) {
        banner.scrollBase = static_cast<int16_t>(banner.scrollBase + banner.averageCharWidth);
        --banner.charsLeft;
        state->scrollOffset = SlideShowState::kStepDone;
    }
    return SlideShowTickResult::Moved;
}

void DrawSlideShowLayer(const ViewerDocument& doc, Dib& screen) {
    const SlideShowState* state = State(doc);
    // The dot shows while playing and while paused; in the other two modes no object is being
    // read.
    if (!state || state->mode == SlideShowMode::Ready || state->mode == SlideShowMode::Finished) return;
    if (state->index < 0 || static_cast<size_t>(state->index) >= state->objects.size()) return;
    const PageObject* object = state->objects[static_cast<size_t>(state->index)];
    if (!object) return;
    const int32_t zoom = std::max(doc.zoom, 1);
    int32_t x = TwipsToPixels(object->bounds.left, zoom, doc.dpiX);
    int32_t y = Py(doc, object->bounds.top);
    // Brings the dot from the foot of the first line to its top. Boxes made for grid cells have no
    // runs and are not raised.
    if (const auto* box = ObjectAs<PageTextBox>(object)) y -= FirstLineHeight(doc, *box);
    // A page outside the flow layout is placed by its rectangle on the screen; a flow layout page
    // starts at the scroll origin instead.
    if (!IsFlowLayoutPage(doc)) {
        const Rect page = ComputePageScreenRect(doc, GetPageSizePixels(doc, zoom, doc.currentPage));
        x += page.left;
        y += page.top;
    } else {
        x -= doc.scrollOrigin.x;
        y -= doc.scrollOrigin.y;
    }
    FillDisc(screen, x, y, kPointerSize, kPointerColour);
}

void DrawSlideShowFrame(const ViewerDocument& doc, Dib& screen) {
    const SlideShowState* state = State(doc);
    if (!state || state->lastScroll == -1 || state->bannerTop == SlideShowState::kNoBannerTop ||
        !state->banner.dib)
        return;
    const Dib& banner = *state->banner.dib;
    // Zero or negative: the picture's left edge moves off the screen while its long right part
    // follows.
    const int32_t x = state->lastScroll;
    const PixelBox whole{0, 0, banner.width(), banner.height()};
    // Source and target have the same size, so nothing is scaled. The row comes from the height of
    // the screen passed in; bannerTop only tells whether there is a banner to show.
    BlitDibScaled(screen, {x, screen.height() - banner.height(), whole.width, whole.height}, banner, whole);
}

}  // namespace kx
