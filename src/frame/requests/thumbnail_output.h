// The output of a thumbnail pass (event 54): each page's thumbnail written as a numbered image
// file, or its pixels handed over, and reported to the host as result kind 23; on the two-page
// thumbnail screen, that screen as result kind 8.
#pragma once

#include <cstdint>

#include "kxengine/results.h"

namespace kx {

// Page `page`, or with 0 the pass's pages around the current one. Never raises: a failure
// inside ends the pass quietly.
void WriteThumbnailImages(int32_t page, KxResultCallback callback);

}  // namespace kx
