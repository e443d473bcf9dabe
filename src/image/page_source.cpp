#include "image/page_source.h"

namespace kx {

PageSource::~PageSource() {
    // Unlink the list one source at a time, so that a long list does not recurse once per source.
    std::unique_ptr<PageSource> rest = std::move(next_);
    while (rest)
        rest = std::move(rest->next_);
}

void PageSource::append(std::unique_ptr<PageSource> source) {
    PageSource* last = this;
    while (last->next_)
        last = last->next_.get();
    last->next_ = std::move(source);
}

}  // namespace kx
