#include "pdf/pdf_page_model.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"
#include "pdf/pdf_text.h"
#include "pdf/reading_order.h"

namespace kx {
namespace {

constexpr int16_t kWordLine = 1;

// Positions are kept in 16 bits: a page wider than that holds its far words at the last one
// rather than wrapping them back to the left edge.
uint16_t Position16(int32_t twips) {
    return static_cast<uint16_t>(std::clamp<int32_t>(twips, 0, std::numeric_limits<uint16_t>::max()));
}

uint16_t Value16(int32_t v) {
    return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, std::numeric_limits<uint16_t>::max()));
}

CharFormatRecord RecordOf(const PdfTextFormat& format) {
    CharFormatRecord record;
    std::copy_n(format.face.begin(), std::min(format.face.size(), record.faceName.size()),
                record.faceName.begin());
    record.size = static_cast<int16_t>(format.sizeKey);
    record.bold = format.bold;
    record.italic = format.italic;
    record.color = static_cast<int32_t>(format.color);
    record.widthPercent = static_cast<uint16_t>(std::clamp(format.widthPercent, 0, 0xFFFF));
    record.backgroundColor = -1;
    record.shadowColor = -1;
    return record;
}

// The words that follow the first on a baseline are grouped: a group opens before the second,
// and each further word closes the group and opens the next.
class GroupMarks {
  public:
    explicit GroupMarks(PageObjectPage& page) : page_(page) {}
    ~GroupMarks() {
        if (last_ == RegionKind::OpenList) pdfEmitLayoutMarker(RegionKind::CloseList);
    }
    void beforeFollowingWord() {
        if (last_ == RegionKind::Plain) {
            pdfEmitLayoutMarker(RegionKind::OpenList);
        } else if (last_ == RegionKind::OpenList) {
            pdfEmitLayoutMarker(RegionKind::CloseList);
            pdfEmitLayoutMarker(RegionKind::OpenList);
        }
    }

  private:
    void pdfEmitLayoutMarker(RegionKind kind) {
        auto region = std::make_unique<PageRegionObject>();
        region->regionKind = uint32_t(kind);
        page_.Append(std::move(region));
        last_ = kind;
    }
    PageObjectPage& page_;
    RegionKind last_ = RegionKind::Plain;  // none yet
};

void AddLine(PageTextBox& box, const PdfTextLine& word, uint16_t format) {
    PageTextLine& line = *box.AddRun();
    // Sized first and filled in place: a copy through the vectors' allocator goes a unit at a time.
    line.chars.resize(word.text.size());
    std::memcpy(line.chars.data(), word.text.data(), word.text.size() * sizeof(char16_t));
    line.positions.resize(word.positions.size());
    for (size_t i = 0; i < word.positions.size(); ++i)
        line.positions[i] = Position16(word.positions[i]);
    line.formatIndex = format;
    line.lineFlag = kWordLine;
    line.SyncArrays();
}

std::unique_ptr<PageTextBox> BoxOf(const PdfTextBox& word) {
    auto box = std::make_unique<PageTextBox>();
    box->bounds = {.left = word.left, .top = word.top, .width = word.width, .height = word.height};
    if (word.rotation == 90) {
        box->rotation = 90;
        for (int i = 0; i < 4; ++i)
            box->layout[i] = Value16(word.first[i]);
    }
    box->rightToLeft = word.rightToLeft;
    // Selection boxes of a word reach a sixth of its height above and below it.
    box->SetLineGap(word.height / 3);
    return box;
}

}  // namespace

void PdfBuildPageText(const PdfPageText& text, PageObjectDocument& document, PageObjectPage& page) {
    Vector<uint16_t> formats;
    formats.reserve(text.formats.size());
    for (const PdfTextFormat& format : text.formats)
        formats.push_back(document.FindOrAddCharFormat(RecordOf(format)).value_or(0));
    auto formatOf = [&](int index) {
        return index >= 0 && size_t(index) < formats.size() ? formats[size_t(index)] : uint16_t{0};
    };
    GroupMarks marks(page);
    for (const PdfTextBox& words : text.boxes) {
        if (words.lines.empty()) continue;
        auto* box = static_cast<PageTextBox*>(page.Append(BoxOf(words)));
        box->runs.reserve(words.lines.size());
        size_t first = 0;
        for (size_t i = 0; i < words.lines.size(); ++i) {
            if (i > 0) marks.beforeFollowingWord();
            const PdfTextLine& word = words.lines[i];
            AddLine(*box, word, formatOf(word.format));
            // The reflow view sets a right-to-left word of a line read left to right in display
            // order; its own space stays after it.
            if (!words.rightToLeft && word.text.size() > 1 &&
                std::any_of(word.text.begin(), word.text.end(),
                            [](char16_t u) { return IsRightToLeftLetter(u); }))
                box->AddDirectionRun(1, int16_t(std::min<size_t>(first, INT16_MAX)),
                                     int16_t(std::min<size_t>(first + word.text.size() - 2, INT16_MAX)));
            first += word.text.size();
        }
    }
}

}  // namespace kx
