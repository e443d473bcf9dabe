#include "wordproc/model/wrap_region_list.h"

namespace kx {

ptrdiff_t WrapRegionList::find(uint32_t frameId) const {
    for (size_t i = 0; i < records_.Count(); ++i)
        if (records_[i].frameId == frameId) return ptrdiff_t(i);
    return -1;
}

void WrapRegionList::addOrUpdate(const WrapRegion& region) {
    const ptrdiff_t i = find(region.frameId);
    if (i < 0)
        records_.Append(region);
    else
        records_[size_t(i)] = region;
}

void WrapRegionList::clearRecord(size_t i) {
    if (i < records_.Count()) records_[i] = WrapRegion{};
}

}  // namespace kx
