#include "wordproc/model/para_props.h"

#include <cstring>

#include "base/checked.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

constexpr double kDocxLineSpacing = 130.0;
// An at-least rule never gives less than this many times the line height.
constexpr double kAtLeastFloorFactor = 1.31;
// A position at or past the line end asks for the next stop beyond it.
constexpr int32_t kPastLineEnd = 10;

// Toward zero; a spacing from a file may reach beyond 32 bits.
int32_t Truncate(double value) {
    return SaturateCast<int32_t>(value);
}

// Whether the node closes a bordered run: the next paragraph has no borders at all.
bool ClosesBorderRun(const ParagraphNode* node) {
    const ParagraphNode* following = node->list ? node->list->next(node) : nullptr;
    return !following || following->props().borderSides == 0;
}

}  // namespace

ParaProps ParaProps::forDocument() {
    ParaProps props;
    if (gWpDocument && gWpDocument->isDocx()) props.lineSpacing = kDocxLineSpacing;
    return props;
}

uint64_t ParaProps::hash() const {
    RecordHash h;
    h.add(alignFlags).add(vertAlign).add(firstIndent).add(leftIndent).add(rightIndent);
    h.add(static_cast<uint8_t>(spacingRule));
    int64_t spacingBits = 0;
    static_assert(sizeof(spacingBits) == sizeof(lineSpacing));
    // Equal doubles hash alike except 0.0 and -0.0, which compare equal: hash them as 0.
    if (lineSpacing != 0.0) std::memcpy(&spacingBits, &lineSpacing, sizeof(spacingBits));
    h.add(spacingBits).add(spaceBefore).add(spaceAfter);
    for (int i = 0; i < kTabStopCount; ++i)
        h.add(tabPos[i]).add(tabLeader[i]).add(static_cast<uint8_t>(tabKind[i]));
    h.add(defaultTab).add(borderSides).add(borderStyle).add(borderStyle2).add(shadePattern).add(shadeValue);
    h.add(borderWidth).add(borderColor).add(shadeColor).add(shadeBackColor).add(shadeValue2);
    h.add(borderSpaceLeft).add(borderSpaceTop).add(borderSpaceRight).add(borderSpaceBottom);
    return h.add(paraFlags).add(paraFlags2).value();
}

int32_t ParaProps::nextTabStop(int32_t position, int32_t limit, TabKind& kind, int32_t hanging) const {
    kind = TabKind::Left;
    if (position >= limit) return ClampToInt32(int64_t(limit) + kPastLineEnd);
    for (int i = 0; i < kTabStopCount; ++i) {
        if (tabPos[i] > limit) {
            kind = tabKind[i];
            if (kind != TabKind::Right) return limit;
            return tabPos[i] > position ? tabPos[i] : limit;
        }
        if (tabPos[i] > position) {
            kind = tabKind[i];
            return tabPos[i];
        }
    }
    if (defaultTab == 0) return position;
    // Near the top of the range the next default stop is the largest position, never a wrapped one.
    const int32_t nextDefault = ClampToInt32(int64_t(position) + defaultTab - int64_t(position) % defaultTab);
    if (hanging == 0) return nextDefault;
    return hanging > position ? hanging : nextDefault;
}

int32_t ParaProps::nextTabPosition(int32_t position, int32_t limit) const {
    if (position >= limit) return ClampToInt32(int64_t(limit) + kPastLineEnd);
    for (int i = 0; i < kTabStopCount; ++i) {
        if (tabPos[i] > limit) return limit;
        if (tabPos[i] > position) return tabPos[i];
    }
    return 0;
}

int32_t ParaProps::tabLeaderAt(int32_t position) const {
    for (int i = 0; i < kTabStopCount && tabPos[i] != 0; ++i)
        if (tabPos[i] > position) return tabLeader[i];
    return 0;
}

int32_t ParaProps::extraLineSpace(const ParagraphNode* node, bool firstLine, bool paragraphEnd) const {
    if (!node) return 0;
    if (firstLine && node->hasPositionedTable()) return 0;
    const int32_t h = node->lineHeight();
    int32_t extra = 0;
    switch (spacingRule) {
        case SpacingRule::Proportional:
            extra = Truncate(h * lineSpacing / 100 + 0.5 - h);
            break;
        case SpacingRule::Additive:
            extra = Truncate(lineSpacing);
            break;
        case SpacingRule::Exact: {
            const WpDocument* document = node->document();
            const int32_t laidOut =
                document && document->fromWordReader() ? node->lineAbove + node->lineBelow : h;
            extra = Truncate(lineSpacing - laidOut);
            break;
        }
        case SpacingRule::AtLeast: {
            const int32_t floor = Truncate(h * kAtLeastFloorFactor);
            extra = lineSpacing > floor ? Truncate(lineSpacing - h) : floor - h;
            break;
        }
    }
    const bool bottomBorder =
        (borderSides & BorderSide::kBottom) && (borderWidth != 0 || borderSpaceBottom != 0);
    if (paragraphEnd && node->endsParagraph() && bottomBorder && ClosesBorderRun(node))
        extra = ClampToInt32(int64_t{extra} + borderWidth + borderSpaceBottom);
    return extra;
}

}  // namespace kx
