// What the styles, numbering, font table and settings parts of a .docx leave for the body: the
// records as read, found by id through hash indices that answer the first record read with an id, as
// a scan from the front would. The reader context owns one store for the loader's life; the handlers
// of the four parts fill it and the property records of the body read from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "base/allocator.h"
#include "base/wstring.h"
#include "docx/parts/docx_font_table.h"
#include "docx/parts/docx_numbering.h"
#include "docx/parts/docx_styles.h"

namespace kx {

class ThemePartReader;

struct WStringHash {
    size_t operator()(const WString& text) const;
};

template <class Key, class Hash = std::hash<Key>>
using DocxIndex = std::unordered_map<Key, uint32_t, Hash, std::equal_to<Key>,
                                     HeapAllocator<std::pair<const Key, uint32_t>>>;

// A paragraph's numbering as found: the instance, its abstract definition, the level record that
// applies and the override of the paragraph's level (which may only restart the count).
struct DocxNumberingLevel {
    DocxNum* num = nullptr;
    DocxAbstractNum* abstractNum = nullptr;
    DocxNumLevel* level = nullptr;
    DocxLevelOverride* levelOverride = nullptr;
    int32_t levelIndex = 0;  // the paragraph's w:ilvl, held to 0..8
};

// Numbering-style links followed before a lookup gives up.
inline constexpr int kDocxMaxStyleLinks = 16;

class DocxPropertyStore {
  public:
    DocxPropertyStore() = default;
    DocxPropertyStore(const DocxPropertyStore&) = delete;
    DocxPropertyStore& operator=(const DocxPropertyStore&) = delete;
    ~DocxPropertyStore();

    // Styles.
    DocxStyle* addStyle(std::unique_ptr<DocxStyle> style);
    // The first style read with that id, or null.
    DocxStyle* findStyle(const WString& id) const;
    DocxStyle* findStyle(const char* utf8Id) const;
    const Vector<std::unique_ptr<DocxStyle>>& styles() const { return styles_; }
    DocxStyle* defaultParagraphStyle() const { return defaultParagraphStyle_; }
    void setDefaultParagraphStyle(DocxStyle* style) { defaultParagraphStyle_ = style; }
    DocxStyle* documentDefaults() const { return documentDefaults_.get(); }
    void setDocumentDefaults(std::unique_ptr<DocxStyle> defaults);
    // Gives every style the properties it ends with, and the list levels their paragraph styles'.
    void resolveStyles();
    bool stylesResolved() const { return stylesResolved_; }
    bool stylesRead() const { return !styles_.empty() || documentDefaults_; }

    // Numbering.
    DocxAbstractNum* addAbstractNum(std::unique_ptr<DocxAbstractNum> abstractNum);
    DocxNum* addNum(std::unique_ptr<DocxNum> num);
    // The abstract definition of the first instance with that id whose abstract id names one; the
    // start override of the level's override into `start` and the index of an override with its own
    // level into `overrideIndex`.
    DocxAbstractNum* findNumberingLevel(int32_t numId, int32_t level, int32_t& start,
                                        int32_t& overrideIndex) const;
    // The level a paragraph's numbering names, following numbering-style links (at most
    // kDocxMaxStyleLinks, never twice through one definition); false when none applies.
    bool findLevel(int32_t numId, int32_t level, DocxNumberingLevel& out) const;
    bool hasNumbering() const { return !nums_.empty(); }

    // Fonts and settings.
    void addFont(std::unique_ptr<DocxFontEntry> font) { fonts_.push_back(std::move(font)); }
    const Vector<std::unique_ptr<DocxFontEntry>>& fonts() const { return fonts_; }
    bool fontTableRead() const { return fontTableRead_; }
    void setFontTableRead() { fontTableRead_ = true; }
    DocxSettings* settings() const { return settings_.get(); }
    DocxSettings& ensureSettings();

    // The document's theme (for theme fonts), owned elsewhere; null when there is none.
    const ThemePartReader* theme = nullptr;
    // The document reads right to left by default: paragraphs start right-aligned.
    bool rightToLeft = false;

  private:
    DocxAbstractNum* findAbstractNum(int32_t abstractId) const;
    void resolveStyle(DocxStyle& style);
    DocxStyle* parentOf(const DocxStyle& style) const;
    void applyLevelStyles();

    Vector<std::unique_ptr<DocxStyle>> styles_;
    DocxIndex<WString, WStringHash> styleIndex_;
    std::unique_ptr<DocxStyle> documentDefaults_;
    DocxStyle* defaultParagraphStyle_ = nullptr;
    bool stylesResolved_ = false;

    Vector<std::unique_ptr<DocxAbstractNum>> abstractNums_;
    DocxIndex<int32_t> abstractIndex_;
    Vector<std::unique_ptr<DocxNum>> nums_;
    // By numId, the positions of its instances in document order.
    std::unordered_map<int32_t, Vector<uint32_t>, std::hash<int32_t>, std::equal_to<int32_t>,
                       HeapAllocator<std::pair<const int32_t, Vector<uint32_t>>>>
        numIndex_;

    Vector<std::unique_ptr<DocxFontEntry>> fonts_;
    bool fontTableRead_ = false;
    std::unique_ptr<DocxSettings> settings_;
};

}  // namespace kx
