/*
 * Describes stored pictures and supplies their lazy sources. DescribePptBlip locates the record,
 * reads the image's size, scales it to the decode limit and decodes if asked, working from the
 * stream or from document memory as LocateBlip found it. SourceFor makes no decoded copy; it
 * returns the deck's shared source for the default look.
 */
#include "present/ppt/picture_store.h"

#include "base/checked.h"
#include "present/ppt/picture_source.h"
#include "present/ppt/presentation.h"

namespace kx {

namespace {

// Stands in for both sides when the image's size cannot be read, so a decode can still be tried.
constexpr int32_t kUnknownPictureSide = 320;
constexpr int32_t kPresentationCategory = 4;
constexpr int32_t kDecodedPictureKind = 12;
constexpr uint32_t kBitmapHeaderBytes = 40;
constexpr uint32_t kBitFieldsCompression = 3;
constexpr uint32_t kBitFieldsMaskBytes = 12;

// The bytes of a decoded picture's block: header, palette, masks and rows.
uint32_t DibByteSize(const Dib& dib) {
    const uint32_t bits = dib.biBitCount;
    uint64_t palette = dib.biClrUsed;
    // A zero colour count at 8 bits or less means a full palette: 8 bits give 256 entries, or 1024
    // bytes at 4 bytes each.
    if (palette == 0 && bits <= 8) palette = uint64_t{1} << bits;
    const uint64_t row = (uint64_t{bits} * static_cast<uint32_t>(dib.biWidth) + 7) / 8;
    // Rows stored top-down have a negative height. Widening before the negation keeps INT32_MIN
    // from overflowing.
    const uint64_t height = static_cast<uint32_t>(dib.biHeight < 0 ? -int64_t{dib.biHeight} : dib.biHeight);
    uint64_t size = kBitmapHeaderBytes + 4 * palette + row * height;
    if (dib.biCompression == kBitFieldsCompression) size += kBitFieldsMaskBytes;
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

}  // namespace

std::optional<BlipInfo> DescribePptBlip(PptPresentation& deck, uint32_t index, bool decodeNow) {
    auto blip = LocateBlip(deck, index);
    if (!blip) return std::nullopt;
    BlipInfo entry;
    if (blip->isMetafile() && !decodeNow) {
        entry.kind = static_cast<int32_t>(blip->imageType());
        return entry;
    }
    ImageInfo info;
    const bool known =
        blip->stream
            ? GetImageInfoFromOleStream(blip->stream, blip->imageType(), blip->length, blip->offset, info)
            : GetImageInfoFromMemory(blip->memory.data() + blip->offset, blip->length, info);
    int32_t width = kUnknownPictureSide, height = kUnknownPictureSide;
    if (known) {
        // One factor scales both sides and so keeps the proportions: 4000 by 3000 with a share of
        // 0.5 gives 2000 by 1500.
        const double share = LimitPictureDecodeSize(info.width, info.height, kPresentationCategory);
        width = SaturateCast<int32_t>(info.width * share);
        height = SaturateCast<int32_t>(info.height * share);
    }
    // The type found in the data takes precedence over the one named by the record.
    entry.kind = static_cast<int32_t>(known ? info.type : blip->imageType());
    if (!decodeNow) return entry;

    const DecodeArgs args{.width = width, .height = height, .colourKey = &entry.transparentColor};
    entry.picture = blip->stream ? DecodeImageFromStreamNoCancel({.stream = blip->stream,
                                                                  .offset = blip->offset,
                                                                  .length = blip->length,
                                                                  .type = blip->imageType(),
                                                                  .args = args})
                                 : DecodeImageFromMemoryNoCancel({.data = blip->memory.data() + blip->offset,
                                                                  .length = blip->length,
                                                                  .type = blip->imageType(),
                                                                  .args = args});
    // After a failed decode the entry still goes back, with the image type as its kind and no
    // picture.
    if (entry.picture) {
        entry.kind = kDecodedPictureKind;
        entry.byteSize = DibByteSize(*entry.picture);
    }
    return entry;
}

std::optional<BlipInfo> PptPictureStore::DescribeBlip(uint32_t index, bool patternBitmap) {
    return DescribePptBlip(deck_, index, patternBitmap);
}

PageSource* PptPictureStore::SourceFor(uint32_t index) {
    // Tested first so that no source is added to the deck for a picture that cannot be located.
    if (!LocateBlip(deck_, index)) return nullptr;
    return &GetPptPictureSource(deck_, index, {});
}

}  // namespace kx
