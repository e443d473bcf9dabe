#include "pdf/pdf_text.h"

#include <GfxFont.h>
#include <PDFDoc.h>
#include <TextOutputDev.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "base/checked.h"
#include "base/yield.h"
#include "kxengine/porting.h"
#include "pdf/image_cache.h"
#include "pdf/interpreter_progress.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_word_font.h"
#include "pdf/reading_order.h"

namespace kx {
namespace {

constexpr double kTwipsPerPoint = 15;
constexpr double kDefaultDescent = -0.35;
constexpr char16_t kSpace = u' ';

int32_t Twips(double points) {
    return SaturateCast<int32_t>(points * kTwipsPerPoint);
}

// A character as UTF-16: one unit, or two beyond the first plane; one that Unicode leaves out
// becomes the replacement character.
struct Utf16Units {
    explicit Utf16Units(Unicode u) {
        if (u > 0x10FFFF || (u >= 0xD800 && u < 0xE000)) u = 0xFFFD;
        if (u >= 0x10000) {
            u -= 0x10000;
            units[0] = static_cast<char16_t>(0xD800 + (u >> 10));
            units[1] = static_cast<char16_t>(0xDC00 + (u & 0x3FF));
            count = 2;
        } else {
            units[0] = static_cast<char16_t>(u);
        }
    }
    char16_t units[2] = {};
    size_t count = 1;
};

std::u16string FaceName(std::string name) {
    std::u16string face;
    for (unsigned char c : name) {
        if (face.size() == PdfTextFormat::kFaceUnits) break;
        face += static_cast<char16_t>(c);
    }
    return face;
}

// A colour component (0..1) as a byte, through the 16.16 fixed point the format table was
// first filled with.
uint32_t ColourByte(double component) {
    const int64_t fixed = SaturateCast<int32_t>(std::clamp(component, 0.0, 1.0) * 65536);
    return static_cast<uint32_t>((fixed * 255 + 0x8000) >> 16) & 0xFF;
}

// The face and style that a font gives its words, as the format table records them.
PdfTextFormat FaceOf(const GfxFont* font, bool forceBold) {
    PdfTextFormat format;
    std::string name;
    if (font && font->getFamily() && !font->getFamily()->toStr().empty())
        name = font->getFamily()->toStr();
    else if (font && font->getName())
        name = *font->getName();
    if (auto plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
    if (name.empty() || !font) {
        name = "VellFont";
    } else {
        format.bold = font->getFlags() & fontBold;
        format.italic = font->getFlags() & fontItalic;
        for (const char* cut : {"Bold", "Italic", "Oblique", "-", ","}) {
            const auto at = name.find(cut);
            if (at == std::string::npos) continue;
            if (std::strcmp(cut, "Bold") == 0) format.bold = true;
            if (std::strcmp(cut, "Italic") == 0 || std::strcmp(cut, "Oblique") == 0) format.italic = true;
            name.resize(at);
        }
        format.bold = format.bold || forceBold;
    }
    format.face = FaceName(name);
    return format;
}

// The size, scaling and colour of a word: what its format adds to its font's face.
struct WordLook {
    int sizeKey = 0;
    int widthPercent = 0;
    uint32_t color = 0;
};

WordLook LookOf(const TextWord& word, int scale) {
    double r = 0, g = 0, b = 0;
    word.getColor(&r, &g, &b);
    return {.sizeKey = SaturateCast<int>(std::floor(word.getFontSize() * kTwipsPerPoint + 0.5)),
            .widthPercent = scale,
            .color = ColourByte(r) | ColourByte(g) << 8 | ColourByte(b) << 16};
}

bool HasLook(const PdfTextFormat& format, const WordLook& look) {
    return format.sizeKey == look.sizeKey && format.widthPercent == look.widthPercent &&
           format.color == look.color;
}

// The index of the format in the page's table, appended when the table lacks it.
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

// Whether `word`'s characters are the last ones of `previous` (all of them when as long).
bool EndsWith(const TextWord& previous, const TextWord& word) {
    const int skip = previous.getLength() - word.getLength();
    if (skip < 0) return false;
    for (int i = 0; i < word.getLength(); ++i)
        if (*word.getChar(i) != *previous.getChar(skip + i)) return false;
    return true;
}

// A word drawn again over the one before it, as producers fake bold: the same start, or the
// same end of a longer word before it. Only the same characters count, so that a different word
// set at the same place is kept.
bool Overprints(const TextWord& word, const TextWord& previous) {
    const WordBox a = BoxOf(word), b = BoxOf(previous);
    auto near = [](double u, double v) { return std::abs(u - v) < 1; };
    if (near(a.xMin, b.xMin) && near(a.yMin, b.yMin))
        return word.getLength() == previous.getLength() && EndsWith(previous, word);
    return previous.getLength() > word.getLength() && near(a.yMin, b.yMin) && near(a.xMax, b.xMax) &&
           near(a.yMax, b.yMax) && EndsWith(previous, word);
}

// A word as the pass keeps it until its line is put in reading order.
struct KeptWord {
    const TextWord* word;
    const GfxFont* font;
    bool bold;
};

// Fills `line` (whose glyphs keep the room they had) with the word's glyphs.
void SetGlyphsOf(const TextWord& word, int source, LineWord& line) {
    line.source = source;
    line.glyphs.resize(size_t(std::max(0, word.getLength())));
    for (int i = 0; i < word.getLength(); ++i)
        line.glyphs[size_t(i)] = {
            .unit = *word.getChar(i), .left = word.getEdge(i), .right = word.getEdge(i + 1)};
}

bool SameOrder(const TextWord& word, const LineWord& glyphs) {
    for (int i = 0; i < word.getLength(); ++i)
        if (glyphs.glyphs[size_t(i)].left != word.getEdge(i) ||
            glyphs.glyphs[size_t(i)].unit != *word.getChar(i))
            return false;
    return true;
}

class PageTextBuilder {
  public:
    PageTextBuilder(PdfPageText& text, const WordFontDevice& device, XRef& xref, WordRules& rules)
        : text_(text), device_(device), xref_(xref), rules_(rules) {}

    // The words of one line of the text device's reading order, in buffers kept from line to line.
    void addLine(const TextLine& line) {
        std::vector<KeptWord>& kept = kept_;
        kept.clear();
        for (const TextWord* word = line.getWords(); word; word = word->nextWord())
            keep(*word, kept);
        if (kept.empty()) return;
        std::vector<LineWord>& order = order_;
        order.resize(kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            SetGlyphsOf(*kept[i].word, int(i), order[i]);
        lineRightToLeft_ = ReadsRightToLeft(order);
        PutInReadingOrder(order);
        newLine_ = true;
        for (const LineWord& glyphs : order)
            pdfEmitTextWord(kept[size_t(glyphs.source)], glyphs);
    }

  private:
    // A page sets only a few fonts: each is looked up once a page.
    WordRule ruleOf(const GfxFont* font) {
        if (!font) return WordRule::Skip;
        for (const auto& [known, rule] : pageRules_)
            if (known == font) return rule;
        return pageRules_.emplace_back(font, rules_.ruleOf(xref_, font)).second;
    }

    void keep(const TextWord& word, std::vector<KeptWord>& kept) {
        const GfxFont* font = device_.fontOf(word);
        switch (ruleOf(font)) {
            case WordRule::Skip:
                return;
            case WordRule::Emit:
                kept.push_back({&word, font, false});
                return;
            case WordRule::Overprint:
                break;
        }
        if (word.getRotation() != 0) return;
        // The text device keeps one copy of a glyph drawn again over itself; the copies mark the
        // word bold. A whole word that it kept twice is dropped here.
        if (previous_ && Overprints(word, *previous_->word)) return pdfSetLastBoxFont(kept);
        previous_ = KeptWord{&word, font, device_.overprinted(word)};
        kept.push_back(*previous_);
    }

    // The word drawn before a copy of it takes the bold format.
    static void pdfSetLastBoxFont(std::vector<KeptWord>& kept) {
        if (!kept.empty()) kept.back().bold = true;
    }

    void pdfEmitTextWord(const KeptWord& kept, const LineWord& glyphs) {
        const TextWord& word = *kept.word;
        const WordBox box = BoxOf(word);
        const int32_t left = Twips(box.xMin), top = Twips(box.yMin), right = Twips(box.xMax),
                      bottom = Twips(box.yMax);
        // A box holds the words of one baseline: a column of vertical writing is a line of its
        // own, though its words end at the same height as those of the column beside it.
        if (text_.boxes.empty() || bottom != lastBottom_ || (newLine_ && word.getRotation() % 2 == 1)) {
            const double descent = kept.font ? kept.font->getDescent() : kDefaultDescent;
            PdfTextBox& added = text_.boxes.emplace_back();
            // A box mostly holds the rest of its line.
            added.lines.reserve(order_.size());
            added.left = left;
            added.top = SaturateCast<int32_t>(bottom + descent * word.getFontSize());
            added.width = right - left;
            added.height = bottom - top;
            added.rotation = word.getRotation() % 2 == 1 ? 90 : 0;
            added.rightToLeft = lineRightToLeft_;
            added.first[0] = left, added.first[1] = top, added.first[2] = right, added.first[3] = bottom;
        } else {
            // A line read right to left adds its words leftwards.
            PdfTextBox& current = text_.boxes.back();
            const int32_t boxRight = std::max(current.left + current.width, right);
            current.left = std::min(current.left, left);
            current.width = boxRight - current.left;
            current.height = std::max(current.height, bottom - top);
        }
        lastBottom_ = bottom;
        newLine_ = false;
        text_.boxes.back().lines.push_back(lineOf(kept, glyphs));
    }

    // Each unit at its glyph's left edge, then a space at the word's right end. A word read
    // right to left has its positions falling.
    PdfTextLine lineOf(const KeptWord& kept, const LineWord& glyphs) {
        const TextWord& word = *kept.word;
        PdfTextLine line;
        double end = word.getEdge(word.getLength());
        if (!SameOrder(word, glyphs))
            for (const LineGlyph& glyph : glyphs.glyphs)
                end = std::max(end, glyph.right);
        // Each unit of a glyph at the glyph's left edge, then the space.
        size_t units = 1;
        for (const LineGlyph& glyph : glyphs.glyphs)
            units += Utf16Units(glyph.unit).count;
        line.text.resize(units);
        line.positions.resize(units + 1);
        size_t at = 0;
        for (const LineGlyph& glyph : glyphs.glyphs) {
            const Utf16Units utf16(glyph.unit);
            const int32_t left = std::max(0, Twips(glyph.left));
            for (size_t i = 0; i < utf16.count; ++i, ++at) {
                line.text[at] = utf16.units[i];
                line.positions[at] = left;
            }
        }
        const int32_t endTwips = std::max(0, Twips(end));
        line.text[at] = kSpace;
        line.positions[at] = line.positions[at + 1] = endTwips;
        line.format = pdfTextFontIndex(word, kept.font, device_.scaleOf(word), kept.bold);
        return line;
    }

    // The index of the word's format in the page's table, appended when the table lacks it. The
    // face of each font is found once, and the format of the last word is tried first: a page sets
    // few fonts, and a word mostly takes the format of the word before it.
    int pdfTextFontIndex(const TextWord& word, const GfxFont* font, int scale, bool forceBold) {
        size_t face = faces_.size();
        for (size_t i = 0; i < faces_.size(); ++i)
            if (faces_[i].first == std::pair{font, forceBold}) face = i;
        if (face == faces_.size()) faces_.emplace_back(std::pair{font, forceBold}, FaceOf(font, forceBold));
        const WordLook look = LookOf(word, scale);
        // The table holds each format once, so the last word's format is the only one that fits
        // when the face and the look are the same.
        if (lastFormat_ >= 0 && face == lastFace_ && HasLook(text_.formats[size_t(lastFormat_)], look))
            return lastFormat_;
        PdfTextFormat format = faces_[face].second;
        format.sizeKey = look.sizeKey;
        format.widthPercent = look.widthPercent;
        format.color = look.color;
        lastFace_ = face;
        return lastFormat_ = FormatIndex(text_, format);
    }

    PdfPageText& text_;
    const WordFontDevice& device_;
    XRef& xref_;
    WordRules& rules_;
    std::vector<std::pair<const GfxFont*, WordRule>> pageRules_;
    std::vector<KeptWord> kept_;
    std::vector<LineWord> order_;
    std::vector<std::pair<std::pair<const GfxFont*, bool>, PdfTextFormat>> faces_;
    int lastFormat_ = -1;
    size_t lastFace_ = 0;  // the entry of faces_ that the last format was made from
    std::optional<KeptWord> previous_;
    int32_t lastBottom_ = 0;
    bool newLine_ = false;
    bool lineRightToLeft_ = false;
};

struct TextPass {
    bool cancelled = false;
    PageWorkLimit work;
    InterpreterProgress steps{BGetTickCount()};
};

bool StopOnCancelOrOverrun(void* data) {
    auto& pass = *static_cast<TextPass*>(data);
    if (!pass.work.charge()) return true;
    pass.steps.advance(kOperatorsPerStopCheck, BGetTickCount());
    if (TryYield() == YieldStatus::Cancelled) pass.cancelled = true;
    return pass.cancelled;
}

}  // namespace

PdfPageText PdfExtractPageText(PdfDocument& document, int pageIndex, uint64_t maxOperators) {
    PdfPageText text;
    if (document.needsPassword() || pageIndex < 0 || pageIndex >= document.pageCount()) return text;
    TextPass pass{.work = PageWorkLimit(maxOperators)};
    // The text pass decodes no images; what the cache holds is given back to the heap.
    document.images().clear();
    document.guardPage(pageIndex);
    {
        WordFontDevice device;
        device.setIccSpaces(&document.iccSpaces());
        document.doc().displayPageSlice(&device, pageIndex + 1, 72, 72, 0, false, false, false, -1, -1, -1,
                                        -1, StopOnCancelOrOverrun, &pass);
        if (!pass.cancelled) {
            PageTextBuilder builder(text, device, *document.doc().getXRef(), document.wordRules());
            for (const TextFlow* flow = device.getFlows(); flow; flow = flow->getNext())
                for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext())
                    for (const TextLine* line = block->getLines(); line; line = line->getNext())
                        builder.addLine(*line);
        }
    }
    if (pass.cancelled) {
        detail::ForceYieldCheck();
        YieldPoint();
    }
    return text;
}

}  // namespace kx
