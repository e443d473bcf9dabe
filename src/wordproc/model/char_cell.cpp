/*
 * Stores text as cells, each a 16-bit unit with an index into the document's table of shared
 * attributes. A cell's kind and flag byte live in that shared entry, so changing them means
 * interning an altered copy and moving the cell to its index. CharArray keeps cells in one counted
 * block that grows with spare room, while WordArray keeps numbers in 16 bits each until one needs
 * 32. Growing either array may move its block, so pointers into it must be taken again afterwards.
 */
#include "wordproc/model/char_cell.h"

#include <algorithm>
#include <cstring>

#include "base/container_memory.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

// With no document there is no table to read, and a default set stands in so that the tests below
// still get an answer.
const TextAttr& AttrOf(uint16_t index) {
    static const TextAttr kDefaults;
    return gWpDocument ? gWpDocument->textAttrTable.at(index) : kDefaults;
}

// The index of attributes equal to those at `base` but for the kind and flag byte.
uint16_t WithKindAndFlags(uint16_t base, CellKind kind, uint8_t flags) {
    const TextAttr& attr = AttrOf(base);
    if (attr.kind == kind && attr.cellFlags == flags) return base;
    // With no table to intern into, the change is dropped and the cell keeps its index.
    if (!gWpDocument) return base;
    // The entry is shared by every cell with this index, so the change is made to a copy and the
    // entry itself stays as it is.
    TextAttr copy = attr;
    copy.kind = kind;
    copy.cellFlags = flags;
    return gWpDocument->textAttrTable.intern(copy);
}

struct UnitRange {
    char16_t first;
    char16_t last;
};
constexpr UnitRange kHangulAndHan[] = {
    {0x3130, 0x318F}, {0x3400, 0x4DBF}, {0x4E00, 0x9FAF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
};

bool IsHangulOrHan(const CharCell* cell) {
    // Other kinds of cell are ruled out before the unit is looked at, since an anchor's unit is a
    // frame id: id 0x4E00 would otherwise pass for a Han character.
    if (!cell || !cell->isPlainUnflagged()) return false;
    for (const UnitRange& range : kHangulAndHan)
        if (cell->unit >= range.first && cell->unit <= range.last) return true;
    return false;
}

}  // namespace

CharCell CharCell::make(char16_t unit, uint16_t baseAttr, CellKind kind, uint8_t flags) {
    return {WithKindAndFlags(baseAttr, kind, flags), unit};
}

uint8_t CharCell::attrByte(CellAttrByte which) const {
    const TextAttr& attributes = AttrOf(attr);
    return which == CellAttrByte::Kind ? static_cast<uint8_t>(attributes.kind) : attributes.cellFlags;
}

bool CharCell::isPageOrHiddenField(const TextAttr& attr) {
    return attr.kind == CellKind::Text && (attr.cellFlags & (CellFlag::kPageNumber | CellFlag::kZeroWidth));
}

namespace {

constexpr char16_t kSpace = 32, kTab = 9, kLineFeed = 10, kLineTab = 11, kFormFeed = 12;
// Units the readers put in the text for breaks and marks of their own.
constexpr char16_t kBreakMarkFirst = 0x80, kBreakMarkLast = 0x83;
// 0x80 is a break opportunity only with this flag byte.
constexpr uint8_t kBreakingMarkFlags = 2;

bool IsLineBreakOpportunity(char16_t unit, uint8_t flags) {
    switch (unit) {
        case kSpace:
        case kTab:
        case kLineFeed:
        case kLineTab:
        case kFormFeed:
            return true;
        case kBreakMarkFirst:
            return flags == kBreakingMarkFlags;
        default:
            // This leaves 0x81 to 0x83, which allow a break whatever their flags.
            return unit > kBreakMarkFirst && unit <= kBreakMarkLast;
    }
}

}  // namespace

bool CharCell::isWordBoundary(int mode) const {
    // A cell that is not plain text, such as a note reference, bounds a word in either mode. Mode
    // 0 goes by the line break units; other modes take just space, tab, line feed and line tab, so
    // a form feed in plain text is a boundary in mode 0 alone.
    if (!isPlainText()) return true;
    if (mode == 0) return IsLineBreakOpportunity(unit, attrFlags());
    return unit == kSpace || unit == kTab || unit == kLineFeed || unit == kLineTab;
}

