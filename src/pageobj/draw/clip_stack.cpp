/*
 * Keeps the clip regions of nested path commands, making a region only when one is first asked
 * for. A push clones the region below, so that a pop brings the outer clip back as it was.
 */
#include "graphics/clip_region.h"
#include "pageobj/draw/page_draw_view.h"

namespace kx {

ClipStack::ClipStack() = default;

ClipStack::~ClipStack() {
    Release();
}

ClipRegion* ClipStack::Current() const {
    if (failed_ || nodes_.empty()) return nullptr;
    return nodes_.back().region.get();
}

void ClipStack::PushClipRegion() {
    if (failed_) return;
    Node node;
    if (!nodes_.empty() && nodes_.back().region) {
        node.region = nodes_.back().region->Clone();
        if (!node.region) {
            Release();
            return;
        }
    }
    nodes_.push_back(std::move(node));
}

ClipRegion* ClipStack::TopRegionFor(int32_t width, int32_t height) {
    if (failed_) return nullptr;
    if (nodes_.empty()) nodes_.push_back(Node{});
    Node& top = nodes_.back();
    // Only a new region takes the width and height; later calls return the existing one and ignore
    // both.
    if (!top.region) {
        top.region = std::make_unique<ClipRegion>();
        top.region->Reset(width, height);
    }
    return top.region.get();
}

void ClipStack::PopClipRegion() {
    if (!nodes_.empty()) nodes_.pop_back();
}

void ClipStack::Release() {
    nodes_.clear();
    failed_ = false;
}

}  // namespace kx
