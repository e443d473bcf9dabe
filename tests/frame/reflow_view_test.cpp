// The reflow view switched on by its event on a PDF and on a deck's slides written here: the
// page's text is laid out anew in rows that fit the screen's width, every word of the page is in
// them once and in order, the screen shows the rows one below the other, and switching back
// restores the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_objects_drawer.h"
#include "frame/view/page_view.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"
#include "port/host_settings.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 320, kScreenHeight = 480;
constexpr int kDpi = 144;

struct Heard {
    std::vector<uint16_t> screen;
    int width = 0;
    bool timer = false, loaded = false;
} gHeard;

void Listener(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_TIMER_START) gHeard.timer = true;
    if (result->nType == KX_RESULT_TIMER_STOP) gHeard.timer = false;
    if (result->nType == KX_RESULT_LOAD_COMPLETE) gHeard.loaded = true;
    if (result->nType == KX_RESULT_DRAW_BITMAP) {
        const auto* bitmap = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload);
        gHeard.width = bitmap->width;
        gHeard.screen.assign(bitmap->pixels, bitmap->pixels + size_t(bitmap->width) * bitmap->height);
    }
}

void RunTimer() {
    test::TickWhile(gHeard.timer, &Listener, 100000);
}

bool Open(const std::string& path) {
    gHeard = Heard{};
    if (test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener) != KX_OK) return false;
    if (test::OpenDocument(path, &Listener) != KX_OK) return false;
    RunTimer();
    return gHeard.loaded;
}

