// The numbering part as read: abstract numbering definitions of up to nine levels, the numbering
// instances that name them with their level overrides, and a paragraph's w:numPr. The property
// store keeps the records and answers the lookup from a numId and level; the builder turns the level
// into a list definition and keeps the running counters on the level records.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/wstring.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxParagraphProperties;
class DocxPropertyStore;
class DocxRunProperties;

// Levels a list has; a w:ilvl outside 0..kDocxListLevels-1 is held to that range.
inline constexpr int32_t kDocxListLevels = 9;

// A paragraph's w:numPr.
struct DocxNumPr : SaxHandler {
    int start(SaxElementRecord& record) override;
    void assign(const DocxNumPr& other);
    // Takes each value that `other` sets.
    void overlay(const DocxNumPr& other);

    int32_t level = 0;
    int32_t numId = 0;
    bool levelSet = false;
    bool numIdSet = false;
};

// One w:lvl, with the counter the builder runs on it.
class DocxNumLevel : public SaxHandler {
  public:
    DocxNumLevel(DocxPropertyStore* store, const SaxElementRecord& record);
    ~DocxNumLevel() override;
    // State 9: the children of w:lvl.
    int start(SaxElementRecord& record) override;
    // Takes the paragraph style that w:pStyle named, under the level's own properties.
    void applyStyle();

    DocxPropertyStore* store = nullptr;
    OpcString numberFormat;
    OpcString suffix;
    OpcString levelText;  // UTF-8
    int32_t level = 0;
    int32_t startValue = 0;  // w:start
    WString styleId;
    uint8_t justification = 0;
    uint32_t templateCode = 0;
    std::unique_ptr<DocxParagraphProperties> paragraphProperties;
    std::unique_ptr<DocxRunProperties> runProperties;
    bool styleApplied = false;

    // The builder's counter: `started` tells a counter of 0 from one never started.
    int32_t counter = 0;
    bool started = false;
    bool restart = false;
};

class DocxAbstractNum : public SaxHandler {
  public:
    DocxAbstractNum(DocxPropertyStore* store, int32_t abstractId) : store(store), abstractId(abstractId) {}
    // State 6: the children of w:abstractNum.
    int start(SaxElementRecord& record) override;
    bool singleLevel() const { return multiLevelType == "singleLevel"; }
    bool multilevel() const { return multiLevelType == "multilevel"; }
    DocxNumLevel* levelAt(int32_t i) const;

    DocxPropertyStore* store = nullptr;
    int32_t abstractId = -1;
    uint32_t nsid = 0;
    uint32_t templateId = 0;
    OpcString multiLevelType;
    WString styleLink;  // w:numStyleLink
    Vector<std::unique_ptr<DocxNumLevel>> levels;
};

class DocxLevelOverride : public SaxHandler {
  public:
    explicit DocxLevelOverride(DocxPropertyStore* store) : store(store) {}
    ~DocxLevelOverride() override;
    int start(SaxElementRecord& record) override;

    DocxPropertyStore* store = nullptr;
    int32_t level = 0;
    int32_t startOverride = -1;
    std::unique_ptr<DocxNumLevel> replacement;
    // The restart at the start override happens once, at the instance's first paragraph.
    bool applied = false;
};

class DocxNum : public SaxHandler {
  public:
    DocxNum(DocxPropertyStore* store, int32_t numId) : store(store), numId(numId) {}
    ~DocxNum() override;
    // State 12: the children of w:num.
    int start(SaxElementRecord& record) override;
    // The override of that level, or null.
    DocxLevelOverride* overrideFor(int32_t level) const;

    DocxPropertyStore* store = nullptr;
    int32_t numId = 0;
    int32_t abstractId = -1;
    Vector<std::unique_ptr<DocxLevelOverride>> overrides;
};

// The handler of the numbering part: w:numbering and its children (state 5).
class DocxNumberingHandler : public SaxHandler {
  public:
    explicit DocxNumberingHandler(DocxPropertyStore& store) : store_(store) {}
    int start(SaxElementRecord& record) override;

  private:
    DocxPropertyStore& store_;
};

}  // namespace kx
