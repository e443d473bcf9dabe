// This build plays no metafiles: WMF and EMF pictures are recognised and refused as not decoded.
#include "image/decode.h"

namespace kx {

bool GetMetafileInfo(const PictureSource&, ImageInfo&) {
    ReportImageError(kImageNotDecoded);
    return false;
}

DibPtr RenderMetafile(const PictureSource&, const DecodeArgs&) {
    ReportImageError(kImageNotDecoded);
    return nullptr;
}

bool DrawMetafileInDc(const PictureSource&, PictureTarget&, const PictureEffects*, const CropFractions*,
                      DibPtr*) {
    ReportImageError(kImageNotDecoded);
    return false;
}

}  // namespace kx
