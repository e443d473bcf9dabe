// The document's pictures. Frames name a picture by its store id; equal pictures of one type are
// stored once and counted. PictureFrameNode is the frame that shows one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/wstring.h"
#include "wordproc/model/doc_picture_streams.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/intern_index.h"

namespace kx {

class PageSource;

// The bytes of a picture or embedded object as the store holds them; the model's picture holder
// derives from it.
class PictureData : public HeapObject {
  public:
    virtual ~PictureData() = default;
    virtual bool equals(const PictureData& other) const = 0;
    virtual std::unique_ptr<PictureData> clone() const = 0;
    virtual std::span<const uint8_t> bytes() const = 0;
    // What tells equal pictures apart in the store's index: the bytes, unless the data only names
    // where its picture lies.
    virtual std::span<const uint8_t> identity() const { return bytes(); }
};

// A picture of a .doc file that stays in its stream: the store counts it by where its BLIP record
// lies and holds no bytes of it; the page output reads the record when the page is drawn.
class DocPictureReference final : public PictureData {
  public:
    DocPictureReference(DocPictureStream stream, uint32_t offset);
    bool equals(const PictureData& other) const override;
    std::unique_ptr<PictureData> clone() const override;
    std::span<const uint8_t> bytes() const override { return {}; }
    std::span<const uint8_t> identity() const override { return key_; }

  private:
    std::array<uint8_t, 5> key_{};  // the stream kind, then the offset, little-endian
};

struct PictureEntry : HeapObject {
    std::unique_ptr<PictureData> data;
    int16_t type = 0;       // the reader's picture type code
    uint32_t refCount = 0;  // frames that use the entry
    uint32_t count2 = 0;
    int32_t id = 0;  // unique in the store, from 1

    // A copy of the data, refCount 1, the other fields copied.
    std::unique_ptr<PictureEntry> clone() const;
};

// Ids run 1..count in the order pictures were added: entries are only ever appended, each with the
// next id, and go all together, so the next free id is count + 1 and an id is its entry's place.
// Equal pictures are found through a hash of their type and bytes.
class PictureStore {
  public:
    PictureStore() = default;
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;
    ~PictureStore();

    // The id of the picture, taking the data over: an equal picture of the same type is counted
    // once more; 0 without data or type.
    int32_t add(std::unique_ptr<PictureData> data, int16_t type, bool countSecond);
    int32_t insert(std::unique_ptr<PictureEntry> entry);
    PictureEntry* entryById(int32_t id) const;
    int32_t indexOfId(int32_t id) const;
    int32_t findEqual(const PictureData& data, int16_t type) const;
    int32_t nextFreeId() const;
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    void clear();

  private:
    static uint64_t hashOf(const PictureData* data, int16_t type);

    Vector<std::unique_ptr<PictureEntry>> entries_;
    InternIndex index_;
};

// Where a picture frame's crop stands, as fractions of the picture cut off each side.
struct PictureCrop {
    bool given = false;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// A frame that shows a picture. The picture comes from one of three places, tried in this order by
// the page output: a .doc file's BLIP record (streamKind and blipOffset, read through the document's
// pictureStreams when the page is drawn), a source that a reader set (a .docx package part), or the
// bytes that the document's picture store holds under pictureId.
class PictureFrameNode : public FrameNode {
  public:
    static constexpr uint32_t kNoBlipOffset = 0xFFFFFFFF;
    // Bits of pictureFlags.
    static constexpr uint32_t kFirstValueSet = 0x04;
    static constexpr uint32_t kSecondValueSet = 0x08;
    static constexpr uint32_t kTiled = 0x20;

    PictureFrameNode();
    ~PictureFrameNode() override;
    // Copies the frame and the picture fields; the copy's own data stays null.
    FrameNode* clone(FrameNode* target) const override;
    PictureFrameNode* asPictureFrame() override { return this; }
    // The picture's bytes from the document's store; empty when the entry or its data is missing.
    std::span<const uint8_t> pictureData(const WpDocument* document) const;
    bool tiled() const { return pictureFlags & kTiled; }

    std::unique_ptr<PictureData> objectData;
    int32_t pictureId = 0;  // the store's id, 0 none
    WString name;
    Rect cropRect = kEmptyRect;
    int32_t pictureType = 0;
    // A .doc picture: the stream of its BLIP record and the record's offset there.
    DocPictureStream streamKind = DocPictureStream::None;
    uint32_t blipOffset = kNoBlipOffset;
    PictureCrop crop;
    // Two values handed to the picture's decoder, each used when its flag in pictureFlags is set.
    int32_t pictureValues[2] = {};
    uint32_t pictureFlags = 0;
    uint32_t pictureWord = 0;  // carried into the page's picture record
    int32_t sizeHint = -1;     // the decoded size, -1 while unknown
    // Percent; each is applied only when its flag is set.
    int32_t brightness = 0, contrast = 0;
    bool brightnessSet = false, contrastSet = false;
    bool pageBackground = false;  // the picture fills the page behind the text
    bool animated = false;        // the stored picture holds frames to compose
    bool noPage = false;          // the page output met the frame without a page to draw on
    // The picture's source as a reader found it (a .docx package part); borrowed from its maker,
    // which keeps it while the document is open.
    PageSource* source = nullptr;
};

}  // namespace kx