bool CharCell::isPlainText() const {
    const TextAttr& a = AttrOf(attr);
    return a.kind == CellKind::Text || (a.kind == CellKind::Field && (a.cellFlags & CellFlag::kCountsAsText));
}

bool CharCell::isPlainUnflagged() const {
    const TextAttr& a = AttrOf(attr);
    return a.kind == CellKind::Text && a.cellFlags == 0;
}

bool CharCell::isLabelText() const {
    const TextAttr& a = AttrOf(attr);
    return a.kind == CellKind::Text && (a.cellFlags & CellFlag::kLabelText);
}

bool CharCell::isColumnBreak() const {
    const TextAttr& a = AttrOf(attr);
    // The whole flag byte must match, so a mark that carries a further flag is not a column break.
    // A page break has the same unit and differs in this byte alone.
    return unit == kParagraphMarkUnit && a.kind == CellKind::Text && a.cellFlags == CellFlag::kColumnBreak;
}

bool CharCell::isPageBreak() const {
    const TextAttr& a = AttrOf(attr);
    return unit == kParagraphMarkUnit && a.kind == CellKind::Text && a.cellFlags == CellFlag::kPageBreak;
}

uint8_t CharCell::specialFlags() const {
    const TextAttr& a = AttrOf(attr);
    return a.kind == CellKind::Field ? a.cellFlags : 0;
}

// The unit is taken as a frame id without a look at the cell's kind, so the caller must know that
// the cell is an anchor.
FrameNode* CharCell::frameById(const WpDocument* document) const {
    return document ? document->floatingFrames.findById(unit) : nullptr;
}

void CharCell::setAnchor(WpDocument* document, FrameNode* frame) {
    if (!document || !frame) return;
    document->floatingFrames.insertOrdered(frame, kAppendOrderKey);
    // The cell holds the id in 16 bits: a frame numbered outside that range would be named by the
    // wrong id, so it takes an anchorable one (running out stops the load).
    if (frame->id() < 1 || frame->id() > kMaxAnchorableFrameId) frame->setId(document->newFrameId());
    // Read back from the frame, whose id may just have changed.
    unit = static_cast<char16_t>(frame->id());
}

void CharCell::withAttrKind(CellKind kind, uint8_t flags) {
    attr = WithKindAndFlags(attr, kind, flags);
}

void CharCell::withAttrFlags(uint8_t flags) {
    attr = WithKindAndFlags(attr, attrKind(), flags);
}

void CharCell::withAttrKindOnly(CellKind kind) {
    attr = WithKindAndFlags(attr, kind, attrFlags());
}

CharArray::CharArray(int32_t n) {
    resize(n);
}

CharCell* CharArray::at(int32_t i) {
    return i >= 0 && i < count() ? &cells_[static_cast<size_t>(i)] : nullptr;
}

const CharCell* CharArray::at(int32_t i) const {
    return i >= 0 && i < count() ? &cells_[static_cast<size_t>(i)] : nullptr;
}

// The cell comes by value, so one taken from this same array survives the growth that may move the
// block.
bool CharArray::insertAt(int32_t i, CharCell cell) {
    const int32_t n = count();
    if (i < 0 || i > n) return false;
    if (!cells_.Resize(static_cast<size_t>(n) + 1)) return false;
    CharCell* data = cells_.Elements();
    std::memmove(data + i + 1, data + i, static_cast<size_t>(n - i) * sizeof(CharCell));
    data[i] = cell;
    return true;
}

bool CharArray::insertArrayAt(int32_t i, const CharArray& other) {
    const int32_t n = count();
    if (i < 0 || i > n) return false;
    const CharArray copy = other;  // other may be this array
    const int32_t m = copy.count();
    if (m == 0) return true;
    if (!cells_.Resize(static_cast<size_t>(n) + static_cast<size_t>(m))) return false;
    CharCell* data = cells_.Elements();
    std::memmove(data + i + m, data + i, static_cast<size_t>(n - i) * sizeof(CharCell));
    std::memcpy(data + i, copy.cells_.Elements(), static_cast<size_t>(m) * sizeof(CharCell));
    return true;
}

