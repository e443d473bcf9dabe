// The picture of a package part, decoded only when it is drawn.
//
// Shapes, fills and backgrounds that show a picture keep an OpcPicturePart for the part that an image
// relationship of their own part names, with the crop they show it with. The package keeps every
// picture part it was asked for, one for each source part, relationship and crop, until it closes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "graphics/bitmap/color.h"
#include "graphics/bitmap/crop.h"
#include "image/page_source.h"
#include "image/picture_effects.h"
#include "ooxml/opc/opc_package.h"

namespace kx {

struct PictureTarget;

class OpcPicturePart final : public PageSource {
  public:
    // The package's picture part of that source part, Id, crop (all four values equal),
    // transparent colour (0x00BBGGRR, kNoColor for the picture's own) and duotone recolouring,
    // made and kept by the package when it has none yet.
    static OpcPicturePart& findOrCreate(OpcPackage& package, std::string_view sourcePartName,
                                        std::string_view rId, const CropFractions& crop,
                                        uint32_t transparentColor = kNoColor,
                                        const std::optional<Duotone>& duotone = std::nullopt);

    SourcePicture draw(const PictureTarget& request, uint32_t& colour, bool keep) override;
    Vector<uint8_t> load() override;
    void releaseCache() override { kept_.reset(); }
    CropFractions crop() const override { return crop_; }
    bool recolours() const override { return duotone_.has_value(); }
    const void* ownerObject() const override { return package_; }

    const OpcString& sourcePartName() const { return sourcePartName_; }
    const OpcString& relationshipId() const { return relationshipId_; }
    uint32_t transparentColor() const { return transparentColor_; }
    const std::optional<Duotone>& duotone() const { return duotone_; }

  private:
    OpcPicturePart(OpcPackage& package, std::string_view sourcePartName, std::string_view rId,
                   const CropFractions& crop, uint32_t transparentColor,
                   const std::optional<Duotone>& duotone);
    bool matches(std::string_view sourcePartName, std::string_view rId, const CropFractions& crop,
                 uint32_t transparentColor, const std::optional<Duotone>& duotone) const;

    OpcPackage* package_;
    OpcString sourcePartName_, relationshipId_;
    CropFractions crop_;
    uint32_t transparentColor_;
    std::optional<Duotone> duotone_;
    DibPtr kept_;
    uint32_t keptColour_ = 0;
};

struct PartImageRequest {
    // The draw the picture is for: the picture is decoded to its box, and its own size is written
    // into it. Without one, the picture is decoded at `size` (0 by 0: a size that fits the screen).
    PictureTarget* target = nullptr;
    DibSize size{};
    CropFractions crop{};
    uint32_t* colourKey = nullptr;  // as DecodeArgs::colourKey
};

// The picture of the part that the source part's image relationship `rId` names, decoded and cut by
// the crop; null when there is no such part or it is no picture that decodes.
DibPtr OpcDecodePartImage(OpcPackage& package, std::string_view sourcePartName, std::string_view rId,
                          const PartImageRequest& request);

}  // namespace kx