void ToggleReflow() {
    KxWordEvent event{.type = KX_EVENT_REFLOW, .parameter = 0, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
    RunTimer();
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string Narrow(const Vector<char16_t>& chars) {
    std::string text;
    for (char16_t c : chars)
        text += c < 0x80 ? char(c) : '?';
    return text;
}

// The text the reflow view shows, in its order: ordinary boxes with their rows, and the row
// boxes of each paragraph. `rowsFit` says whether every row stays inside `width` twips.
std::string ShownText(const PageObjectPage& page, int32_t width, bool& rowsFit) {
    std::string text;
    rowsFit = true;
    for (size_t i = 0; i < page.GetObjectCount(); ++i) {
        const auto* box = ObjectAs<PageTextBox>(page.GetObject(i));
        if (!box || box->linkKind == ReflowLink::Merged || box->linkKind == ReflowLink::Paragraph) continue;
        for (const ReflowRow& row : box->reflowRows)
            rowsFit = rowsFit && row.startX >= 0 && row.endX <= width;
        for (const auto& run : box->runs)
            text += Narrow(run->chars) + " ";
    }
    return text;
}

// The bands of the screen's pixel rows that hold something darker than the paper: one a line of
// text drawn.
int InkedBands(const std::vector<uint16_t>& screen, int width) {
    int bands = 0;
    bool inked = false;
    for (size_t y = 0; (y + 1) * width <= screen.size(); ++y) {
        const bool row = std::any_of(screen.begin() + long(y * width), screen.begin() + long((y + 1) * width),
                                     [](uint16_t p) { return p != 0xFFFF; });
        bands += row && !inked;
        inked = row;
    }
    return bands;
}

size_t ReflowRows(const PageObjectPage& page) {
    size_t rows = 0;
    for (size_t i = 0; i < page.GetObjectCount(); ++i)
        if (const auto* box = ObjectAs<PageTextBox>(page.GetObject(i));
            box && (box->linkKind == ReflowLink::Row || box->linkKind == ReflowLink::Ordinary))
            rows += box->reflowRows.size();
    return rows;
}

const std::vector<std::string> kLines = {
    "The quick brown fox jumps over the lazy dog while the farmer counts his sheep twice",
    "Reflowed text must fit the narrow screen of a phone and keep every single word", "Short line",
    "A last line that is long enough to be wrapped onto a second row of the column too"};

// A deck's converted slides, each line a text box of its own across the slide.
bool WriteDeckPages(const std::string& path, int slides = 1) {
    test::QdxBuilder deck(SourceKind::Pptx);
    for (int i = 0; i < slides; ++i) {
        PageObjectPage& slide = deck.AddPage(14400, 10800);
        int32_t top = 1200;
        for (const std::string& line : kLines)
            deck.AddText(slide, {700, top += 600, 13000, 400}, std::u16string(line.begin(), line.end()));
    }
    return deck.Write(path);
}

void ExpectReflowKeepsEveryWord(const std::string& path) {
    ASSERT_TRUE(Open(path));
    ViewerDocument* doc = GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    const size_t objectsBefore = doc->currentPageObject->GetObjectCount();

    ToggleReflow();
    ASSERT_TRUE(doc->viewFlags & uint16_t(ViewFlag::Reflow));
    const PageObjectPage& page = *doc->currentPageObject;
    const int32_t screenTwips = PixelsToTwips(kScreenWidth, doc->zoom, doc->dpiX);
    bool rowsFit = false;
    std::string all;
    for (const std::string& line : kLines)
        all += line + " ";
    EXPECT_EQ(Words(ShownText(page, screenTwips, rowsFit)), Words(all));
    EXPECT_TRUE(rowsFit) << "every row fits the screen's width";
    ASSERT_TRUE(page.reflowRect.has_value());
    EXPECT_LE(page.reflowRect->width, screenTwips) << "the column needs no sideways scroll";
    EXPECT_GT(ReflowRows(page), kLines.size()) << "long lines wrap";
    EXPECT_EQ(size_t(InkedBands(gHeard.screen, gHeard.width)), ReflowRows(page))
        << "each row drawn on its own";

    ToggleReflow();
    EXPECT_FALSE(doc->viewFlags & uint16_t(ViewFlag::Reflow));
    EXPECT_EQ(doc->currentPageObject->GetObjectCount(), objectsBefore) << "the reflow's own boxes are gone";
    test::FinalizeEngine(&Listener);
}

TEST(ReflowView, APdfPageReadsInTheScreenWidthWithEveryWord) {
    test::ScratchFolder folder;
    const std::string path = folder / "text.pdf";
    ASSERT_TRUE(test::WriteTextPdf(path, kLines));
    ExpectReflowKeepsEveryWord(path);
}

TEST(ReflowView, ASlideReadsInTheScreenWidthWithEveryWord) {
    test::ScratchFolder folder;
    const std::string path = folder / "slides.qdx";
    ASSERT_TRUE(WriteDeckPages(path));
    ExpectReflowKeepsEveryWord(path);
}

// While the page is drawn anew for the reflow view, or back out of it, the host is not shown
// the screen half drawn (the timer's screens of a long drawing are held); its setting for such
// screens comes back after.
TEST(ReflowView, TheSwitchIsNotShownHalfDrawn) {
    test::ScratchFolder folder;
    const std::string path = folder / "text.pdf";
    ASSERT_TRUE(test::WriteTextPdf(path, kLines));
    ASSERT_TRUE(Open(path));
    // Whether such screens were let through as each drawing of the page began.
    static std::vector<bool> shownHalfDrawn;
    SetPageObjectsDrawer([](const PageDrawRequest& request) {
        shownHalfDrawn.push_back(GetFrameContext().view.sendViewBitmaps);
        DrawPageObjects(request);
    });
    for (const char* way : {"into the reflow view", "back out of it"}) {
        shownHalfDrawn.clear();
        ToggleReflow();
        // The screen's own tiles come first; the tiles around it follow once it is sent.
        ASSERT_FALSE(shownHalfDrawn.empty()) << way;
        EXPECT_FALSE(shownHalfDrawn.front()) << way;
        EXPECT_TRUE(GetFrameContext().view.sendViewBitmaps) << way;
    }
    SetPageObjectsDrawer(&DrawPageObjects);
    test::FinalizeEngine(&Listener);
}

// In the continuous layout the pages drawn before are drawn again for the reflow view, also at a
// zoom that the reflow view keeps.
TEST(ReflowView, TheContinuousLayoutShowsTheReflowedRows) {
    test::ScratchFolder folder;
    const std::string path = folder / "slides.qdx";
    ASSERT_TRUE(WriteDeckPages(path, 2));
    ASSERT_TRUE(Open(path));
    KxWordEvent continuous{.type = KX_EVENT_LAYOUT_MODE, .parameter = 0, .words = {1}};
    ASSERT_EQ(DvSetGUIEvent(&continuous, &Listener), KX_OK);
    RunTimer();
    ViewerDocument* doc = GetCurrentDocument();
    ASSERT_TRUE(doc && doc->layout.continuous());
    // A zoom the reflow view keeps: the slides drawn at it are not of the reflow view's size.
    KxWordEvent zoom{.type = KX_EVENT_ZOOM_FIRST + 2, .parameter = 100, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&zoom, &Listener), KX_OK);
    RunTimer();
    ASSERT_EQ(doc->zoom, 100);
    ToggleReflow();
    ASSERT_TRUE(doc->viewFlags & uint16_t(ViewFlag::Reflow));
    EXPECT_GT(size_t(InkedBands(gHeard.screen, gHeard.width)), kLines.size())
        << "the slide's wrapped rows, not its four lines";
    ToggleReflow();
    EXPECT_FALSE(doc->viewFlags & uint16_t(ViewFlag::Reflow));
    test::FinalizeEngine(&Listener);
}

// A page of `lines` lines of text for each count, in one PDF.
bool WriteTextPagesPdf(const std::string& path, const std::vector<int>& lines) {
    const int pages = int(lines.size());
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    for (int i = 0; i < pages; ++i) {
        std::string content = "BT /F1 12 Tf 14 TL 40 760 Td";
        for (int line = 0; line < lines[size_t(i)]; ++line)
            content += " (" + kLines[size_t(line) % kLines.size()] + ") Tj T*";
        content += " ET";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(5 + 2 * i) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "\nendstream");
    }
    std::ofstream out(path, std::ios::binary);
    out << test::AssemblePdf(objects);
    return bool(out);
}