bool CharArray::removeAt(int32_t i) {
    if (i < 0 || i >= count()) return false;
    cells_.RemoveAt(static_cast<size_t>(i));
    return true;
}

void CharArray::resize(int32_t n) {
    cells_.Resize(n > 0 ? static_cast<size_t>(n) : 0);
}

void CharArray::shrinkToFit() {
    cells_.ShrinkToFit();
}

namespace {

constexpr size_t kMinCellCapacity = 16;
// Counts are kept in 32 bits.
constexpr size_t kMaxCells = (size_t{1} << 31) / sizeof(CharCell);

}  // namespace

CharArray::Cells::~Cells() {
    MemFree(block_);
}

void CharArray::Cells::reallocate(size_t capacity) {
    if (capacity > kMaxCells) ThrowException();
    auto* block = static_cast<Block*>(ContainerAlloc(sizeof(Block) + capacity * sizeof(CharCell)));
    // A smaller capacity cuts off the last cells. With nothing to keep the copy is skipped, so a
    // null block_ is not read.
    const size_t kept = std::min(Count(), capacity);
    block->count = static_cast<uint32_t>(kept);
    block->capacity = static_cast<uint32_t>(capacity);
    if (kept) std::memcpy(block->cells(), block_->cells(), kept * sizeof(CharCell));
    MemFree(block_);
    block_ = block;
}

bool CharArray::Cells::Resize(size_t count) {
    const size_t old = Count();
    if (count == old) return true;
    // Emptying frees the block, while any other shrink keeps its capacity for later growth.
    if (count == 0) {
        MemFree(block_);
        block_ = nullptr;
        return true;
    }
    const size_t capacity = block_ ? block_->capacity : 0;
    if (count > capacity) reallocate(GrowCapacity(capacity, count, kMinCellCapacity));
    if (!block_) return false;
    // Room left by an earlier shrink still holds old cells, so the added ones are set to defaults
    // here.
    if (count > old) std::fill_n(block_->cells() + old, count - old, CharCell{});
    block_->count = static_cast<uint32_t>(count);
    return true;
}

bool CharArray::Cells::Append(CharCell cell) {
    const size_t n = Count();
    if (!Resize(n + 1) || !block_) return false;
    block_->cells()[n] = cell;
    return true;
}

void CharArray::Cells::RemoveAt(size_t i) {
    const size_t n = Count();
    if (i >= n) return;
    // Removing index 2 of 5 moves 5 - 2 - 1 = 2 cells down, then the count drops to 4. Removing
    // the sole cell frees the block.
    std::memmove(block_->cells() + i, block_->cells() + i + 1, (n - i - 1) * sizeof(CharCell));
    Resize(n - 1);
}

void CharArray::Cells::Assign(const Cells& other) {
    if (&other == this) return;
    Block* copy = nullptr;
    if (const size_t n = other.Count()) {
        if (n > kMaxCells) ThrowException();
        // The copy is made as large as the contents, without the source's spare room, and the old
        // block goes only once the copy is complete.
        copy = static_cast<Block*>(ContainerAlloc(sizeof(Block) + n * sizeof(CharCell)));
        copy->count = copy->capacity = static_cast<uint32_t>(n);
        std::memcpy(copy->cells(), other.block_->cells(), n * sizeof(CharCell));
    }
    MemFree(block_);
    block_ = copy;
}

void CharArray::Cells::ShrinkToFit() {
    if (!block_ || block_->capacity == block_->count) return;
    if (block_->count == 0) {
        Resize(0);
        return;
    }
    reallocate(block_->count);
}

// Takes the cells from `from` up to but not including `to`, and replaces the contents unless
// `append` is set. An empty or out-of-range span returns 0 and changes nothing.
int32_t CharArray::copyRange(const CharArray* source, int32_t from, int32_t to, bool append) {
    if (!source || from < 0 || from >= to || to > source->count()) return 0;
    const int32_t n = to - from;
    // Keeps a part of this same array. The cells must move to the front before the resize cuts the
    // tail: 3 to 7 of ten cells moves four to index 0 and leaves a count of 4. The spans may
    // overlap, hence memmove.
    if (source == this && !append) {
        std::memmove(cells_.Elements(), cells_.Elements() + from, static_cast<size_t>(n) * sizeof(CharCell));
        resize(n);
        return n;
    }
    // When this array is appended to itself, the source span ends at or before the old count, so
    // it cannot overlap the new cells and memcpy will do.
    const int32_t start = append ? count() : 0;
    if (!cells_.Resize(static_cast<size_t>(start) + static_cast<size_t>(n))) return 0;
    // Read the source only now: when it is this array, the growth may have moved its cells.
    std::memcpy(cells_.Elements() + start, source->cells_.Elements() + from,
                static_cast<size_t>(n) * sizeof(CharCell));
    return n;
}

