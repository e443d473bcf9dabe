// Table property modifiers (group 5). Cell indices come from the file: every write is held to the
// row's kMaxTableCells cells and kMaxTableCells + 1 boundaries, and what lies beyond is ignored.
#include <algorithm>

#include "base/byte_reader.h"
#include "doc/file/property_modifiers.h"

namespace kx {

namespace {

// The values are matched against the sprm's ispmd by a plain cast in ApplyTableSprm, so a code
// that is not listed here is still a valid value: it falls through the switches below and changes
// nothing.
enum class TableSprm : uint16_t {
    Jc90 = 0,
    DxaLeft = 1,
    DxaGapHalf = 2,
    FCantSplit90 = 3,
    TableHeader = 4,
    TableBorders80 = 5,
    DyaRowHeight = 7,
    DefTable = 8,
    DefTableShd80 = 9,
    Tlp = 10,
    FBiDi = 11,
    Word12 = 12,
    Pc = 13,
    DxaAbs = 14,
    DyaAbs = 15,
    DxaFromText = 16,
    DyaFromText = 17,
    DefTableShd = 18,
    TableBorders = 19,
    BrcTopCv = 26,
    BrcLeftCv = 27,
    BrcBottomCv = 28,
    BrcRightCv = 29,
    DxaFromTextRight = 30,
    DyaFromTextBottom = 31,
    SetBrc80 = 32,
    SetBrc = 47,
    Insert = 33,
    DxaCol = 35,
    Delete = 34,
    Merge = 36,
    Split = 37,
    CellTopBorder80 = 38,
    SetShd80 = 39,
    SetShdOdd80 = 40,
    TextFlow = 41,
    VertMerge = 43,
    VertAlign = 44,
    CellPadding = 50,
    CellPaddingDefault = 52,
    CellWidth = 53,
    DefTableShdRaw = 112,
    DefTableShdRaw2nd = 113,
    DefTableShdRaw3rd = 114,
};

// ApplyTc80 reads exactly this much: 2 bytes of flags, 2 of width and four borders of 4 bytes.
constexpr size_t kTc80Bytes = 20;
constexpr size_t kShdBytes = 10;
constexpr size_t kBrcBytes = 8;
// The shading of a wide row is split over up to three sprms, which start at cells 0, 22 and 44.
constexpr int kCellsPerShadingSprm = 22;
// A position code holds the vertical anchor in bits 4-5 and the horizontal one in bits 6-7.
constexpr int kPcVertShift = 4;
constexpr int kPcHorzShift = 6;
constexpr uint8_t kPcMask = 3;

// The sides that a cell-spacing operand (CSSA) and sprmTSetBrc80 name.
enum class CellSide : uint8_t { Top = 1 << 0, Left = 1 << 1, Bottom = 1 << 2, Right = 1 << 3 };
// These bits run the other way from CellSide: top and bottom together are 0xA0 here but 0x05
// there, so a mask of one kind must not be tested with the other.
enum class SetBrcSide : uint8_t { Top = 1 << 7, Left = 1 << 6, Bottom = 1 << 5, Right = 1 << 4 };
// The diagonals that sprmTSetBrc names beside the four sides.
enum class DiagonalSide : uint8_t { Down = 1 << 4, Up = 1 << 5 };

// Widths given in fiftieths of a percent, and in twips.
enum class WidthUnit : uint8_t { Percent = 2, Twips = 3 };
constexpr int kFiftiethsPerUnit = 50;

// Which cells [first, limit) of a sprm's range exist.
struct CellRange {
    int first;
    int limit;
};
// Only the limit is clipped. A first at or beyond the limit, from a reversed range or one wholly
// past the last cell, gives a range over which the callers' loops run zero times.
CellRange Cells(uint8_t first, uint8_t limit) {
    return {first, std::min<int>(limit, kMaxTableCells)};
}

// Reads one cell descriptor and leaves the reader at the next, so the order of the reads is the
// layout of the record. With flags 0x0160, bits 5 and 6 set fVertMerge and fVertRestart, and bits
// 7-8 give a vertAlign of 2.
void ApplyTc80(TableCellDescriptor& cell, ByteReader& in) {
    const uint16_t flags = in.u16();
    cell.fFirstMerged = flags & 1;
    cell.fMerged = flags >> 1 & 1;
    cell.fVertical = flags >> 2 & 1;
    cell.fBackward = flags >> 3 & 1;
    cell.fRotateFont = flags >> 4 & 1;
    cell.fVertMerge = flags >> 5 & 1;
    cell.fVertRestart = flags >> 6 & 1;
    cell.vertAlign = flags >> 7 & 3;
    cell.spareBits = flags >> 9;
    cell.wWidth = in.u16();
    for (Border* side : {&cell.top, &cell.left, &cell.bottom, &cell.right}) {
        // A border's space holds the cell padding that SetPadding writes. It is carried over the
        // assignment, since a padding sprm may have come before this one and would otherwise be
        // lost.
        const int16_t padding = side->space;
        *side = ReadBorder80(in.u32());
        side->space = padding;
    }
}

// The operand is a cell count, one boundary more than there are cells, and then the cell
// descriptors. In this code it is the one sprm that can raise itcMac from zero, which ApplyInsert
// and ApplyDxaCol depend on.
void ApplyDefTable(Tap& tap, std::span<const uint8_t> operand) {
    ByteReader in(operand);
    const int itcMac = std::min<int>(in.u8(), kMaxTableCells);
    tap.itcMac = static_cast<uint16_t>(itcMac);
    // The loop includes itcMac itself: 3 cells have 4 boundaries, the last being the right edge of
    // the row.
    for (int i = 0; i <= itcMac; ++i)
        tap.rgdxaCenter[static_cast<size_t>(i)] = in.i16();
    // When the operand ends within the boundaries, the count and boundaries stay as set and the
    // descriptors are left alone.
    if (in.failed()) return;
    // Only whole descriptors are read, and there may be fewer than cells: with 3 cells and 45
    // bytes left, cells 0 and 1 are read and cell 2 keeps what it had.
    const size_t records = std::min<size_t>(in.remaining() / kTc80Bytes, static_cast<size_t>(itcMac));
    for (size_t i = 0; i < records; ++i)
        ApplyTc80(tap.cell(static_cast<int>(i)), in);
}

// Entry i of the operand shades cell firstCell + i: a 30-byte operand with firstCell 22 sets cells
// 22, 23 and 24. Bytes after the last whole entry are ignored.
void ApplyShadings(Tap& tap, std::span<const uint8_t> operand, int firstCell) {
    for (size_t i = 0; i < operand.size() / kShdBytes; ++i) {
        const size_t cell = static_cast<size_t>(firstCell) + i;
        if (cell >= kMaxTableCells) break;
        tap.cellShading[cell] = ReadShading(operand.subspan(i * kShdBytes, kShdBytes));
    }
    // Set by this 10-byte form alone; ApplyShadings80 writes the same cells but leaves the flag as
    // it is.
    tap.hasShading = true;
}

// One 2-byte shading for each cell, from cell 0 on. Cells beyond the operand's end keep their
// shading.
void ApplyShadings80(Tap& tap, const Sprm& sprm) {
    for (size_t i = 0; i < sprm.operand.size() / 2 && i < kMaxTableCells; ++i)
        tap.cellShading[i] = ReadShading80(sprm.u16(2 * i));
}

// One 4-byte border for each slot of tap.borders, in the order of the array. A short operand
// changes only the leading slots.
void ApplyTableBorders80(Tap& tap, const Sprm& sprm) {
    for (size_t i = 0; i < sprm.operand.size() / 4 && i < kTableBorderCount; ++i) {
        // The space of a table border holds the default cell padding from ApplyCellPaddingDefault,
        // so it has to survive the new border.
        const int16_t padding = tap.borders[i].space;
        tap.borders[i] = ReadBorder80(sprm.u32(4 * i));
        tap.borders[i].space = padding;
    }
}

// The same walk as ApplyTableBorders80 with 8-byte borders, but this form also sets hasBorders.
void ApplyTableBorders(Tap& tap, const Sprm& sprm) {
    for (size_t i = 0; i < sprm.operand.size() / kBrcBytes && i < kTableBorderCount; ++i) {
        const int16_t padding = tap.borders[i].space;
        tap.borders[i] = ReadBorder(sprm.operand.subspan(i * kBrcBytes, kBrcBytes));
        tap.borders[i].space = padding;
    }
    tap.hasBorders = true;
}

// Gives one side of consecutive cells a colour each, from cell 0 on; the member pointer picks the
// side, so one routine serves four sprms. The border sprms replace the whole border except its
// space, so a colour set here lasts only if no such sprm for that side follows.
void ApplyBorderColors(Tap& tap, const Sprm& sprm, Border TableCellDescriptor::*side) {
    for (size_t i = 0; i < sprm.operand.size() / 4 && i < kMaxTableCells; ++i) {
        Border& border = tap.cell(static_cast<int>(i)).*side;
        border.color = sprm.u32(4 * i);
        // The colour just stored is a full 32-bit value, so a flag left from an earlier border
        // must not have it taken for an index.
        border.colorIsIndex = false;
    }
}

// The operand is first, limit, the side mask and a 4-byte border at offset 3. The border is
// decoded once and copied to each named side of each cell in the range.
void ApplySetBrc80(Tap& tap, const Sprm& sprm) {
    const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
    const uint8_t sides = sprm.u8(2);
    const Border border = ReadBorder80(sprm.u32(3));
    const auto has = [&](SetBrcSide side) { return (sides & static_cast<uint8_t>(side)) != 0; };
    for (int i = first; i < limit; ++i) {
        TableCellDescriptor& cell = tap.cell(i);
        for (auto [side, target] :
             {std::pair{SetBrcSide::Top, &cell.top}, std::pair{SetBrcSide::Left, &cell.left},
              std::pair{SetBrcSide::Bottom, &cell.bottom}, std::pair{SetBrcSide::Right, &cell.right}})
            if (has(side)) {
                // Read for each target, as every cell and side may have a padding of its own.
                const int16_t padding = target->space;
                *target = border;
                target->space = padding;
            }
    }
}

// Only the diagonals are taken from the 8-byte form: the sides come from sprmTSetBrc80 beside it.
void ApplySetBrcDiagonals(Tap& tap, const Sprm& sprm) {
    // The operand starts like that of sprmTSetBrc80, but the border at offset 3 takes 8 bytes, so
    // a full one is 11 bytes long.
    const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
    const uint8_t sides = sprm.u8(2);
    if (!(sides & (uint8_t(DiagonalSide::Down) | uint8_t(DiagonalSide::Up)))) return;
    // A subspan that reaches past the end of the operand is undefined behaviour, so the length is
    // checked first.
    if (sprm.operand.size() < 3 + kBrcBytes) return;
    const Border border = ReadBorder(sprm.operand.subspan(3, kBrcBytes));
    for (int i = first; i < limit; ++i) {
        TableCellDescriptor& cell = tap.cell(i);
        // The diagonal is replaced whole, space included: SetPadding writes only to the four
        // sides, so there is no padding to keep here.
        if (sides & uint8_t(DiagonalSide::Down)) cell.downDiagonal = border;
        if (sides & uint8_t(DiagonalSide::Up)) cell.upDiagonal = border;
    }
}

void ApplyInsert(Tap& tap, const Sprm& sprm, const Pap& owner) {
    // Works only on a row that already has cells, and only when the owning paragraph has fTtp set,
    // the mark of a row's end.
    if (tap.itcMac == 0 || !owner.fTtp) return;
    const int first = sprm.u8(0);
    const int count = sprm.u8(1);
    const int16_t width = sprm.i16(2);
    // The bound includes kMaxTableCells because that is the index of the last boundary, one past
    // the last cell.
    for (int i = first; i < first + count && i <= kMaxTableCells; ++i)
        tap.rgdxaCenter[static_cast<size_t>(i)] =
            static_cast<int16_t>(tap.rgdxaCenter[static_cast<size_t>(i)] + width);
    tap.itcMac = static_cast<uint16_t>(std::min(tap.itcMac + count, kMaxTableCells));
}

// Sets equal widths from left to right, under the same two conditions as ApplyInsert. Each
// boundary is built on the one just written: boundaries 0, 100, 200 with range [0, 2) and width
// 500 become 0, 500, 1000. Since the limit is at most kMaxTableCells, index i + 1 stays within the
// array.
void ApplyDxaCol(Tap& tap, const Sprm& sprm, const Pap& owner) {
    if (tap.itcMac == 0 || !owner.fTtp) return;
    const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
    for (int i = first; i < limit; ++i)
        tap.rgdxaCenter[static_cast<size_t>(i) + 1] =
            static_cast<int16_t>(tap.rgdxaCenter[static_cast<size_t>(i)] + sprm.i16(2));
}

// A CSSA: itcFirst, itcLim, the sides (CellSide), the width unit, the width.
struct CellSpacing {
    CellRange cells;
    uint8_t sides;
    uint8_t unit;
    uint16_t width;
};
CellSpacing ReadCellSpacing(const Sprm& sprm) {
    return {Cells(sprm.u8(0), sprm.u8(1)), sprm.u8(2), sprm.u8(3), sprm.u16(4)};
}

// The padding lands in the space of the borders of the named sides, in the side order of the format.
void SetPadding(const CellSpacing& spacing, Border& top, Border& left, Border& bottom, Border& right) {
    // The division drops the remainder: 250 fiftieths give 5, and so do 260. A width in another
    // unit is stored unchanged.
    const auto padding = static_cast<int16_t>(spacing.unit == static_cast<uint8_t>(WidthUnit::Percent)
                                                  ? spacing.width / kFiftiethsPerUnit
                                                  : spacing.width);
    // The mask may name several sides at once: 0x05 sets top and bottom and leaves left and right
    // alone.
    for (auto [side, target] : {std::pair{CellSide::Top, &top}, std::pair{CellSide::Left, &left},
                                std::pair{CellSide::Bottom, &bottom}, std::pair{CellSide::Right, &right}})
        if (spacing.sides & static_cast<uint8_t>(side)) target->space = padding;
}

void ApplyCellPadding(Tap& tap, const Sprm& sprm) {
    const CellSpacing spacing = ReadCellSpacing(sprm);
    // Units 0 and 1 leave the padding as it was.
    if (spacing.unit <= 1) return;
    for (int i = spacing.cells.first; i < spacing.cells.limit; ++i) {
        TableCellDescriptor& cell = tap.cell(i);
        SetPadding(spacing, cell.top, cell.left, cell.bottom, cell.right);
    }
}

void ApplyCellPaddingDefault(Tap& tap, const Sprm& sprm) {
    // The default has no cell range: the operand still starts with the two range bytes.
    const CellSpacing spacing = ReadCellSpacing(sprm);
    if (spacing.unit <= 1) return;
    // The default goes into the space of the table's own borders, not into the cells, which is why
    // the two table border routines preserve that field.
    auto& b = tap.borders;
    SetPadding(spacing, b[static_cast<size_t>(TableBorder::Top)], b[static_cast<size_t>(TableBorder::Left)],
               b[static_cast<size_t>(TableBorder::Bottom)], b[static_cast<size_t>(TableBorder::Right)]);
}

void ApplyCellWidth(Tap& tap, const Sprm& sprm) {
    // A width in any other unit leaves the boundaries unchanged.
    if (sprm.u8(2) != static_cast<uint8_t>(WidthUnit::Twips)) return;
    const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
    // Goes from left to right, as each boundary starts from the one just moved. With boundary 0 at
    // 100 and a width of 1440 for cells 0 and 1, boundary 1 becomes 1540 and boundary 2 becomes
    // 2980.
    for (int i = first; i < limit; ++i)
        tap.rgdxaCenter[static_cast<size_t>(i) + 1] =
            static_cast<int16_t>(tap.rgdxaCenter[static_cast<size_t>(i)] + sprm.u16(3));
}

// Removes cells [first, limit): the cells after them move up and the row closes the gap.
void ApplyDelete(Tap& tap, const Sprm& sprm) {
    const int cells = tap.itcMac;
    const int first = sprm.u8(0);
    // Clipped to the cells the row has, not to the array, so that the boundary at limit read below
    // is one of the row's.
    const int limit = std::min<int>(sprm.u8(1), cells);
    if (first >= limit) return;
    const int count = limit - first;
    const int width =
        tap.rgdxaCenter[static_cast<size_t>(limit)] - tap.rgdxaCenter[static_cast<size_t>(first)];
    // Deleting [1, 2) from boundaries 0, 100, 300, 600, 1000 has a count of 1 and a width of 200,
    // and leaves 0, 100, 400, 800. Going upward is needed: each source lies above its target and
    // is read before it is overwritten.
    for (int i = first; i + count <= cells; ++i)
        tap.rgdxaCenter[static_cast<size_t>(i)] = static_cast<int16_t>(
            tap.rgdxaCenter[static_cast<size_t>(i) + static_cast<size_t>(count)] - width);
    // Runs to the end of the arrays and not just of the row, so descriptors and shadings move
    // together and the last count slots are emptied.
    for (int i = first; i < kMaxTableCells; ++i) {
        const int from = i + count;
        tap.cells[static_cast<size_t>(i)] =
            from < kMaxTableCells ? tap.cells[static_cast<size_t>(from)] : std::nullopt;
        tap.cellShading[static_cast<size_t>(i)] =
            from < kMaxTableCells ? tap.cellShading[static_cast<size_t>(from)] : std::nullopt;
    }
    tap.itcMac = static_cast<uint16_t>(cells - count);
}

// Takes the sprms that the other groups refused. It is the last stop, so it returns nothing and an
// unknown id ends in the default case without effect.
void ApplyCellRange(Tap& tap, const Sprm& sprm, TableSprm id) {
    switch (id) {
        case TableSprm::Delete:
            ApplyDelete(tap, sprm);
            break;
        case TableSprm::Merge:
        case TableSprm::Split: {
            const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
            // Merging [2, 5) makes cell 2 the first and cells 3 and 4 merged into it. A split
            // clears both flags on each cell of its range.
            for (int i = first; i < limit; ++i) {
                TableCellDescriptor& cell = tap.cell(i);
                cell.fFirstMerged = id == TableSprm::Merge && i == first;
                cell.fMerged = id == TableSprm::Merge && i != first;
            }
            break;
        }
        case TableSprm::SetShdOdd80: {
            const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
            // Odd is counted by the cell's index in the row, not its place in the range: [0, 5)
            // shades cells 1 and 3, and [3, 6) shades 3 and 5.
            for (int i = first; i < limit; ++i)
                if (i % 2 == 1) tap.cellShading[static_cast<size_t>(i)] = ReadShading80(sprm.u16(2));
            break;
        }
        case TableSprm::SetShd80: {
            const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
            for (int i = first; i < limit; ++i)
                tap.cellShading[static_cast<size_t>(i)] = ReadShading80(sprm.u16(2));
            break;
        }
        case TableSprm::TextFlow: {
            const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
            for (int i = first; i < limit; ++i)
                tap.cell(i).fVertical = sprm.u16(2) != 0;
            break;
        }
        case TableSprm::VertMerge:
            // The operand names a single cell and not a range, so the index is checked here
            // instead of by Cells.
            if (sprm.u8(0) < kMaxTableCells) {
                TableCellDescriptor& cell = tap.cell(sprm.u8(0));
                // 1 continues the merge above, 3 starts one: a start is merged too.
                if (sprm.u8(1) == 1 || sprm.u8(1) == 3) cell.fVertMerge = true;
                if (sprm.u8(1) == 3) cell.fVertRestart = true;
            }
            break;
        case TableSprm::VertAlign: {
            const auto [first, limit] = Cells(sprm.u8(0), sprm.u8(1));
            for (int i = first; i < limit; ++i)
                tap.cell(i).vertAlign = sprm.u8(2);
            break;
        }
        case TableSprm::CellTopBorder80:
            if (sprm.u8(0) < kMaxTableCells) {
                Border& top = tap.cell(sprm.u8(0)).top;
                // The new top border must not wipe out the cell's top padding, which is kept in
                // its space.
                const int16_t padding = top.space;
                top = ReadBorder80(sprm.u32(1));
                top.space = padding;
            }
            break;
        default:
            break;
    }
}

// The row's alignment, left edge, gap, height and the flags and style look that it keeps.
bool ApplyRowValue(Tap& tap, TableSprm id, const Sprm& sprm) {
    // True means that the id belongs to this group, not that a value changed. ApplyPosition,
    // ApplyBorders, ApplyRowShading and ApplyCellLayout answer in the same way, and ApplyTableSprm
    // stops at the first true.
    switch (id) {
        case TableSprm::Jc90:
            tap.jc = sprm.u8();
            return true;
        case TableSprm::DxaLeft:
            tap.rgdxaCenter[0] = sprm.i16();
            return true;
        case TableSprm::DxaGapHalf:
            tap.dxaGapHalf = sprm.i16();
            return true;
        case TableSprm::DyaRowHeight:
            tap.dyaRowHeight = sprm.i16();
            return true;
        case TableSprm::FCantSplit90:
            tap.fCantSplit = sprm.u8() != 0;
            return true;
        case TableSprm::TableHeader:
            tap.fTableHeader = sprm.u8() != 0;
            return true;
        case TableSprm::Tlp:
            tap.tlp = TableLook{.itl = sprm.u16(0), .flags = sprm.u16(2)};
            return true;
        case TableSprm::FBiDi:
            tap.fBiDi = sprm.u16();
            return true;
        case TableSprm::Word12:
            tap.word12 = sprm.u32();
            return true;
        default:
            return false;
    }
}

// Where a floating table stands and how far text keeps from it.
bool ApplyPosition(Tap& tap, TableSprm id, const Sprm& sprm) {
    switch (id) {
        case TableSprm::Pc:
            // A code of 0x60 gives a vertical anchor of 2 and a horizontal one of 1.
            tap.pcVert = (sprm.u8() >> kPcVertShift) & kPcMask;
            tap.pcHorz = (sprm.u8() >> kPcHorzShift) & kPcMask;
            return true;
        case TableSprm::DxaAbs:
            tap.dxaAbs = sprm.i16();
            return true;
        case TableSprm::DyaAbs:
            tap.dyaAbs = sprm.i16();
            return true;
        case TableSprm::DxaFromText:
            tap.dxaFromText = sprm.i16();
            return true;
        case TableSprm::DyaFromText:
            tap.dyaFromText = sprm.i16();
            return true;
        case TableSprm::DxaFromTextRight:
            tap.dxaFromTextRight = sprm.i16();
            return true;
        case TableSprm::DyaFromTextBottom:
            tap.dyaFromTextBottom = sprm.i16();
            return true;
        default:
            return false;
    }
}

// The table's borders and those of its cells.
bool ApplyBorders(Tap& tap, TableSprm id, const Sprm& sprm) {
    switch (id) {
        case TableSprm::TableBorders80:
            ApplyTableBorders80(tap, sprm);
            return true;
        case TableSprm::TableBorders:
            ApplyTableBorders(tap, sprm);
            return true;
        case TableSprm::BrcTopCv:
            ApplyBorderColors(tap, sprm, &TableCellDescriptor::top);
            return true;
        case TableSprm::BrcLeftCv:
            ApplyBorderColors(tap, sprm, &TableCellDescriptor::left);
            return true;
        case TableSprm::BrcBottomCv:
            ApplyBorderColors(tap, sprm, &TableCellDescriptor::bottom);
            return true;
        case TableSprm::BrcRightCv:
            ApplyBorderColors(tap, sprm, &TableCellDescriptor::right);
            return true;
        case TableSprm::SetBrc80:
            ApplySetBrc80(tap, sprm);
            return true;
        case TableSprm::SetBrc:
            ApplySetBrcDiagonals(tap, sprm);
            return true;
        default:
            return false;
    }
}

// The shading of every cell, given in runs of kCellsPerShadingSprm cells.
bool ApplyRowShading(Tap& tap, TableSprm id, const Sprm& sprm) {
    switch (id) {
        case TableSprm::DefTableShd80:
            ApplyShadings80(tap, sprm);
            return true;
        // Both ids write the same cells from cell 0, so when a row has both, the later one wins.
        case TableSprm::DefTableShd:
        case TableSprm::DefTableShdRaw:
            ApplyShadings(tap, sprm.operand, 0);
            return true;
        case TableSprm::DefTableShdRaw2nd:
            ApplyShadings(tap, sprm.operand, kCellsPerShadingSprm);
            return true;
        case TableSprm::DefTableShdRaw3rd:
            ApplyShadings(tap, sprm.operand, 2 * kCellsPerShadingSprm);
            return true;
        default:
            return false;
    }
}

// The cells, their boundaries, widths and padding.
bool ApplyCellLayout(Tap& tap, TableSprm id, const Sprm& sprm, const Pap& owner) {
    switch (id) {
        case TableSprm::DefTable:
            ApplyDefTable(tap, sprm.operand);
            return true;
        case TableSprm::Insert:
            ApplyInsert(tap, sprm, owner);
            return true;
        case TableSprm::DxaCol:
            ApplyDxaCol(tap, sprm, owner);
            return true;
        case TableSprm::CellWidth:
            ApplyCellWidth(tap, sprm);
            return true;
        case TableSprm::CellPadding:
            ApplyCellPadding(tap, sprm);
            return true;
        case TableSprm::CellPaddingDefault:
            ApplyCellPaddingDefault(tap, sprm);
            return true;
        default:
            return false;
    }
}

}  // namespace

// Returns false only for a sprm of another group; a table sprm with an unknown id still counts as
// handled. No id is taken by two of the groups, so their order does not affect the result.
bool ApplyTableSprm(Tap& tap, const Sprm& sprm, const Pap& owner) {
    if (sprm.group() != SprmGroup::Table) return false;
    const auto id = static_cast<TableSprm>(sprm.ispmd());
    if (!ApplyRowValue(tap, id, sprm) && !ApplyPosition(tap, id, sprm) && !ApplyBorders(tap, id, sprm) &&
        !ApplyRowShading(tap, id, sprm) && !ApplyCellLayout(tap, id, sprm, owner))
        ApplyCellRange(tap, sprm, id);
    return true;
}

}  // namespace kx
