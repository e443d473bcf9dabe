// What the text pass knows of the font a finished word was set in: the text device that records
// the fonts and horizontal scaling a page uses, and the rule that the font's kind gives the word.
#pragma once

#include <TextOutputDev.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class XRef;

namespace kx {

class IccSpaceStore;

// What the extraction does with a word of a given font.
enum class WordRule {
    Skip,       // the font cannot be told, or draws no readable text: no text box
    Emit,       // always kept
    Overprint,  // kept unless it repeats the word before it (a fake bold); a turned word is left out
};

// A font without an embedded program is overprint-checked when it maps its codes through a known
// encoding: a named one for 8-bit fonts, a named character collection's map for CID fonts.
WordRule WordRuleFor(XRef& xref, const GfxFont* font);

// The rules of a document's fonts, found once for each font dictionary of the file: finding one
// reads the dictionary (its widths and encoding), which costs more than a page's words, and the
// pages share their fonts. A font written inline in a page's resources is looked at each time.
class WordRules {
  public:
    WordRule ruleOf(XRef& xref, const GfxFont* font);

  private:
    std::unordered_map<uint64_t, WordRule> byObject_;  // by object number and generation
};

// poppler's text device in reading order (it joins the glyphs of vertical writing and combining
// marks into their words), watching which fonts the page sets, the horizontal scaling each
// character is drawn with and the glyphs drawn again over themselves, so that each finished word
// can be told by its font.
class WordFontDevice : public TextOutputDev {
  public:
    WordFontDevice();

    void updateFont(GfxState* state) override;
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode c, int nBytes, const Unicode* u, int uLen) override;

    // A shading holds no words, and the text device paints nothing: each is taken as painted
    // whole, where poppler would cut it into a fill for every small patch of a device that
    // cannot paint it (a mesh of a few hundred triangles makes millions).
    bool useShadedFills(int /*type*/) override { return true; }
    bool functionShadedFill(GfxState*, GfxFunctionShading*) override { return true; }
    bool axialShadedFill(GfxState*, GfxAxialShading*, double, double) override { return true; }
    bool radialShadedFill(GfxState*, GfxRadialShading*, double, double) override { return true; }
    bool gouraudTriangleShadedFill(GfxState*, GfxGouraudTriangleShading*) override { return true; }
    bool patchMeshShadedFill(GfxState*, GfxPatchMeshShading*) override { return true; }

    // The document's ICC-based colour spaces (borrowed): the pass starts with them, so that a space
    // the page sets is not parsed again, and adds those it meets.
    void setIccSpaces(IccSpaceStore* spaces);
    void updateFillColorSpace(GfxState* state) override;
    void updateStrokeColorSpace(GfxState* state) override;

    // The font the word was set in; null when it is not one the page set.
    const GfxFont* fontOf(const TextWord& word) const;
    // The horizontal scaling, in percent, that the word's first character was drawn with.
    int scaleOf(const TextWord& word) const;
    // Whether a glyph of the word was drawn again over itself (a fake bold); the text device
    // keeps only the first copy.
    bool overprinted(const TextWord& word) const;

  private:
    void noteOverprint(GfxState* state, double x, double y, const Unicode* u, int uLen);

    struct DrawnGlyph {
        double x, y;  // device points
        int charPos;
    };
    // A fake bold draws a word again within a fraction of a point; it is found among the glyphs
    // drawn just before, kept in a ring.
    static constexpr size_t kRecentGlyphs = 64;
    std::array<DrawnGlyph, kRecentGlyphs> recent_{};
    std::array<Unicode, kRecentGlyphs> recentUnits_{};  // their units, slot by slot
    // For each bucket of a unit and a column of whole points, a bit for each slot listed under it.
    static constexpr int kBucketBits = 8;
    static_assert(kRecentGlyphs == 64, "a slot is a bit of a bucket's word");
    static size_t bucketOf(Unicode unit, uint64_t column);
    std::array<uint64_t, size_t{1} << kBucketBits> slotsByBucket_{};
    std::array<uint16_t, kRecentGlyphs> recentBuckets_{};  // the bucket each slot is listed under
    size_t recentCount_ = 0;
    size_t recentNext_ = 0;                  // the slot the next glyph takes: the oldest once full
    std::vector<int> overprintedPositions_;  // character positions of glyphs drawn again, rising
    std::vector<std::shared_ptr<GfxFont>> fonts_;
    std::vector<std::pair<int, int>> scales_;  // (first character position, percent), in order
    int charPos_ = 0;
    IccSpaceStore* iccSpaces_ = nullptr;
};

}  // namespace kx
