#include "wordproc/model/picture_store.h"

#include <algorithm>

#include "wordproc/model/wp_document.h"

namespace kx {

std::unique_ptr<PictureEntry> PictureEntry::clone() const {
    auto copy = std::make_unique<PictureEntry>();
    if (data) copy->data = data->clone();
    copy->type = type;
    copy->refCount = 1;
    copy->count2 = count2;
    copy->id = id;
    return copy;
}

PictureStore::~PictureStore() = default;

int32_t PictureStore::add(std::unique_ptr<PictureData> data, int16_t type, bool countSecond) {
    if (!data || type == 0) return 0;
    if (const int32_t id = findEqual(*data, type)) {
        ++entryById(id)->refCount;
        return id;
    }
    auto entry = std::make_unique<PictureEntry>();
    entry->data = std::move(data);
    entry->type = type;
    entry->refCount = 1;
    entry->count2 = countSecond ? 1 : 0;
    return insert(std::move(entry));
}

int32_t PictureStore::insert(std::unique_ptr<PictureEntry> entry) {
    if (!entry) return 0;
    entry->id = nextFreeId();
    const int32_t id = entry->id;
    entries_.push_back(std::move(entry));
    return id;
}

PictureEntry* PictureStore::entryById(int32_t id) const {
    const int32_t i = indexOfId(id);
    return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].get();
}

int32_t PictureStore::indexOfId(int32_t id) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->id == id) return static_cast<int32_t>(i);
    return -1;
}

int32_t PictureStore::findEqual(const PictureData& data, int16_t type) const {
    for (const auto& entry : entries_)
        if (entry->type == type && entry->data && entry->data->equals(data)) return entry->id;
    return 0;
}

int32_t PictureStore::nextFreeId() const {
    if (entries_.empty()) return 1;
    Vector<int32_t> ids;
    ids.reserve(entries_.size());
    for (const auto& entry : entries_)
        ids.push_back(entry->id);
    std::sort(ids.begin(), ids.end());
    if (ids.front() >= 2) return ids.front() - 1;
    int32_t expected = ids.front();
    for (const int32_t id : ids) {
        if (id > expected) return expected;
        expected = id + 1;
    }
    return expected;
}

void PictureStore::clear() {
    entries_.clear();
}

PictureFrameNode::PictureFrameNode() {
    setKeepInside(true);
}

PictureFrameNode::~PictureFrameNode() = default;

FrameNode* PictureFrameNode::clone(FrameNode* target) const {
    PictureFrameNode* picture = target ? target->asPictureFrame() : new PictureFrameNode();
    FrameNode* copy = target ? target : picture;
    copyFieldsInto(*copy);
    if (!picture) return copy;
    picture->pictureId = pictureId;
    picture->name = name;
    picture->cropRect = cropRect;
    picture->pictureType = pictureType;
    picture->streamKind = streamKind;
    picture->blipOffset = blipOffset;
    picture->crop = crop;
    picture->pictureValues[0] = pictureValues[0];
    picture->pictureValues[1] = pictureValues[1];
    picture->pictureFlags = pictureFlags;
    picture->pictureWord = pictureWord;
    picture->sizeHint = sizeHint;
    picture->brightness = brightness;
    picture->contrast = contrast;
    picture->brightnessSet = brightnessSet;
    picture->contrastSet = contrastSet;
    picture->pageBackground = pageBackground;
    picture->animated = animated;
    picture->source = source;
    return copy;
}

std::span<const uint8_t> PictureFrameNode::pictureData(const WpDocument* document) const {
    const PictureEntry* entry = document ? document->pictureStore.entryById(pictureId) : nullptr;
    if (!entry || !entry->data) return {};
    return entry->data->bytes();
}

}  // namespace kx
