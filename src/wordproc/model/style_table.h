// Styles: named sets of complete character and paragraph properties, with masks of the properties
// each style defines. The table stores basedOn and nextStyle but never follows them: a reader fills
// every style's properties completely when it builds it.
//
// StyleTable keeps its styles in increasing id order, ids unique from 1 and names unique; a new style
// takes the lowest free id. The default style "Standard" (id 1) comes first, then the built-in styles.
// A style's name must not change while it is in the table: names are found through an index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/wstring.h"
#include "wordproc/model/intern_index.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/text_attr.h"

namespace kx {

class ListDefinition;

inline constexpr uint32_t kAllCharProps = 0x1FFFFFF;  // the 25 bits of TextAttr::applyMasked
inline constexpr uint32_t kAllParaProps = 0x1FFFFF;   // the 21 bits of a paragraph mask
inline constexpr int32_t kDefaultStyleId = 1;
inline constexpr uint32_t kEveryStyleProperty = 0xFFFFFFFF;  // both masks of a complete style

class StyleRecord : public HeapObject {
  public:
    StyleRecord();
    StyleRecord(const StyleRecord&) = delete;
    StyleRecord& operator=(const StyleRecord&) = delete;
    ~StyleRecord();

    void setDefaults();
    // Copies every field; the list definition deeply.
    void assign(const StyleRecord& other);

    int32_t styleId = kDefaultStyleId;
    WString styleName;
    uint8_t byte0 = 0;  // the readers' own settings, copied with the style
    WString eastAsianFontName;
    WString latinFontName;
    int32_t basedOn = kDefaultStyleId;  // 0: none
    int32_t nextStyle = kDefaultStyleId;
    uint8_t byte1 = 0;
    std::unique_ptr<ListDefinition> listDef;
    uint8_t byte2 = 0;
    TextAttr charProps;
    uint32_t charMask = kAllCharProps;
    ParaProps paraProps;
    uint32_t paraMask = kAllParaProps;
};

class StyleTable {
  public:
    // The default style and the built-in styles.
    StyleTable();
    StyleTable(const StyleTable&) = delete;
    StyleTable& operator=(const StyleTable&) = delete;
    ~StyleTable();

    // Back to the default style and the built-in styles.
    void reset();
    // Adds a copy under the lowest free id; the new id, or 0 when the name is taken.
    int32_t add(const StyleRecord& style);
    StyleRecord* findByName(const WString& name) const;
    StyleRecord* findById(int32_t id) const;
    // Pointer operations: the caller keeps ids and names unique. insertAt takes slots 0..count.
    void append(std::unique_ptr<StyleRecord> style);
    void insertAt(size_t slot, std::unique_ptr<StyleRecord> style);
    void removeAll();

    size_t count() const { return styles_.size(); }
    StyleRecord* at(size_t slot) const { return slot < styles_.size() ? styles_[slot].get() : nullptr; }

  private:
    void indexName(const StyleRecord& style);
    void addDefaultStyles();

    Vector<std::unique_ptr<StyleRecord>> styles_;
    // By the hash of a name, the id of the first style added with it.
    InternIndex names_;
};

}  // namespace kx
