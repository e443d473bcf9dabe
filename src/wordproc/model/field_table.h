// The document's field records: fields, bookmarks and hyperlinks, numbered by a 1-based slot that the
// field start and end cells of the text hold.
//
// FieldTable keeps its records in increasing slot order and always holds the empty record of slot 0 at
// position 0, so the first record added gets slot 1 and a slot freed by a removal is taken by the next
// record added. A record's text block is owned and terminated; a record without text has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/wstring.h"

namespace kx {

enum class FieldKind : int32_t {
    Plain = 28,
    Hyperlink = 43,
    Label = 58,
};

class FieldRecord : public HeapObject {
  public:
    FieldRecord() = default;
    FieldRecord(const FieldRecord&) = delete;
    FieldRecord& operator=(const FieldRecord&) = delete;
    virtual ~FieldRecord();

    virtual bool isHyperlink() const { return false; }
    // Every record class answers true; the page output asks it of what a field cell names.
    virtual bool isFieldRecord() const { return true; }
    // Copies the other record's fields into this one; a subclass copies the base first, then its own.
    virtual void assign(const FieldRecord& other);

    // The text block: `length` units plus a terminator, or none when length is 0.
    void setData(const char16_t* units, size_t length);
    const char16_t* data() const { return data_.get(); }
    int32_t dataLength() const { return dataLength_; }

    int32_t kind = int32_t(FieldKind::Plain);
    int32_t slot = 0;
    WString name;

  private:
    struct FreeBlock {
        void operator()(char16_t* block) const;
    };
    std::unique_ptr<char16_t, FreeBlock> data_;
    int32_t dataLength_ = 0;
};

// A link. The location's units are also cached in the base record's text block.
class HyperlinkField : public FieldRecord {
  public:
    enum LinkKind : int32_t { None = 0, InDocument = 1, WebAddress = 2, MailAddress = 3 };

    HyperlinkField() { kind = int32_t(FieldKind::Hyperlink); }
    // From 8-bit texts: the location and the target window taken byte for byte, the address decoded
    // from the locale's code page. A null text leaves its member empty.
    HyperlinkField(int32_t linkKind, int32_t frameId, const char* location, const char* address,
                   const char* targetWindow);
    // From engine strings; a string without text leaves its member empty.
    static std::unique_ptr<HyperlinkField> HyperlinkFieldW(int32_t linkKind, int32_t frameId,
                                                           const WString& location, const WString& address,
                                                           const WString& targetWindow);

    bool isHyperlink() const override { return true; }
    void assign(const FieldRecord& other) override;
    // Refreshes the base record's text block from the location.
    void cacheLocation();

    int32_t linkKind = None;
    int32_t linkFrameId = 0;
    WString location;
    WString address;
    WString targetWindow;
};

class LabelField : public FieldRecord {
  public:
    LabelField() { kind = int32_t(FieldKind::Label); }
    void assign(const FieldRecord& other) override;

    int32_t value = 0;
    WString text;
};

class FieldTable {
  public:
    FieldTable();
    FieldTable(const FieldTable&) = delete;
    FieldTable& operator=(const FieldTable&) = delete;
    ~FieldTable();

    // Names a nameless record "FIELD" and gives it the first free slot; returns the slot.
    int32_t add(std::unique_ptr<FieldRecord> record);
    // Inserts the record at the first position p whose record has a slot above p (or at the end) and
    // gives it slot p.
    int32_t insertBySlot(std::unique_ptr<FieldRecord> record);
    // Adds at the end, keeping the record's slot.
    void append(std::unique_ptr<FieldRecord> record);
    // Deletes the record of a slot; false when there is none. Slot 0 stays.
    bool remove(int32_t slot);

    FieldRecord* findBySlot(int32_t slot) const;
    int32_t maxSlot() const;
    // Records, the empty one of slot 0 included.
    size_t count() const { return records_.size(); }
    FieldRecord* at(size_t i) const { return i < records_.size() ? records_[i].get() : nullptr; }

    static std::unique_ptr<FieldRecord> createRecord(int32_t kind);
    static std::unique_ptr<FieldRecord> cloneRecord(const FieldRecord& record);

    // Deletes every record and starts again from the empty record of slot 0.
    void clear();

  private:
    Vector<std::unique_ptr<FieldRecord>> records_;
    // Every position below this one holds a record whose slot is at most its position.
    size_t settledPositions_ = 0;
    // Slots rise with the position unless an append broke the order; then searches walk the table.
    bool sorted_ = true;
};

}  // namespace kx
