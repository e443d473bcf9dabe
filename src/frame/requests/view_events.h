// The events that act on an open document's view: each is admitted by the state of
// the document and becomes a request for the dispatcher.
#pragma once

#include <cstdint>

#include "kxengine/codes.h"
#include "kxengine/results.h"

namespace kx {

struct EntryResult {
    int code = KX_OK;
    bool dispatch = false;  // a request was posted
};

EntryResult HandleViewEvent(const void* event, uint16_t type, KxResultCallback callback);

}  // namespace kx
