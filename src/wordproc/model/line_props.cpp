/*
 * Resets, copies and edits an outline whose arrow heads live in an optional heap record. The kind
 * setters and assign drop that record once it has no head, sizes included, while the size setters
 * keep it. On a fresh outline, setStartArrowSize(2) followed by setEndArrowHead(0) therefore
 * leaves a start size of 0.
 */
#include "wordproc/model/line_props.h"

#include <algorithm>
#include <iterator>

namespace kx {

void LineProps::reset() {
    width = kDefaultLineWidth;
    dash = kSolidDash;
    compound = kSingleCompound;
    lineFlagC = 0;
    lineFlagD = 0;
    color = 0;
    arrowHeads.reset();
    arrowWord = 0;
    lineState = kLineOff;
}

void LineProps::assign(const LineProps& other) {
    if (&other == this) {
        // Self-assignment drops an empty record too, so assign ends in the same state whatever its
        // source.
        pruneArrowHeads();
        return;
    }
    width = other.width;
    dash = other.dash;
    compound = other.compound;
    lineFlagC = other.lineFlagC;
    lineFlagD = other.lineFlagD;
    color = other.color;
    std::copy(std::begin(other.readerValues), std::end(other.readerValues), readerValues);
    arrowWord = other.arrowWord;
    lineState = other.lineState;
    // A record without heads is not copied: it reads the same as no record.
    const bool otherHasHeads = other.arrowHeads && !other.arrowHeads->isEmpty();
    arrowHeads.reset(otherHasHeads ? other.arrowHeads->clone() : nullptr);
}

ArrowHeads& LineProps::createArrowHeads() {
    // This deletes the old record, so a reference from an earlier call must not be used
    // afterwards.
    arrowHeads.reset(new ArrowHeads);
    return *arrowHeads;
}

ArrowHeads& LineProps::ensureArrowHeads() {
    return arrowHeads ? *arrowHeads : createArrowHeads();
}

void LineProps::setStartArrowHead(int32_t kind) {
    ensureArrowHeads().startKind = kind;
    pruneArrowHeads();
}

void LineProps::setEndArrowHead(int32_t kind) {
    ensureArrowHeads().endKind = kind;
    pruneArrowHeads();
}

void LineProps::setStartArrowSize(int32_t code) {
    ensureArrowHeads().startSize = code;
}

void LineProps::setEndArrowSize(int32_t code) {
    ensureArrowHeads().endSize = code;
}

bool LineProps::pruneArrowHeads() {
    if (arrowHeads && arrowHeads->isEmpty()) arrowHeads.reset();
    return arrowHeads != nullptr;
}

}  // namespace kx
