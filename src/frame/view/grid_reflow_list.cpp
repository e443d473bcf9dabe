#include "frame/view/grid_reflow_list.h"

#include "frame/document/viewer_document.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/text_objects.h"

namespace kx {
namespace {

constexpr uint16_t kTextFrameShape = 211, kPictureFrameShape = 75;
// A text shorter than this is joined to the text before it.
constexpr size_t kShortText = 20;
constexpr char16_t kNoBreakSpace = 0xA0;

bool IsFrame(const PageObject& object) {
    const auto* shape = ObjectAs<PageShape>(&object);
    return shape && (shape->type == kTextFrameShape || shape->type == kPictureFrameShape);
}

bool EndsWithNoBreakSpace(const PageTextBox& box) {
    for (auto run = box.runs.rbegin(); run != box.runs.rend(); ++run)
        if (*run && !(*run)->chars.empty()) return (*run)->chars.back() == kNoBreakSpace;
    return false;
}

// The row of the grid that a vertical position (twips) falls in.
uint32_t RowAt(const PageGridInfo& grid, int32_t y) {
    int64_t top = 0;
    for (uint32_t row = 0; row < grid.cellLists.size(); ++row) {
        const GridRun* run = grid.FindRun(row, GridAxis::Rows);
        const int32_t height = run ? (run->hidden ? 0 : run->size) : grid.defaultRowHeight;
        top += height;
        if (y < top) return row;
    }
    return static_cast<uint32_t>(grid.cellLists.size());
}

class GridReflowList {
  public:
    GridReflowList(ViewerDocument& doc, PageObjectPage& page) : doc_(doc), page_(page) {}

    void Build() {
        for (size_t i = 0; i < page_.objects.size(); ++i) {
            PageObjectPtr& slot = page_.objects[i];
            if (!slot) continue;
            switch (slot->GetKind()) {
                case ObjectKind::Anchor:
                    Keep(slot);
                    break;
                case ObjectKind::Picture:
                case ObjectKind::DocumentPicture:
                    if (!TextOnly()) Keep(slot);
                    break;
                case ObjectKind::Shape:
                    if (!TextOnly() && IsFrame(*slot)) Keep(slot);
                    break;
                case ObjectKind::GridInfo:
                    grid_ = ObjectAs<PageGridInfo>(slot.get());
                    Keep(slot);
                    RowsToTextBoxes();
                    break;
                case ObjectKind::TextBox:
                    AddTextBox(slot);
                    break;
                case ObjectKind::TextString:
                    AddTextString(slot);
                    break;
                default:
                    break;
            }
        }
        page_.DestroyContents();
        page_.objects = std::move(list_);
        page_.gridInfoIndex = -1;
        for (size_t i = 0; i < page_.objects.size(); ++i)
            if (page_.objects[i]->GetKind() == ObjectKind::GridInfo)
                page_.gridInfoIndex = static_cast<int32_t>(i);
    }

  private:
    bool TextOnly() const { return doc_.viewFlags & static_cast<uint16_t>(ViewFlag::TextOnly); }

    void Keep(PageObjectPtr& slot) { list_.push_back(std::move(slot)); }

    // One text box a visible row that holds text; the frames that stand in the rows since the
    // previous box follow it.
    void RowsToTextBoxes() {
        uint32_t fromRow = 0;
        int64_t top = 0;
        for (uint32_t row = 0; row < grid_->cellLists.size(); ++row) {
            const GridRun* run = grid_->FindRun(row, GridAxis::Rows);
            const int32_t height = run ? (run->hidden ? 0 : run->size) : grid_->defaultRowHeight;
            top += height;
            if (height <= 0) continue;
            WString text = RowText(row);
            if (text.IsEmpty()) continue;
            auto box = std::make_unique<PageTextBox>();
            box->bounds = {.left = 0, .top = static_cast<int32_t>(top), .width = 0, .height = height};
            PageTextLine& line = *box->AddRun();
            line.chars.assign(text.Units(), text.Units() + text.Length());
            line.SyncArrays();
            list_.push_back(std::move(box));
            PlaceFrames(fromRow, row);
            fromRow = row + 1;
        }
    }

    WString RowText(uint32_t row) const {
        WString text;
        const GridCellList* cells = grid_->cellLists[row].get();
        if (!cells) return text;
        for (uint32_t column = 0; column < cells->cells.size(); ++column) {
            const GridCell* cell = cells->cells[column].get();
            if (!cell || cell->text.IsEmpty()) continue;
            const GridRun* run = grid_->FindRun(column, GridAxis::Columns);
            if (run && (run->hidden || run->size == 0)) continue;
            text.Append(cell->text);
            text.AppendChar(u' ');
        }
        return text;
    }

    void PlaceFrames(uint32_t fromRow, uint32_t toRow) {
        for (PageObjectPtr& slot : page_.objects)
            if (slot && IsFrame(*slot) && !TextOnly()) {
                const uint32_t row = RowAt(*grid_, slot->bounds.top);
                if (row >= fromRow && row <= toRow) Keep(slot);
            }
    }

    void AddTextBox(PageObjectPtr& slot) {
        auto& box = *ObjectAs<PageTextBox>(slot.get());
        const bool starts = !lastBox_ || !box.directionRuns.empty() ||
                            lastBox_->GetTextLength() >= kShortText || EndsWithNoBreakSpace(*lastBox_);
        if (!starts) {
            PageTextLine& into = *lastBox_->runs.front();
            into.chars.push_back(u' ');
            for (const auto& run : box.runs)
                if (run) into.chars.insert(into.chars.end(), run->chars.begin(), run->chars.end());
            into.SyncArrays();
            return;
        }
        JoinRuns(box);
        lastBox_ = &box;
        Keep(slot);
    }

    // All of a box's text goes into its first run, without the zero characters.
    static void JoinRuns(PageTextBox& box) {
        if (box.runs.empty()) box.AddRun();
        PageTextLine& first = *box.runs.front();
        for (size_t i = 1; i < box.runs.size(); ++i)
            if (box.runs[i])
                first.chars.insert(first.chars.end(), box.runs[i]->chars.begin(), box.runs[i]->chars.end());
        std::erase(first.chars, u'\0');
        box.SetLineCount(1);
        first.SyncArrays();
    }

    void AddTextString(PageObjectPtr& slot) {
        auto& text = *ObjectAs<PageTextString>(slot.get());
        if (text.segments.empty()) return;
        const bool starts = !lastString_ || lastString_->GetTextLength() >= kShortText;
        PageTextString& into = starts ? text : *lastString_;
        PageTextSegment& first = *into.segments.front();
        if (!starts) first.chars.push_back(u' ');
        for (size_t i = starts ? 1 : 0; i < text.segments.size(); ++i)
            if (text.segments[i])
                first.chars.insert(first.chars.end(), text.segments[i]->chars.begin(),
                                   text.segments[i]->chars.end());
        first.SyncMarks();
        if (!starts) return;
        text.SetSegmentCount(1);
        lastString_ = &text;
        Keep(slot);
    }

    ViewerDocument& doc_;
    PageObjectPage& page_;
    Vector<PageObjectPtr> list_;
    PageGridInfo* grid_ = nullptr;
    PageTextBox* lastBox_ = nullptr;
    PageTextString* lastString_ = nullptr;
};

}  // namespace

void BuildGridReflowList(ViewerDocument& doc, PageObjectPage& page) {
    GridReflowList(doc, page).Build();
}

}  // namespace kx
