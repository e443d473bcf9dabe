// The outline of a drawing object or shape: width, dash, compound style and colour, and the arrow
// heads of an open line. A record whose `lineState` is kLineOff draws nothing and adds nothing to a
// drawing's extent; the readers give a drawn line another state.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "wordproc/model/arrow_heads.h"

namespace kx {

inline constexpr int32_t kDefaultLineWidth = 5;  // twips, the second step of 0, 5, 10, 15, 20, 30, 40, 50
inline constexpr uint8_t kSolidDash = 1;         // dash code 0 draws nothing
inline constexpr uint8_t kSingleCompound = 1;    // compound code 0 means no line
inline constexpr int32_t kLineOff = -1;

class LineProps : public HeapObject {
  public:
    LineProps() = default;
    // Copies are full copies through assign: the arrow heads are never shared.
    LineProps(const LineProps& other) { assign(other); }
    LineProps& operator=(const LineProps& other) {
        if (this != &other) assign(other);
        return *this;
    }

    int32_t width = kDefaultLineWidth;   // twips
    uint8_t dash = kSolidDash;           // 1 solid .. 12; 0 no stroke
    uint8_t compound = kSingleCompound;  // 1 single, 2 double, 3 thick-thin, 4 thin-thick, 5 triple; 0 none
    uint8_t lineFlagC = 0;
    uint8_t lineFlagD = 0;
    int32_t color = 0;  // 0x00BBGGRR; -1 none
    int32_t readerValues[6] = {};
    std::unique_ptr<ArrowHeads> arrowHeads;
    int32_t arrowWord = 0;
    int32_t lineState = kLineOff;

    // The defaults again, except that the reader values stay.
    void reset();
    // Copies every field; this record receives its own copy of the other's arrow heads, or none when
    // the other has no head at either end.
    void assign(const LineProps& other);

    bool isOn() const { return lineState != kLineOff; }

    // A new zeroed arrow-head record, replacing any present one.
    ArrowHeads& createArrowHeads();
    // Store a head's kind, creating the record on demand; a record left with no head is deleted.
    void setStartArrowHead(int32_t kind);
    void setEndArrowHead(int32_t kind);
    // Store a size code, creating the record on demand (an empty record stays until the next prune).
    void setStartArrowSize(int32_t code);
    void setEndArrowSize(int32_t code);
    // The stored values; 0 without a record.
    int32_t startArrowHead() const { return arrowHeads ? arrowHeads->startKind : 0; }
    int32_t endArrowHead() const { return arrowHeads ? arrowHeads->endKind : 0; }
    int32_t startArrowSize() const { return arrowHeads ? arrowHeads->startSize : 0; }
    int32_t endArrowSize() const { return arrowHeads ? arrowHeads->endSize : 0; }
    // Deletes a record without heads; whether a record remains.
    bool pruneArrowHeads();

  private:
    ArrowHeads& ensureArrowHeads();
};

}  // namespace kx
