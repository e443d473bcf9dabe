/*
 * Finds a picture's encoded bytes inside the deck and decodes them on demand. LocateBlip turns a
 * store index into a BlipData that points into the document bytes or at the pictures stream;
 * ReadPptBlipData copies that span and DecodePptBlip hands it to the decoder. PptPictureSource
 * wraps both and holds at most one decoded copy, together with the colour and box size it was made
 * for. GetPptPictureSource shares one source between users that ask for the same index and look.
 */
#include "present/ppt/picture_source.h"

#include "base/checked.h"
#include "base/ole_file.h"
#include "present/ppt/presentation.h"

namespace kx {

namespace {

constexpr std::string_view kPicturesStream = "Pictures";
constexpr uint32_t kNoColour = 0xFFFFFFFF;

SourcePicture Lent(const Dib& kept) {
    SourcePicture picture;
    picture.kept = &kept;
    return picture;
}

// Pictures decode when they are drawn, after the request that read the slide has closed the deck's
// file: a draw or load opens it for its own reads and closes it again, also when it unwinds.
class FileOpenForRead {
  public:
    // The file counts as reopened here only if it was closed on entry, so a scope entered while
    // the file is open leaves it open.
    explicit FileOpenForRead(PptPresentation& deck) : deck_(deck), reopened_(!deck.fileIsOpen()) {
        if (reopened_) deck_.reopenFile();
    }
    ~FileOpenForRead() {
        if (reopened_) deck_.closeFile();
    }
    FileOpenForRead(const FileOpenForRead&) = delete;
    FileOpenForRead& operator=(const FileOpenForRead&) = delete;

