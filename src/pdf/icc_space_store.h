// The ICC-based colour spaces that a document's pages use, kept for the document with their colour
// transforms. poppler keeps a parsed space only for the life of one output device, and a device
// lasts one slice of one page: without this, every slice and every text pass parsed the profiles
// and built their transforms again, reading the tone curves anew, which took longer than drawing
// most pages. Every device that reads the document starts with these in its own cache, where
// poppler looks before it parses a space, and tells the store of each space it meets.
#pragma once

#include <Object.h>

#include <memory>
#include <utility>
#include <vector>

class GfxColorSpace;
class OutputDev;

namespace kx {

class IccSpaceStore {
  public:
    IccSpaceStore();
    ~IccSpaceStore();
    IccSpaceStore(const IccSpaceStore&) = delete;
    IccSpaceStore& operator=(const IccSpaceStore&) = delete;

    // Puts a copy of every kept space into the device's cache; the copies share the transforms.
    void LendTo(OutputDev& device) const;
    // Keeps the ICC-based space that `space` is, or is built on (an indexed space's base, a
    // separation's or DeviceN space's alternate), once for each profile stream. The newest
    // kMostSpaces are kept.
    void Note(GfxColorSpace* space);

    size_t size() const { return spaces_.size(); }

    static constexpr size_t kMostSpaces = 8;

  private:
    std::vector<std::pair<Ref, std::unique_ptr<GfxColorSpace>>> spaces_;  // oldest first
};

}  // namespace kx