// Kind and flag byte must both match exactly. `to` may equal the count but `from` may not, so an
// empty array gives -1.
int32_t CharArray::findClass(int32_t from, int32_t to, CellKind kind, uint8_t flags) const {
    if (from < 0 || from >= count() || to > count()) return -1;
    for (int32_t i = from; i < to; ++i) {
        const CharCell& cell = cells_[static_cast<size_t>(i)];
        if (cell.attrKind() == kind && cell.attrFlags() == flags) return i;
    }
    return -1;
}

// `first` and `last` follow the order of the cells, not the size of the numbers: references 4, 7,
// 5 give 4, 5 and a result of 3. Without a reference both stay untouched.
int32_t CharArray::scanNumberedReferences(int32_t& first, int32_t& last) const {
    int32_t found = 0;
    for (const CharCell& cell : cells_) {
        if (cell.attrKind() != CellKind::Note || cell.attrFlags() != CellFlag::kFootnoteReference) continue;
        if (found++ == 0) first = cell.unit;
        last = cell.unit;
    }
    return found;
}

// 0 means that there is no cell before or that it is not plain text. `i` may equal the count,
// which asks for the last cell.
char16_t CharArray::plainUnitBefore(int32_t i) const {
    const CharCell* cell = i >= 1 ? at(i - 1) : nullptr;
    return cell && cell->isPlainText() ? cell->unit : 0;
}

char16_t CharArray::plainUnitAfter(int32_t i) const {
    const CharCell* cell = i >= 0 ? at(i + 1) : nullptr;
    return cell && cell->isPlainText() ? cell->unit : 0;
}

// Tests the neighbours and not the cell itself: both must exist, and one Hangul or Han neighbour
// is enough. At either end the neighbour comes from the adjoining paragraph node; with no
// paragraph given, the first and last cells yield false.
bool CharArray::isBesideHangulOrHan(int32_t i, const ParagraphNode* paragraph) const {
    if (i < 0 || i >= count()) return false;
    const CharCell* before = at(i - 1);
    const CharCell* after = at(i + 1);
    if (paragraph && i == 0) {
        const ParagraphNode* previous = paragraph->prev();
        before = previous ? previous->charAt(previous->charCount() - 1) : nullptr;
    }
    if (paragraph && i == count() - 1) {
        const ParagraphNode* following = paragraph->nextInFlow();
        after = following ? following->charAt(0) : nullptr;
    }
    if (!before || !after) return false;
    return IsHangulOrHan(before) || IsHangulOrHan(after);
}

namespace {

constexpr uint32_t kNarrowLimit = 0xFFFF;
constexpr int32_t kMinWordCapacity = 4;

}  // namespace

WordArray::WordArray(const WordArray& other) {
    if (other.block_) block_ = other.copyInto(other.count(), other.block_->wide, other.count());
}

WordArray& WordArray::operator=(const WordArray& other) {
    if (&other == this) return *this;
    // The copy is made before the present block goes, so that a failed allocation leaves it.
    Block* copy = other.block_ ? other.copyInto(other.count(), other.block_->wide, other.count()) : nullptr;
    MemFree(block_);
    block_ = copy;
    return *this;
}

WordArray::~WordArray() {
    MemFree(block_);
}

