#include "pdf/pdf_text.h"

#include <GfxFont.h>
#include <PDFDoc.h>
#include <TextOutputDev.h>

#include <cmath>
#include <cstring>

#include "base/checked.h"
#include "base/yield.h"
#include "pdf/image_cache.h"
#include "pdf/pdf_document.h"

namespace kx {
namespace {

constexpr double kTwipsPerPoint = 15;
constexpr double kDefaultDescent = -0.35;
constexpr char16_t kSpace = u' ';

int32_t Twips(double points) {
    return SaturateCast<int32_t>(points * kTwipsPerPoint);
}

void AppendUtf16(std::u16string& text, std::vector<int32_t>& positions, Unicode u, int32_t position) {
    if (u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) u = 0xFFFD;
    if (u >= 0x10000) {
        u -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (u >> 10));
        text += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
        positions.push_back(position);
        positions.push_back(position);
        return;
    }
    text += static_cast<char16_t>(u);
    positions.push_back(position);
}

std::u16string FaceName(std::string name) {
    std::u16string face;
    for (unsigned char c : name) {
        if (face.size() == PdfTextFormat::kFaceUnits) break;
        face += static_cast<char16_t>(c);
    }
    return face;
}

// The face, style and colour of a word, as the format table records them.
PdfTextFormat FormatOf(const TextWord& word, bool forceBold) {
    PdfTextFormat format;
    const TextFontInfo* info = word.getFontInfo(0);
    std::string name;
    if (info && info->getFontName()) name = info->getFontName()->toStr();
    if (auto plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
    if (name.empty()) {
        name = "VellFont";
    } else {
        format.bold = info->isBold();
        format.italic = info->isItalic();
        for (const char* cut : {"Bold", "Italic", "Oblique", "-", ","}) {
            const auto at = name.find(cut);
            if (at == std::string::npos) continue;
            if (std::strcmp(cut, "Bold") == 0) format.bold = true;
            if (std::strcmp(cut, "Italic") == 0 || std::strcmp(cut, "Oblique") == 0) format.italic = true;
            name.resize(at);
        }
    }
    format.bold = format.bold || forceBold;
    format.face = FaceName(name);
    format.sizeKey = SaturateCast<int>(std::floor(word.getFontSize() * kTwipsPerPoint + 0.5));
    double r = 0, g = 0, b = 0;
    word.getColor(&r, &g, &b);
    auto byte = [](double c) {
        return static_cast<uint32_t>(SaturateCast<int>(std::lround(c * 255)) & 0xFF);
    };
    format.color = byte(r) | byte(g) << 8 | byte(b) << 16;
    return format;
}

int FormatIndex(PdfPageText& text, const PdfTextFormat& format) {
    for (size_t i = 0; i < text.formats.size(); ++i)
        if (text.formats[i] == format) return static_cast<int>(i);
    text.formats.push_back(format);
    return static_cast<int>(text.formats.size() - 1);
}

struct WordBox {
    double xMin, yMin, xMax, yMax;
};

WordBox BoxOf(const TextWord& word) {
    WordBox box{};
    word.getBBox(&box.xMin, &box.yMin, &box.xMax, &box.yMax);
    return box;
}

bool SameText(const TextWord& a, const TextWord& b) {
    if (a.getLength() != b.getLength()) return false;
    for (int i = 0; i < a.getLength(); ++i)
        if (*a.getChar(i) != *b.getChar(i)) return false;
    return true;
}

// A word drawn again over the one before it, as producers fake bold.
bool Overprints(const TextWord& word, const TextWord* previous) {
    if (!previous || word.getRotation() != 0 || !SameText(word, *previous)) return false;
    const WordBox a = BoxOf(word), b = BoxOf(*previous);
    return std::abs(a.xMin - b.xMin) < 1 && std::abs(a.yMin - b.yMin) < 1;
}

class PageTextBuilder {
  public:
    explicit PageTextBuilder(PdfPageText& text) : text_(text) {}

    void add(const TextWord& word) {
        if (Overprints(word, previous_)) {
            if (!text_.boxes.empty() && !text_.boxes.back().lines.empty())
                text_.boxes.back().lines.front().format = FormatIndex(text_, FormatOf(word, true));
            return;
        }
        previous_ = &word;
        const WordBox box = BoxOf(word);
        const int32_t left = Twips(box.xMin), top = Twips(box.yMin), right = Twips(box.xMax),
                      bottom = Twips(box.yMax);
        if (text_.boxes.empty() || bottom != lastBottom_) {
            const double descent = word.getFontInfo(0) ? word.getFontInfo(0)->getDescent() : kDefaultDescent;
            PdfTextBox& added = text_.boxes.emplace_back();
            added.left = left;
            added.top = SaturateCast<int32_t>(bottom + descent * word.getFontSize());
            added.width = right - left;
            added.height = bottom - top;
            added.rotation = word.getRotation() % 2 == 1 ? 90 : 0;
            added.first[0] = left, added.first[1] = top, added.first[2] = right, added.first[3] = bottom;
        } else {
            PdfTextBox& current = text_.boxes.back();
            current.width = right - current.left;
            current.height = std::max(current.height, bottom - top);
        }
        lastBottom_ = bottom;
        text_.boxes.back().lines.push_back(lineOf(word));
    }

  private:
    PdfTextLine lineOf(const TextWord& word) {
        PdfTextLine line;
        for (int i = 0; i < word.getLength(); ++i)
            AppendUtf16(line.text, line.positions, *word.getChar(i), std::max(0, Twips(word.getEdge(i))));
        const int32_t end = std::max(0, Twips(word.getEdge(word.getLength())));
        line.positions.push_back(end);
        line.text += kSpace;
        line.positions.push_back(end);
        line.format = FormatIndex(text_, FormatOf(word, false));
        return line;
    }

    PdfPageText& text_;
    const TextWord* previous_ = nullptr;
    int32_t lastBottom_ = 0;
};

bool StopOnCancel(void* cancelled) {
    if (TryYield() == YieldStatus::Cancelled) *static_cast<bool*>(cancelled) = true;
    return *static_cast<bool*>(cancelled);
}

}  // namespace

PdfPageText ExtractPdfPageText(PdfDocument& document, int pageIndex) {
    PdfPageText text;
    if (document.needsPassword() || pageIndex < 0 || pageIndex >= document.pageCount()) return text;
    bool cancelled = false;
    // The text pass decodes no images; what the cache holds is given back to the heap.
    document.images().clear();
    {
        TextOutputDev device(nullptr, false, 0, /*rawOrderA=*/true, false);
        document.doc().displayPageSlice(&device, pageIndex + 1, 72, 72, 0, false, false, false, -1, -1, -1,
                                        -1, StopOnCancel, &cancelled);
        if (!cancelled) {
            std::unique_ptr<TextWordList> words = device.makeWordList();
            PageTextBuilder builder(text);
            for (int i = 0; i < words->getLength(); ++i)
                builder.add(*words->get(i));
        }
    }
    if (cancelled) {
        detail::ForceYieldCheck();
        YieldPoint();
    }
    return text;
}

}  // namespace kx
