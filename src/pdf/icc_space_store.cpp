/*
 * Collects the ICC-based spaces met while drawing, keyed by profile stream reference, and gives a
 * device its own copies to start from.
 */
#include "pdf/icc_space_store.h"

#include <GfxState.h>
#include <OutputDev.h>

#include <algorithm>

namespace kx {
namespace {

// A space built on others nests them at most this deep before an ICC-based one shows.
constexpr int kMostNesting = 4;

GfxICCBasedColorSpace* IccSpaceOf(GfxColorSpace* space) {
    // Four spaces are looked at in all, so an ICC-based one under three wrappers is found and one
    // under four is not.
    for (int depth = 0; space && depth < kMostNesting; ++depth) {
        switch (space->getMode()) {
            case csICCBased:
                return static_cast<GfxICCBasedColorSpace*>(space);
            case csIndexed:
                space = static_cast<GfxIndexedColorSpace*>(space)->getBase();
                break;
            case csSeparation:
                space = static_cast<GfxSeparationColorSpace*>(space)->getAlt();
                break;
            case csDeviceN:
                space = static_cast<GfxDeviceNColorSpace*>(space)->getAlt();
                break;
            default:
                return nullptr;
        }
    }
    return nullptr;
}

}  // namespace

// Defined here because the header only declares GfxColorSpace, and destroying the vector's
// unique_ptrs needs the complete type.
IccSpaceStore::IccSpaceStore() = default;
IccSpaceStore::~IccSpaceStore() = default;

void IccSpaceStore::LendTo(OutputDev& device) const {
#ifdef USE_CMS
    for (const auto& [ref, space] : spaces_)
        device.getIccColorSpaceCache()->put(ref, static_cast<GfxICCBasedColorSpace*>(space->copy()));
#else
    (void)device;
#endif
}

void IccSpaceStore::Note(GfxColorSpace* space) {
    GfxICCBasedColorSpace* icc = IccSpaceOf(space);
    if (!icc) return;
    const Ref ref = icc->getRef();
    // Spaces without a valid reference would all share one key.
    if (ref == Ref::INVALID()) return;
    if (std::any_of(spaces_.begin(), spaces_.end(), [&](const auto& kept) { return kept.first == ref; }))
        return;
    // The front is the earliest noted, not the least recently used: a repeat returned above
    // without moving its entry.
    if (spaces_.size() == kMostSpaces) spaces_.erase(spaces_.begin());
    spaces_.emplace_back(ref, std::unique_ptr<GfxColorSpace>(icc->copy()));
}

}  // namespace kx