// Returns a new block with the first `keep` words and leaves block_ alone; the caller frees the
// old block and puts the new one in place. `keep` must not exceed the capacity.
WordArray::Block* WordArray::copyInto(int32_t capacity, bool wide, int32_t keep) const {
    const size_t unit = wide ? sizeof(uint32_t) : sizeof(uint16_t);
    auto* block = static_cast<Block*>(ContainerAlloc(sizeof(Block) + static_cast<size_t>(capacity) * unit));
    block->count = keep;
    block->capacity = static_cast<uint32_t>(capacity);
    block->wide = wide ? 1 : 0;
    if (!block_ || keep == 0) return block;
    if (wide == bool(block_->wide)) {
        std::memcpy(block + 1, block_ + 1, static_cast<size_t>(keep) * unit);
    } else {
        // Only ever widened: a word stored in 32 bits may not fit in 16.
        for (int32_t i = 0; i < keep; ++i)
            block->words()[i] = block_->narrow()[i];
    }
    return block;
}

void WordArray::reserve(int32_t n, bool wide) {
    // A wide block stays wide. Growth adds half the old capacity, so asking 8 words of room for a
    // ninth gives 12; widening alone keeps the capacity.
    wide = wide || (block_ && block_->wide);
    if (block_ && n <= int32_t(block_->capacity) && wide == bool(block_->wide)) return;
    int32_t capacity = n;
    if (block_ && n > int32_t(block_->capacity))
        capacity = std::max(n, int32_t(block_->capacity) + int32_t(block_->capacity) / 2);
    else if (block_)
        capacity = int32_t(block_->capacity);
    Block* grown = copyInto(std::max(capacity, kMinWordCapacity), wide, count());
    MemFree(block_);
    block_ = grown;
}

uint32_t WordArray::at(int32_t i) const {
    if (i < 0 || i >= count()) return 0;
    return block_->wide ? block_->words()[i] : block_->narrow()[i];
}

void WordArray::set(int32_t i, uint32_t word) {
    if (i < 0 || i >= count()) return;
    // 65535 still fits in 16 bits; 65536 first widens the whole block.
    if (!block_->wide && word > kNarrowLimit) reserve(count(), true);
    if (block_->wide)
        block_->words()[i] = word;
    else
        block_->narrow()[i] = static_cast<uint16_t>(word);
}

bool WordArray::insertAt(int32_t i, uint32_t word) {
    const int32_t n = count();
    if (i < 0 || i > n) return false;
    // Widening has to come before the shift, because the unit size read next sets the byte
    // offsets. It also makes the first block of an empty array.
    reserve(n + 1, word > kNarrowLimit);
    const size_t unit = block_->wide ? sizeof(uint32_t) : sizeof(uint16_t);
    auto* data = reinterpret_cast<uint8_t*>(block_ + 1);
    std::memmove(data + (i + 1) * unit, data + i * unit, static_cast<size_t>(n - i) * unit);
    // Raised before set(), which ignores an index at or past the count: a word inserted at the end
    // would otherwise be lost.
    block_->count = n + 1;
    set(i, word);
    return true;
}

bool WordArray::removeAt(int32_t i) {
    const int32_t n = count();
    if (i < 0 || i >= n) return false;
    const size_t unit = block_->wide ? sizeof(uint32_t) : sizeof(uint16_t);
    auto* data = reinterpret_cast<uint8_t*>(block_ + 1);
    std::memmove(data + i * unit, data + (i + 1) * unit, static_cast<size_t>(n - i - 1) * unit);
    // The block keeps its capacity and width, even when no words are left.
    block_->count = n - 1;
    return true;
}

void WordArray::resize(int32_t n) {
    // Freeing the block also forgets its width, so later words start at 16 bits again.
    if (n <= 0) {
        MemFree(block_);
        block_ = nullptr;
        return;
    }
    const int32_t old = count();
    // A size set as a whole is taken exactly, not with the room appends keep.
    if (!block_ || n > int32_t(block_->capacity)) {
        Block* exact = copyInto(n, block_ && block_->wide, std::min(old, n));
        MemFree(block_);
        block_ = exact;
    }
    // Read after any reallocation, since the added words are zeroed by byte offset: growing a
    // narrow array from 3 to 5 clears 4 bytes from byte 6.
    const size_t unit = block_->wide ? sizeof(uint32_t) : sizeof(uint16_t);
    if (n > old)
        std::memset(reinterpret_cast<uint8_t*>(block_ + 1) + old * unit, 0,
                    static_cast<size_t>(n - old) * unit);
    block_->count = n;
}

}  // namespace kx
