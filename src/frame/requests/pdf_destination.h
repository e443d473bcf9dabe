// Going to a PDF destination: a page event that names an outline item of the open PDF moves the
// view to the item's page, with the item's line at the top of the view in continuous layout.
#pragma once

#include <cstdint>

#include "frame/requests/view_events.h"
#include "kxengine/events.h"

namespace kx {

struct EngineRequest;

// Posts the move to the destination (an outline item handle) from the reference page.
EntryResult PostPdfDestination(int32_t referencePage, int32_t destination, uint16_t type,
                               KxResultCallback callback);
// On the worker: 1 when the view shows the destination's page, 0 when the item leads nowhere.
int MoveToPdfDestination(EngineRequest& request);

}  // namespace kx
