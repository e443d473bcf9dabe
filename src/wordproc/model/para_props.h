// Paragraph properties: the interned record that every paragraph names by index, with the tab-stop
// lookups and the extra line space of its spacing rule.
//
// ParaProps is a plain record compared field by field; ParaPropsPool is the document's pool of them
// (see RecordPool). The default line spacing depends on the open document's type, so the pool takes
// its defaults when a document is opened.
#pragma once

#include <cstdint>

#include "wordproc/model/record_pool.h"

namespace kx {

class ParagraphNode;

inline constexpr int kTabStopCount = 10;

enum class SpacingRule : uint8_t { Additive = 0, Proportional = 1, Exact = 2, AtLeast = 3 };
enum class TabKind : uint8_t { Left = 0, Right = 1, Centre = 2, Decimal = 3, Bar = 4 };

// Bits of ParaProps::borderSides.
struct BorderSide {
    static constexpr uint8_t kTop = 1;
    static constexpr uint8_t kBottom = 2;
    static constexpr uint8_t kLeft = 4;
    static constexpr uint8_t kRight = 8;
    static constexpr uint8_t kShadow = 0x20;
};

// Bits of ParaProps::paraFlags.
struct ParaFlag {
    static constexpr uint8_t kSnapToGrid = 0x01;
    static constexpr uint8_t kWidowControl = 0x02;
    static constexpr uint8_t kKeepWithNext = 0x04;
    static constexpr uint8_t kKeepTogether = 0x08;
    static constexpr uint8_t kPageBreakBefore = 0x10;
};

inline constexpr uint8_t kRightToLeftParagraph = 0x08;  // in paraFlags2
inline constexpr uint8_t kNoShadePattern = 255;
inline constexpr int32_t kNoShadeColor = -1;

struct ParaProps {
    // Bits 0-3 the horizontal alignment code, 4-5 the readers', bit 6 keeps Latin words whole at a
    // break, bit 7 keeps East Asian runs whole and breaks them at spaces.
    uint8_t alignFlags = 0x40;
    uint8_t vertAlign = 1;  // 3 top, 2 centre, 1 baseline, 0 bottom
    int32_t firstIndent = 0;
    int32_t leftIndent = 0;  // the leftmost edge of any line
    int32_t rightIndent = 0;
    SpacingRule spacingRule = SpacingRule::Proportional;
    double lineSpacing = 150.0;  // percent for Proportional, else twips
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    int32_t tabPos[kTabStopCount] = {};  // increasing; 0 ends the stops
    int32_t tabLeader[kTabStopCount] = {};
    TabKind tabKind[kTabStopCount] = {};
    int32_t defaultTab = 800;
    uint8_t borderSides = 0;
    uint8_t borderStyle = 1;
    uint8_t borderStyle2 = 1;
    uint8_t shadePattern = kNoShadePattern;
    uint16_t shadeValue = 60;
    int32_t borderWidth = 20;
    uint32_t borderColor = 0;
    int32_t shadeColor = kNoShadeColor;
    uint32_t shadeBackColor = 0xFFFFFF;
    int32_t shadeValue2 = 0;
    int32_t borderSpaceLeft = 0;
    int32_t borderSpaceTop = 0;
    int32_t borderSpaceRight = 0;
    int32_t borderSpaceBottom = 0;
    uint8_t paraFlags = 0;
    uint8_t paraFlags2 = 0;

    // The defaults, with the line spacing of the global document's type.
    static ParaProps forDocument();
    void setDefaults() { *this = forDocument(); }
    void clear() { *this = ParaProps(); }
    void assign(const ParaProps& other) { *this = other; }
    bool equals(const ParaProps& other) const { return *this == other; }
    uint64_t hash() const;

    // The next tab stop after `position` on a line ending at `limit`, and its kind.
    int32_t nextTabStop(int32_t position, int32_t limit, TabKind& kind, int32_t hanging) const;
    int32_t nextTabPosition(int32_t position, int32_t limit) const;
    int32_t tabLeaderAt(int32_t position) const;
    // The twips that the spacing rule and a closing bottom border add to the node's line.
    int32_t extraLineSpace(const ParagraphNode* node, bool firstLine, bool paragraphEnd) const;

    friend bool operator==(const ParaProps&, const ParaProps&) = default;
};

class ParaPropsPool : public RecordPool<ParaProps> {
  public:
    // Resets to one default record for the global document's type.
    void resetForDocument() { reset(ParaProps::forDocument()); }
};

}  // namespace kx
