#include "wordproc/model/char_cell.h"

#include <cstring>

#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

const TextAttr& AttrOf(uint16_t index) {
    static const TextAttr kDefaults;
    return gWpDocument ? gWpDocument->textAttrTable.at(index) : kDefaults;
}

// The index of attributes equal to those at `base` but for the kind and flag byte.
uint16_t WithKindAndFlags(uint16_t base, CellKind kind, uint8_t flags) {
    const TextAttr& attr = AttrOf(base);
    if (attr.kind == kind && attr.cellFlags == flags) return base;
    if (!gWpDocument) return base;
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
    if (!cell || !cell->isPlainUnflagged()) return false;
    for (const UnitRange& range : kHangulAndHan)
        if (cell->unit >= range.first && cell->unit <= range.last) return true;
    return false;
}

}  // namespace

CharCell CharCell::make(char16_t unit, uint16_t baseAttr, CellKind kind, uint8_t flags) {
    return {WithKindAndFlags(baseAttr, kind, flags), unit};
}

CellKind CharCell::attrKind() const {
    return AttrOf(attr).kind;
}

uint8_t CharCell::attrFlags() const {
    return AttrOf(attr).cellFlags;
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
            return unit > kBreakMarkFirst && unit <= kBreakMarkLast;
    }
}

}  // namespace

bool CharCell::isWordBoundary(int mode) const {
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

FrameNode* CharCell::frameById(const WpDocument* document) const {
    return document ? document->floatingFrames.findById(unit) : nullptr;
}

void CharCell::setAnchor(WpDocument* document, FrameNode* frame) {
    if (!document || !frame) return;
    document->floatingFrames.insertOrdered(frame, kAppendOrderKey);
    // The cell holds the id in 16 bits: a frame numbered outside that range would be named by the
    // wrong id, so it takes an anchorable one (running out stops the load).
    if (frame->id() < 1 || frame->id() > kMaxAnchorableFrameId) frame->setId(document->newFrameId());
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

int32_t CharArray::copyRange(const CharArray* source, int32_t from, int32_t to, bool append) {
    if (!source || from < 0 || from >= to || to > source->count()) return 0;
    const int32_t n = to - from;
    if (source == this && !append) {
        std::memmove(cells_.Elements(), cells_.Elements() + from, static_cast<size_t>(n) * sizeof(CharCell));
        resize(n);
        return n;
    }
    const int32_t start = append ? count() : 0;
    if (!cells_.Resize(static_cast<size_t>(start) + static_cast<size_t>(n))) return 0;
    // Read the source only now: when it is this array, the growth may have moved its cells.
    std::memcpy(cells_.Elements() + start, source->cells_.Elements() + from,
                static_cast<size_t>(n) * sizeof(CharCell));
    return n;
}

int32_t CharArray::findClass(int32_t from, int32_t to, CellKind kind, uint8_t flags) const {
    if (from < 0 || from >= count() || to > count()) return -1;
    for (int32_t i = from; i < to; ++i) {
        const CharCell& cell = cells_[static_cast<size_t>(i)];
        if (cell.attrKind() == kind && cell.attrFlags() == flags) return i;
    }
    return -1;
}

int32_t CharArray::scanNumberedReferences(int32_t& first, int32_t& last) const {
    int32_t found = 0;
    for (const CharCell& cell : cells_) {
        if (cell.attrKind() != CellKind::Note || cell.attrFlags() != CellFlag::kFootnoteReference) continue;
        if (found++ == 0) first = cell.unit;
        last = cell.unit;
    }
    return found;
}

char16_t CharArray::plainUnitBefore(int32_t i) const {
    const CharCell* cell = i >= 1 ? at(i - 1) : nullptr;
    return cell && cell->isPlainText() ? cell->unit : 0;
}

char16_t CharArray::plainUnitAfter(int32_t i) const {
    const CharCell* cell = i >= 0 ? at(i + 1) : nullptr;
    return cell && cell->isPlainText() ? cell->unit : 0;
}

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

uint32_t WordArray::at(int32_t i) const {
    return i >= 0 && i < count() ? words_[static_cast<size_t>(i)] : 0;
}

void WordArray::set(int32_t i, uint32_t word) {
    if (i >= 0) words_.Set(static_cast<size_t>(i), word);
}

bool WordArray::insertAt(int32_t i, uint32_t word) {
    const int32_t n = count();
    if (i < 0 || i > n) return false;
    if (!words_.Resize(static_cast<size_t>(n) + 1)) return false;
    uint32_t* data = words_.Elements();
    std::memmove(data + i + 1, data + i, static_cast<size_t>(n - i) * sizeof(uint32_t));
    data[i] = word;
    return true;
}

bool WordArray::removeAt(int32_t i) {
    if (i < 0 || i >= count()) return false;
    words_.RemoveAt(static_cast<size_t>(i));
    return true;
}

void WordArray::resize(int32_t n) {
    words_.Resize(n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace kx
