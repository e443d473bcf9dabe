// The words that a slide's shapes draw themselves: the strings of a metafile picture (a chart or a
// table pasted as a picture draws its labels) and the text of a WordArt shape, which its geometry
// warps. The page carries them as text boxes whose lines are never drawn, so that the page's text,
// its search and its selection find them where the shape shows them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/checked.h"
#include "image/decode.h"
#include "image/metafile/metafile_words.h"
#include "image/page_source.h"
#include "pageobj/model/page_image.h"
#include "pageobj/model/text_objects.h"
#include "present/model/slide_emit.h"
#include "present/model/undrawn_text.h"

namespace kx {
namespace {

constexpr int16_t kWmfImage = 10, kEmfImage = 11;
constexpr int32_t kLargestSize = INT16_MAX;
// Strings whose bottoms lie within a quarter of their height stand on one line; one that starts
// within one height of the last one's end goes on with it.
constexpr int64_t kLineTolerance = 4;
constexpr int64_t kWordGapEms = 1;

bool IsBlank(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit <= u' '; });
}

class PictureWordBoxes final : public MetafileWordsSink {
  public:
    PictureWordBoxes(SlideEmitContext& c, const SlideShape& shape)
        : c_(c),
          shape_(shape),
          frame_{shape.left, shape.top, SaturateCast<int32_t>(int64_t{shape.left} + shape.width),
                 SaturateCast<int32_t>(int64_t{shape.top} + shape.height)} {}

    const Rect& frame() const { return frame_; }

    void OnWords(const MetafileWords& words) override {
        if (IsBlank(words.text) || !ShowsCentreOf(words.box) || Repeats(words)) return;
        const int32_t height = std::clamp(words.box.bottom - words.box.top, 1, kLargestSize);
        const std::optional<uint16_t> format =
            c_.builder.FindOrAddCharFormat({.size = int16_t(height),
                                            .bold = words.bold,
                                            .italic = words.italic,
                                            .faceName = {words.face.data(), words.face.size()}});
        if (!format) return;
        const Gap gap = GapAfterLast(words.box, height);
        PageTextBox* box = gap == Gap::None ? NewBox(words.box, height) : last_;
        if (!box) return;
        PageTextLine* line = c_.builder.AddTextLine(*box);
        if (!line) return;
        line->formatIndex = *format;
        line->lineFlag = kShapeWordsLine;
        if (gap == Gap::Space) line->chars.push_back(u' ');
        line->chars.insert(line->chars.end(), words.text.begin(), words.text.end());
        line->SyncArrays();
        box->bounds.width = std::max(box->bounds.width, words.box.right - box->bounds.left);
        box->bounds.height = std::max(box->bounds.height, height);
        last_ = box;
        lastWords_.assign(words.text.begin(), words.text.end());
        lastBox_ = words.box;
    }

  private:
    // How a string stands to the one before it: on a line of its own, going on from it, or going
    // on after a word space.
    enum class Gap : uint8_t { None, Touching, Space };

    Gap GapAfterLast(const Rect& box, int32_t height) const {
        if (!last_) return Gap::None;
        const int64_t tolerance = height / kLineTolerance;
        if (std::abs(int64_t{box.bottom} - lastBox_.bottom) > tolerance) return Gap::None;
        const int64_t gap = int64_t{box.left} - lastBox_.right;
        if (gap < -tolerance || gap > int64_t{height} * kWordGapEms) return Gap::None;
        return gap > tolerance ? Gap::Space : Gap::Touching;
    }

    // Text drawn again over itself, as a shadow or a heavier stroke is: kept once.
    bool Repeats(const MetafileWords& words) const {
        if (!last_ || words.text != std::u16string_view(lastWords_.data(), lastWords_.size())) return false;
        const int64_t tolerance = (int64_t{words.box.bottom} - words.box.top) / kLineTolerance;
        return std::abs(int64_t{words.box.left} - lastBox_.left) <= tolerance &&
               std::abs(int64_t{words.box.bottom} - lastBox_.bottom) <= tolerance;
    }

    PageTextBox* NewBox(const Rect& words, int32_t height) {
        auto* box = ObjectAs<PageTextBox>(c_.builder.AddObject(&c_.page, uint32_t(ObjectKind::TextBox)));
        if (!box) return nullptr;
        // A text box stands on its bottom edge.
        box->bounds = {words.left, words.bottom, 0, height};
        if (shape_.rotation != 0) {
            box->rotation = uint16_t(shape_.rotation);
            box->SetRotationCenter(ClampToInt32(int64_t{frame_.left} + shape_.width / 2),
                                   ClampToInt32(int64_t{frame_.top} + shape_.height / 2));
        }
        return box;
    }

    // The picture shows only what falls inside its frame.
    bool ShowsCentreOf(const Rect& box) const {
        const int64_t x = (int64_t{box.left} + box.right) / 2, y = (int64_t{box.top} + box.bottom) / 2;
        return x >= frame_.left && x < frame_.right && y >= frame_.top && y < frame_.bottom;
    }

    SlideEmitContext& c_;
    const SlideShape& shape_;
    Rect frame_;
    PageTextBox* last_ = nullptr;
    Vector<char16_t> lastWords_;
    Rect lastBox_{};
};

}  // namespace

void EmitWordArtWords(SlideEmitContext& c, const SlideShape& shape) {
    const WString& text = shape.wordArtText;
    if (IsBlank({text.Units(), text.Length()})) return;
    // The warp fills the shape's box: the words are laid out as one line squeezed to its width.
    const int32_t height = std::clamp(shape.height, 1, kLargestSize);
    const std::optional<uint16_t> format = c.builder.FindOrAddCharFormat(
        {.size = int16_t(height), .faceName = {shape.wordArtFont.Units(), shape.wordArtFont.Length()}});
    if (!format) return;
    auto* box = ObjectAs<PageTextBox>(c.builder.AddObject(&c.page, uint32_t(ObjectKind::TextBox)));
    if (!box) return;
    box->bounds = {shape.left, SaturateCast<int32_t>(int64_t{shape.top} + height), std::max(0, shape.width),
                   height};
    box->alignment = uint8_t(TextAlignment::Justified);
    if (shape.rotation != 0) box->rotation = uint16_t(shape.rotation);
    PageTextLine* line = c.builder.AddTextLine(*box);
    if (!line) return;
    line->formatIndex = *format;
    line->lineFlag = kShapeWordsLine;
    for (size_t i = 0; i < text.Length(); ++i)
        line->chars.push_back(text.Units()[i] == u'\n' || text.Units()[i] == u'\r' ? u' ' : text.Units()[i]);
    line->SyncArrays();
}

bool IsMetafileImageType(int16_t imageType) {
    return imageType == kWmfImage || imageType == kEmfImage;
}

void EmitPictureWords(SlideEmitContext& c, const SlideShape& shape, const PageImage& image) {
    Vector<uint8_t> loaded;
    std::span<const uint8_t> bytes = image.Data();
    if (bytes.empty() && image.source) {
        loaded = image.source->load();
        bytes = loaded;
    }
    if (bytes.empty()) return;
    PictureWordBoxes boxes(c, shape);
    const CropFractions crop = image.source ? image.source->crop() : CropFractions{};
    GatherMetafileWords(PictureSource::FromMemory(bytes.data(), bytes.size()), boxes.frame(), &crop, boxes);
}

}  // namespace kx
