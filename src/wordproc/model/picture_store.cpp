/*
 * Stores pictures under ids and shares one entry among equal ones that come in through add. There
 * the type and identity bytes are hashed, the index is asked for an equal entry, and that entry is
 * counted or a new one is appended by insert. The index holds positions in entries_, so both must
 * grow and be emptied together, and no entry may move or leave alone. Picture frames keep the id
 * and fetch the bytes through the document's store.
 */
#include "wordproc/model/picture_store.h"

#include <algorithm>

#include "wordproc/model/wp_document.h"

namespace kx {

// The id is copied too, so the copy names the original's place until insert gives it a new one.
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
    // Zero means no match, since ids start at 1. On a match the passed data is freed on return and
    // countSecond has no effect.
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

uint64_t PictureStore::hashOf(const PictureData* data, int16_t type) {
    RecordHash hash;
    hash.add(type);
    if (data)
        for (const uint8_t byte : data->identity())
            hash.add(byte);
    return hash.value();
}

DocPictureReference::DocPictureReference(DocPictureStream stream, uint32_t offset) {
    key_[0] = static_cast<uint8_t>(stream);
    // Offset 0x01020304 is kept as 04 03 02 01 after the stream byte.
    for (size_t i = 0; i < 4; ++i)
        key_[i + 1] = static_cast<uint8_t>(offset >> (8 * i));
}

bool DocPictureReference::equals(const PictureData& other) const {
    const std::span<const uint8_t> theirs = other.identity();
    // The test for empty bytes keeps a reference from matching a stored picture whose own five
    // bytes happen to equal the key.
    return other.bytes().empty() && std::equal(theirs.begin(), theirs.end(), key_.begin(), key_.end());
}

std::unique_ptr<PictureData> DocPictureReference::clone() const {
    return std::make_unique<DocPictureReference>(*this);
}

int32_t PictureStore::insert(std::unique_ptr<PictureEntry> entry) {
    if (!entry) return 0;
    // The id is taken before the push and the index position after it: with three entries stored,
    // the new id is 4 and the position 3.
    entry->id = nextFreeId();
    const int32_t id = entry->id;
    const uint64_t hash = hashOf(entry->data.get(), entry->type);
    entries_.push_back(std::move(entry));
    index_.add(hash, static_cast<uint32_t>(entries_.size() - 1));
    return id;
}

PictureEntry* PictureStore::entryById(int32_t id) const {
    const int32_t i = indexOfId(id);
    return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].get();
}

int32_t PictureStore::indexOfId(int32_t id) const {
    if (id < 1 || static_cast<size_t>(id) > entries_.size()) return -1;
    return static_cast<int32_t>(id - 1);
}

int32_t PictureStore::findEqual(const PictureData& data, int16_t type) const {
    const uint32_t i = index_.find(hashOf(&data, type), [&](uint32_t position) {
        const PictureEntry& entry = *entries_[position];
        // Different pictures can share a hash, so type and data are compared again here.
        return entry.type == type && entry.data && entry.data->equals(data);
    });
    return i == InternIndex::kNone ? 0 : entries_[i]->id;
}

int32_t PictureStore::nextFreeId() const {
    return static_cast<int32_t>(entries_.size()) + 1;
}

// Ids start at 1 again afterwards, so an id kept from before can come to name another picture.
void PictureStore::clear() {
    entries_.clear();
    index_.clear();
}

PictureFrameNode::PictureFrameNode() {
    setKeepInside(true);
}

PictureFrameNode::~PictureFrameNode() = default;

FrameNode* PictureFrameNode::clone(FrameNode* target) const {
    PictureFrameNode* picture = target ? target->asPictureFrame() : new PictureFrameNode();
    FrameNode* copy = target ? target : picture;
    copyFieldsInto(*copy);
    // A new node is made without a kind; the copy is of the picture's kind.
    if (!target) copy->kind = kind;
    // A target that is no picture frame gets the common frame fields only.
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
