/*
 * Stores the numbered field records and the text block that each may own. Adding a record gives it
 * the first free slot, found by comparing slots with positions, whereas appending keeps the slot
 * it came with and may break the order, which decides how later lookups search. Copying picks the
 * class from the record's kind and then lets the virtual assign fill it, base part first.
 */
#include "wordproc/model/field_table.h"

#include <algorithm>
#include <cstring>

#include "base/heap.h"
#include "base/multibyte_text.h"
#include "base/wide_text.h"
#include "base/zem_try.h"

namespace kx {
namespace {

constexpr char kDefaultFieldName[] = "FIELD";
constexpr char16_t kHighestByteUnit = 0xFF;

char16_t* NewBlock(size_t units) {
    auto* block = static_cast<char16_t*>(MemAlloc(units * sizeof(char16_t)));
    // Failure ends here, so callers use the block without a null test.
    if (!block) ThrowException();
    return block;
}

bool FitsInBytes(const WString& text) {
    for (size_t i = 0; i < text.Length(); ++i)
        if (text.Units()[i] > kHighestByteUnit) return false;
    return true;
}

}  // namespace

void FieldRecord::FreeBlock::operator()(char16_t* block) const {
    MemFree(block);
}

FieldRecord::~FieldRecord() = default;

void FieldRecord::setData(const char16_t* units, size_t length) {
    if (!units || length == 0) {
        data_.reset();
        dataLength_ = 0;
        return;
    }
    char16_t* block = NewBlock(length + 1);
    std::memcpy(block, units, length * sizeof(char16_t));
    block[length] = 0;
    // The old block is released only after the new one is filled, so units may point into this
    // record's own text.
    data_.reset(block);
    dataLength_ = int32_t(length);
}

void FieldRecord::assign(const FieldRecord& other) {
    if (&other == this) return;
    kind = other.kind;
    slot = other.slot;
    name = other.name;
    // A negative length counts as none; converted directly to size_t it would become huge.
    setData(other.data(), other.dataLength() > 0 ? size_t(other.dataLength()) : 0);
}

HyperlinkField::HyperlinkField(int32_t kind_, int32_t frameId, const char* location_, const char* address_,
                               const char* targetWindow_)
    : HyperlinkField() {
    linkKind = kind_;
    linkFrameId = frameId;
    if (location_) location.AssignCStr(location_);
    if (address_) MbcsToWide(address, reinterpret_cast<const uint8_t*>(address_), std::strlen(address_));
    if (targetWindow_) targetWindow.AssignCStr(targetWindow_);
    // Must follow the location's assignment above, as the text block is made from it.
    cacheLocation();
}

std::unique_ptr<HyperlinkField> HyperlinkField::HyperlinkFieldW(int32_t linkKind, int32_t frameId,
                                                                const WString& location,
                                                                const WString& address,
                                                                const WString& targetWindow) {
    auto field = std::make_unique<HyperlinkField>();
    field->linkKind = linkKind;
    field->linkFrameId = frameId;
    if (!location.IsEmpty()) field->location = location;
    if (!address.IsEmpty()) field->address = address;
    if (!targetWindow.IsEmpty()) field->targetWindow = targetWindow;
    field->cacheLocation();
    return field;
}

void HyperlinkField::cacheLocation() {
    if (location.IsEmpty()) return;
    // A location read as bytes may hold double-byte characters, which the block stores decoded. One
    // that is already wide is stored as it is: its byte form would end at the first wide unit.
    if (!FitsInBytes(location)) {
        setData(location.Units(), location.Length());
        return;
    }
    // Decoding makes one unit of one or two bytes, so the byte count plus a terminator is always
    // enough.
    const size_t capacity = location.Length() + 1;
    char16_t* decoded = NewBlock(capacity);
    const size_t n = DbcsToWide(decoded, capacity, location.ToCStr());
    if (n != 0) setData(decoded, n);
    // setData has taken its own copy, so the scratch block is released here.
    MemFree(decoded);
}

void HyperlinkField::assign(const FieldRecord& other) {
    FieldRecord::assign(other);
    // Any record's base part is copied, kind included, but the link members only from another
    // link. The cached text arrives with the base part, so it is not rebuilt.
    if (!other.isHyperlink() || &other == this) return;
    const auto& link = static_cast<const HyperlinkField&>(other);
    linkKind = link.linkKind;
    linkFrameId = link.linkFrameId;
    location = link.location;
    address = link.address;
    targetWindow = link.targetWindow;
}

void LabelField::assign(const FieldRecord& other) {
    FieldRecord::assign(other);
    // The cast rests on kind alone: a record marked Label has to be a LabelField, as createRecord
    // makes it.
    if (other.kind != int32_t(FieldKind::Label) || &other == this) return;
    const auto& label = static_cast<const LabelField&>(other);
    value = label.value;
    text = label.text;
}

FieldTable::FieldTable() {
    clear();
}

FieldTable::~FieldTable() = default;

void FieldTable::clear() {
    records_.clear();
    records_.push_back(std::make_unique<FieldRecord>());
    // Position 0 holds slot 0 and so is settled, which makes 1 the lowest slot handed out. The
    // record there also means append can look at the last record of a fresh table.
    settledPositions_ = 1;
    sorted_ = true;
}

int32_t FieldTable::add(std::unique_ptr<FieldRecord> record) {
    // 0 can mean failure because no added record receives that slot.
    if (!record) return 0;
    if (record->name.IsEmpty()) record->name.AssignCStr(kDefaultFieldName);
    return insertBySlot(std::move(record));
}

int32_t FieldTable::insertBySlot(std::unique_ptr<FieldRecord> record) {
    if (!record) return 0;
    // Positions already known to hold no gap are skipped, so a run of adds does not rescan the
    // table. With slots 0, 1, 2, 4 the search stops at position 3, where slot 4 is above 3, and
    // the new record becomes slot 3 ahead of it.
    size_t p = settledPositions_;
    while (p < records_.size() && records_[p]->slot <= int32_t(p))
        ++p;
    record->slot = int32_t(p);
    records_.insert(records_.begin() + ptrdiff_t(p), std::move(record));
    settledPositions_ = p + 1;
    return int32_t(p);
}

void FieldTable::append(std::unique_ptr<FieldRecord> record) {
    if (!record) return;
    // Equal slots do not break the order, and findBySlot returns the first of them with either
    // search.
    if (record->slot < records_.back()->slot) sorted_ = false;
    records_.push_back(std::move(record));
}

bool FieldTable::remove(int32_t slot) {
    for (size_t p = 1; p < records_.size(); ++p) {
        if (records_[p]->slot != slot) continue;
        records_.erase(records_.begin() + ptrdiff_t(p));
        // Later records moved down one position, so their slots may now exceed it. Removing slot 2
        // from 0, 1, 2, 3 leaves 0, 1, 3 and lowers the mark to 2, and the next add takes slot 2
        // again.
        settledPositions_ = std::min(settledPositions_, p);
        return true;
    }
    return false;
}

FieldRecord* FieldTable::findBySlot(int32_t slot) const {
    if (sorted_) {
        auto it = std::lower_bound(records_.begin(), records_.end(), slot,
                                   [](const auto& record, int32_t s) { return record->slot < s; });
        return it != records_.end() && (*it)->slot == slot ? it->get() : nullptr;
    }
    for (const auto& record : records_)
        if (record->slot == slot) return record.get();
    return nullptr;
}

int32_t FieldTable::maxSlot() const {
    // Walks all records because the last one need not have the largest slot after an append.
    int32_t largest = 0;
    for (const auto& record : records_)
        largest = std::max(largest, record->slot);
    return largest;
}

std::unique_ptr<FieldRecord> FieldTable::createRecord(int32_t kind) {
    switch (FieldKind(kind)) {
        case FieldKind::Hyperlink:
            return std::make_unique<HyperlinkField>();
        case FieldKind::Label:
            return std::make_unique<LabelField>();
        default:
            // Other kinds share the base class. The new record says Plain until its kind is set,
            // which cloneRecord does through assign.
            return std::make_unique<FieldRecord>();
    }
}

std::unique_ptr<FieldRecord> FieldTable::cloneRecord(const FieldRecord& record) {
    std::unique_ptr<FieldRecord> copy = createRecord(record.kind);
    copy->assign(record);
    return copy;
}

}  // namespace kx
