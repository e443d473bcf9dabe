/*
 * Decodes the picture an image relationship names and can hold the result between draws.
 * OpcDecodePartImage loads the bytes, settles a decode size, decodes, then cuts by the crop unless
 * the decoder reports that it has drawn. OpcPicturePart runs it with fixed settings: findOrCreate
 * gives one object per distinct set of them, owned by the package, and draw adds the duotone
 * recolouring and may hold the bitmap with its colour.
 */
#include "ooxml/opc/opc_picture_part.h"

#include <algorithm>

#include "base/checked.h"
#include "image/decode.h"
#include "ooxml/opc/opc_part_access.h"

namespace kx {
namespace {

bool HasCrop(const CropFractions& crop) {
    return crop.left != 0.0 || crop.top != 0.0 || crop.right != 0.0 || crop.bottom != 0.0;
}

bool SameCrop(const CropFractions& a, const CropFractions& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A cropped picture is decoded larger, so that the part it keeps fills the box; a crop that keeps
// a sliver is held to this many boxes a side.
constexpr double kMostCropEnlargement = 4.0;

// Scales each side by the inverse of the share the crop keeps. With 0.25 cut from the left and
// 0.25 from the right, 0.5 is kept, so a box 200 wide decodes at 400 and the kept half fills 200.
DibSize CroppedDecodeSize(DibSize box, const CropFractions& crop) {
    const auto enlargement = [](double from, double to) {
        // A negative fraction counts as 0, so the enlargement is never below 1.
        const double kept = 1.0 - std::max(from, 0.0) - std::max(to, 0.0);
        // Testing against 0.25 before dividing also catches a kept share of zero or less.
        return kept > 1.0 / kMostCropEnlargement ? 1.0 / kept : kMostCropEnlargement;
    };
    return {SaturateCast<int>(box.width * enlargement(crop.left, crop.right)),
            SaturateCast<int>(box.height * enlargement(crop.top, crop.bottom))};
}

}  // namespace

DibPtr OpcDecodePartImage(OpcPackage& package, std::string_view sourcePartName, std::string_view rId,
                          const PartImageRequest& request) {
    ZipBlock bytes;
    if (!OpcLoadPartImageEx(package, sourcePartName, rId, bytes) || bytes.size() == 0) return nullptr;
    DibSize size = request.size;
    if (PictureTarget* target = request.target) {
        ImageInfo info;
        // Unreadable image info does not end the call: the decode is still tried, and the target
        // keeps the image size it came with.
        if (GetImageInfoFromMemory(bytes.data(), bytes.size(), info)) {
            if (target->excludeMetafiles && IsMetafileType(info.type)) return nullptr;
            target->imageWidth = info.width;
            target->imageHeight = info.height;
        }
        size = {target->right - target->left, target->bottom - target->top};
        if (HasCrop(request.crop)) size = CroppedDecodeSize(size, request.crop);
    }
    bool drawn = false;
    DibPtr dib = DecodeImageFile({.pathOrData = bytes.data(),
                                  .length = bytes.size(),
                                  .colourKey = request.colourKey,
                                  .width = size.width,
                                  .height = size.height,
                                  .target = request.target,
                                  .crop = request.crop,
                                  .drawn = &drawn});
    // The bytes go with this call: a target keeps no pointer to them.
    if (request.target) {
        request.target->keptData = nullptr;
        request.target->keptLength = 0;
    }
    if (dib && HasCrop(request.crop) && !drawn) {
        if (DibPtr cropped = CropDibByFractions(*dib, request.crop, request.colourKey))
            dib = std::move(cropped);
    }
    return dib;
}

OpcPicturePart::OpcPicturePart(OpcPackage& package, std::string_view sourcePartName, std::string_view rId,
                               const CropFractions& crop, uint32_t transparentColor,
                               const std::optional<Duotone>& duotone)
    : package_(&package),
      sourcePartName_(sourcePartName),
      relationshipId_(rId),
      crop_(crop),
      transparentColor_(transparentColor),
      duotone_(duotone) {}

bool OpcPicturePart::matches(std::string_view sourcePartName, std::string_view rId, const CropFractions& crop,
                             uint32_t transparentColor, const std::optional<Duotone>& duotone) const {
    return sourcePartName_ == sourcePartName && relationshipId_ == rId && SameCrop(crop_, crop) &&
           transparentColor_ == transparentColor && duotone_ == duotone;
}

OpcPicturePart& OpcPicturePart::findOrCreate(OpcPackage& package, std::string_view sourcePartName,
                                             std::string_view rId, const CropFractions& crop,
                                             uint32_t transparentColor,
                                             const std::optional<Duotone>& duotone) {
    if (const Vector<OpcPicturePart*>* made = package.picturePartsOf(sourcePartName, rId))
        for (OpcPicturePart* part : *made)
            if (part->matches(sourcePartName, rId, crop, transparentColor, duotone)) return *part;
    std::unique_ptr<OpcPicturePart> part(
        new OpcPicturePart(package, sourcePartName, rId, crop, transparentColor, duotone));
    // Bound before the move, which leaves part null; the object keeps its address.
    OpcPicturePart& made = *part;
    package.addPicturePart(std::move(part));
    return made;
}

SourcePicture OpcPicturePart::draw(const PictureTarget& request, uint32_t& colour, bool keep) {
    // Dropping the held bitmap first makes a draw without keep decode afresh.
    if (!keep) kept_.reset();
    if (colour == kNoColor) colour = transparentColor_;
    // A held bitmap is returned whatever box or colour the request brings; to get another size,
    // call releaseCache or draw without keep first.
    if (kept_) {
        colour = keptColour_;
        return {.owned = nullptr, .kept = kept_.get()};
    }
    // Decoding writes into its target, so a copy takes those writes and the caller's request stays
    // unchanged.
    PictureTarget target = request;
    DibPtr dib = OpcDecodePartImage(*package_, sourcePartName_, relationshipId_,
                                    {.target = &target, .crop = crop_, .colourKey = &colour});
    if (dib && duotone_) DuotoneDib(*dib, *duotone_, colour);
    // A failed decode holds nothing, so the next draw tries again.
    if (!dib || !keep) return {.owned = std::move(dib), .kept = nullptr};
    kept_ = std::move(dib);
    keptColour_ = colour;
    // The pointer is borrowed: it lasts until releaseCache or a draw without keep resets kept_.
    return {.owned = nullptr, .kept = kept_.get()};
}

Vector<uint8_t> OpcPicturePart::load() {
    ZipBlock bytes;
    if (!OpcLoadPartImageEx(*package_, sourcePartName_, relationshipId_, bytes)) return {};
    return Vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

}  // namespace kx
