// The strings a metafile draws, read without drawing it: the player walks the picture's records
// with its mapping, objects and text alignment as a play would, skips everything that only paints,
// and hands each text record to a sink instead of the device context. A page that shows the picture
// makes its words searchable from them.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/geometry.h"

namespace kx {

struct CropFractions;
struct PictureSource;

// One string as a play would place it, in the units of the play box.
struct MetafileWords {
    std::u16string_view text;
    Rect box;  // its em box before any turn: the reference point moved by the alignment, the advance
    std::u16string_view face;  // the selected font's face, empty without one
    bool bold = false, italic = false;
};

class MetafileWordsSink {
  public:
    virtual void OnWords(const MetafileWords& words) = 0;

  protected:
    ~MetafileWordsSink() = default;
};

// Reads the strings of the WMF or EMF at `source` as a play into `target` (right and bottom
// exclusive) would place them; a crop grows the play box as drawing does, so that strings cut away
// fall outside `target`. False when the bytes hold neither format. Yields between records and may
// raise the running task's cancel.
bool GatherMetafileWords(const PictureSource& source, const Rect& target, const CropFractions* crop,
                         MetafileWordsSink& sink);

}  // namespace kx
