// The document's pictures. Frames name a picture by its store id; equal pictures of one type are
// stored once and counted. PictureFrameNode is the frame that shows one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/wstring.h"
#include "wordproc/model/frame_node.h"

namespace kx {

// The bytes of a picture or embedded object as the store holds them; the model's picture holder
// derives from it.
class PictureData : public HeapObject {
  public:
    virtual ~PictureData() = default;
    virtual bool equals(const PictureData& other) const = 0;
    virtual std::unique_ptr<PictureData> clone() const = 0;
    virtual std::span<const uint8_t> bytes() const = 0;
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
    Vector<std::unique_ptr<PictureEntry>> entries_;
};

class PictureFrameNode : public FrameNode {
  public:
    PictureFrameNode();
    ~PictureFrameNode() override;
    // Copies the frame and the picture fields; the copy's own data stays null.
    FrameNode* clone(FrameNode* target) const override;
    PictureFrameNode* asPictureFrame() override { return this; }
    // The picture's bytes from the document's store; empty when the entry or its data is missing.
    std::span<const uint8_t> pictureData(const WpDocument* document) const;

    std::unique_ptr<PictureData> objectData;
    uint16_t pictureId = 0;
    WString name;
    Rect cropRect = kEmptyRect;
    int32_t pictureType = 0;
};

}  // namespace kx