void Drag(int dy) {
    KxWordEvent drag{.type = 27, .parameter = 0, .words = {0, 0, dy}};
    ASSERT_EQ(DvSetGUIEvent(&drag, &Listener), KX_OK);
    RunTimer();
}

// The reflowed pages differ in height, and a page not laid out yet is measured by the one being
// read: a long drag back to the start still ends with the first page at the view's top.
TEST(ReflowView, ADragBackToTheStartEndsWithTheFirstPageAtTheTop) {
    test::ScratchFolder folder;
    const std::string path = folder / "pages.pdf";
    ASSERT_TRUE(WriteTextPagesPdf(path, {2, 40, 2}));
    ASSERT_TRUE(Open(path));
    KxWordEvent continuous{.type = KX_EVENT_LAYOUT_MODE, .parameter = 0, .words = {1}};
    ASSERT_EQ(DvSetGUIEvent(&continuous, &Listener), KX_OK);
    RunTimer();
    ToggleReflow();
    ViewerDocument* doc = GetCurrentDocument();
    ASSERT_TRUE(doc && doc->layout.continuous() && (doc->viewFlags & uint16_t(ViewFlag::Reflow)));
    PageView view(*doc);
    for (int step = 0; step < 3; ++step)
        Drag(-1500);
    ASSERT_EQ(view.FindViewEntryForPage(1), nullptr) << "the first page left the view";
    Drag(32767);
    const PageViewEntry* first = view.FindViewEntryForPage(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rect.top, view.viewRect().top) << "no paper above the first page";
    test::FinalizeEngine(&Listener);
}

// A pinch in the single-page reflow view lays the page out anew for its zoom, and a saved view
// restored there puts back a place on the page's own layout: either way the reflowed page is read
// again from its top at no less than the reflow view's zoom, as a page turned to is.
TEST(ReflowView, APinchOrARestoredViewStartsTheReflowedPageAgainAtItsTop) {
    test::ScratchFolder folder;
    const std::string path = folder / "pages.pdf";
    ASSERT_TRUE(WriteTextPagesPdf(path, {40}));
    port::HostSettings& settings = port::GetHostSettings();
    const port::HostSettings kept = settings;
    const std::string info = folder / "info.dat";
    std::strcpy(settings.bookmarkPath, info.c_str());
    constexpr uint16_t kZoomTo = 14;
    constexpr int kPhase = 3, kStep = 1, kEnd = 2;
    const auto pinch = [](ViewerDocument& doc) {
        KxWordEvent event{.type = kZoomTo, .parameter = uint16_t(doc.zoom + 50), .words = {}};
        event.words[kPhase] = kStep;
        ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        event.words[kPhase] = kEnd;
        DvSetGUIEvent(&event, &Listener);
        RunTimer();
    };
    const auto restore = [](ViewerDocument&) {
        KxWordEvent event{.type = KX_EVENT_BOOKMARK_RESTORE, .parameter = 0, .words = {}};
        ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
    };
    const struct {
        const char* what;
        void (*step)(ViewerDocument&);
    } cases[] = {{"a pinch", pinch}, {"a restore", restore}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Open(path));
        ToggleReflow();
        ViewerDocument* doc = GetCurrentDocument();
        ASSERT_TRUE(doc && (doc->viewFlags & uint16_t(ViewFlag::Reflow)));
        Drag(-300);
        ASSERT_GT(doc->scrollOrigin.y, 0) << c.what << ": the reflowed page is read further down";
        KxWordEvent save{.type = KX_EVENT_BOOKMARK_SAVE, .parameter = 0, .words = {1}};
        DvSetGUIEvent(&save, &Listener);
        c.step(*doc);
        EXPECT_GE(doc->zoom, doc->reflowZoom) << c.what;
        EXPECT_EQ(doc->scrollOrigin.y, 0) << c.what;
        test::FinalizeEngine(&Listener);
    }
    settings = kept;
}

}  // namespace
}  // namespace kx