  private:
    PptPresentation& deck_;
    bool reopened_;
};

// The header of the picture record at `offset` in "Pictures"; the stream's position is kept.
// Nothing when the eight bytes cannot all be read.
std::optional<OfficeArtRecordHeader> ReadBlipHeader(OleStream& pictures, uint32_t offset) {
    // The sum is taken in 64 bits: offset 0xFFFFFFFC plus 8 would wrap to 4 in 32 bits and pass
    // the test.
    if (uint64_t{offset} + kBlipRecordHeaderSize > pictures.length()) return std::nullopt;
    uint8_t bytes[kBlipRecordHeaderSize] = {};
    const uint32_t kept = pictures.Tell();
    pictures.Seek(offset);
    const size_t got = pictures.Read(bytes, sizeof bytes);
    pictures.TakeError();
    pictures.Seek(kept);
    // Tested after the seek back, so a short read leaves the stream's position as it was too.
    if (got != sizeof bytes) return std::nullopt;
    ByteReader in{std::span<const uint8_t>(bytes)};
    // The low 4 bits are the version and the upper 12 the instance: 0x1232 gives version 2 and
    // instance 0x123. The braces below evaluate in order, so the type is read before the length.
    const uint16_t options = in.u16();
    return OfficeArtRecordHeader{.version = static_cast<uint16_t>(options & 0xF),
                                 .instance = static_cast<uint16_t>(options >> 4),
                                 .type = OfficeArtType{in.u16()},
                                 .length = in.u32()};
}

// Leaves `stream` and `memory` unset; LocateBlip fills in the one that matches the record's place.
BlipData BlipDataOf(const OfficeArtBlipPayload& payload) {
    return BlipData{.instance = payload.instance, .offset = payload.offset, .length = payload.length};
}

}  // namespace

// Part of the cache key in GetPptPictureSource: looks that differ in one field get separate
// sources and separate decoded copies.
bool PptPictureLook::operator==(const PptPictureLook& other) const {
    return transparentColor == other.transparentColor && crop.left == other.crop.left &&
           crop.top == other.crop.top && crop.right == other.crop.right && crop.bottom == other.crop.bottom &&
           brightness == other.brightness && contrast == other.contrast && colourMode == other.colourMode;
}

bool BlipData::isMetafile() const {
    const ImageType type = imageType();
    return type == ImageType::BlipEmf || type == ImageType::BlipWmf;
}

std::optional<BlipData> LocateBlip(PptPresentation& deck, uint32_t index) {
    const auto store = deck.blipStore();
    // Zero is refused first, because index - 1 would wrap around below.
    if (index == 0 || index > store.size()) return std::nullopt;
    const BlipStoreEntry& entry = store[index - 1];

    if (entry.place == BlipStoreEntry::Place::Document) {
        ByteReader in(deck.stream());
        in.seek(entry.offset);
        const auto header = ReadOfficeArtRecordHeader(in);
        // The callers take a subspan at this offset and length with no check of their own, so they
        // depend on the payload being bounded by the size passed here.
        const auto payload =
            header ? OfficeArtBlipPayloadOf(*header, entry.offset, deck.stream().size()) : std::nullopt;
        if (!payload) return std::nullopt;
        BlipData data = BlipDataOf(*payload);
        // This is the whole document stream, not the picture alone, because the payload's offset
        // counts from the stream's start.
        data.memory = deck.stream();
        return data;
    }
    if (entry.place != BlipStoreEntry::Place::Pictures) return std::nullopt;

    OleFile* file = deck.compoundFile();
    if (!file) return std::nullopt;
    OleStream* pictures = file->OpenStream(kPicturesStream);
    file->TakeError();
    if (!pictures) return std::nullopt;
    const auto header = ReadBlipHeader(*pictures, entry.offset);
    const auto payload =
        header ? OfficeArtBlipPayloadOf(*header, entry.offset, pictures->length()) : std::nullopt;
    if (!payload) return std::nullopt;
    BlipData data = BlipDataOf(*payload);
    data.stream = pictures;
    return data;
}

Vector<uint8_t> ReadPptBlipData(PptPresentation& deck, uint32_t index) {
    Vector<uint8_t> bytes;
    auto blip = LocateBlip(deck, index);
    if (!blip) return bytes;
    if (blip->stream) {
        bytes.resize(blip->length);
        blip->stream->Seek(blip->offset);
        const size_t got = blip->stream->Read(bytes.data(), bytes.size());
        deck.compoundFile()->TakeError();
        // A short read gives an empty result, not a partly filled picture.
        if (got != bytes.size()) bytes.clear();
    } else {
        const auto data = blip->memory.subspan(blip->offset, blip->length);
        bytes.assign(data.begin(), data.end());
    }
    return bytes;
}

DibPtr DecodePptBlip(PptPresentation& deck, uint32_t index, const PptPictureLook& look, PictureTarget& target,
                     uint32_t& colour) {
    auto blip = LocateBlip(deck, index);
    // Decided from the record header alone, so an excluded metafile is never decoded.
    if (!blip || (blip->isMetafile() && target.excludeMetafiles)) return nullptr;
    if (blip->stream) blip->stream->Seek(blip->offset);
    const std::span<const uint8_t> memory =
        blip->stream ? std::span<const uint8_t>{} : blip->memory.subspan(blip->offset, blip->length);
    return DecodeImageFromOleStream({.stream = blip->stream,
                                     .memory = memory,
                                     .blipType = blip->imageType(),
                                     .length = blip->length,
                                     .colourKey = &colour,
                                     .target = &target,
                                     .crop = look.crop,
                                     .brightness = look.brightness,
                                     .contrast = look.contrast,
                                     .colourMode = PictureColourMode{look.colourMode}});
}

PptPictureSource::PptPictureSource(PptPresentation& deck, uint32_t blipIndex, const PptPictureLook& look)
    : deck_(deck), blipIndex_(blipIndex), look_(look) {}

PptPictureSource::~PptPictureSource() = default;

// The kept width and height may stay behind, since draw() compares them only while a copy is kept.
void PptPictureSource::releaseCache() {
    kept_.reset();
    keptColour_ = kNoColour;
    setKeptZoom(0);
}

Vector<uint8_t> PptPictureSource::load() {
    FileOpenForRead open(deck_);
    return ReadPptBlipData(deck_, blipIndex_);
}

// With `keep` the picture stays owned here and is lent; without it, ownership passes to the
// caller. `colour` goes in as the caller's key and comes back as the one that belongs to the
// returned picture.
SourcePicture PptPictureSource::draw(const PictureTarget& request, uint32_t& colour, bool keep) {
    // A colour set in the look takes precedence over the caller's.
    uint32_t wanted = look_.transparentColor != kNoColour ? look_.transparentColor : colour;
    // Subtracting in 64 bits avoids overflow: right 2147483647 and left -1 give 2147483648, which
    // is clamped to 2147483647.
    const int32_t width = ClampToInt32(int64_t{request.right} - request.left);
    const int32_t height = ClampToInt32(int64_t{request.bottom} - request.top);
    if (kept_ && (width != keptWidth_ || height != keptHeight_)) releaseCache();
    // A copy that is to be given away is reused only if it has no colour key; otherwise the
    // picture is decoded again below.
    if (!keep && kept_ && keptColour_ != kNoColour) releaseCache();
    if (kept_) {
        colour = keptColour_;
        if (keep) return Lent(*kept_);
        // Ownership moves out before releaseCache(), which would otherwise free the picture about
        // to be returned.
        SourcePicture handed{.owned = std::move(kept_)};
        releaseCache();
        return handed;
    }
    // The decoder takes a modifiable target, so it works on a copy and the caller's request stays
    // unchanged.
    PictureTarget target = request;
    FileOpenForRead open(deck_);
    DibPtr picture = DecodePptBlip(deck_, blipIndex_, look_, target, wanted);
    colour = wanted;
    // A failed decode is not remembered, so the next draw tries again.
    if (!picture || !keep) return {.owned = std::move(picture)};
    kept_ = std::move(picture);
    keptColour_ = wanted;
    keptWidth_ = width, keptHeight_ = height;
    return Lent(*kept_);
}

PptPictureSource& GetPptPictureSource(PptPresentation& deck, uint32_t blipIndex, const PptPictureLook& look) {
    for (PageSource* source = deck.pictureSources(); source; source = source->next()) {
        // The cast is unchecked: it relies on the deck's list holding nothing but PptPictureSource
        // objects.
        auto* picture = static_cast<PptPictureSource*>(source);
        if (picture->blipIndex() == blipIndex && picture->look() == look) return *picture;
    }
    auto made = std::make_unique<PptPictureSource>(deck, blipIndex, look);
    // Taken before the move, after which `made` no longer points to the source.
    PptPictureSource& result = *made;
    deck.adoptPictureSource(std::move(made));
    return result;
}

}  // namespace kx
