// The client data of a binary deck's shape: the hyperlink its interactive info jumps to and the
// movie or sound its external object reference names, found in the deck's external object list.
#pragma once

#include <cstdint>
#include <optional>

#include "base/wstring.h"
#include "present/model/slide_model.h"
#include "present/ppt/shape_property_table.h"
#include "present/ppt/shape_records.h"

namespace kx {

class PptPresentation;

// What a shape's client data gives it. A shape whose own client data names nothing takes what its
// master shape's (hspMaster) names.
void ReadClientData(const PptPresentation& deck, const ShapeRecord& record,
                    const ShapePropertyTable& properties, SlideShape& shape);

struct MediaFileName {
    WString name;
    uint8_t kind = 0;  // the slide model's media kind: a movie or a sound
};

// The file of the movie or sound whose media atom has `objectId`; nothing when the deck's external
// object list names none.
std::optional<MediaFileName> FindMediaFileName(const PptPresentation& deck, uint32_t objectId);

}  // namespace kx
