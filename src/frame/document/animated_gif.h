// Animated GIF documents: one page whose picture steps through the animation's frames. Each
// frame is composed once, at load, into a full picture at the size it is shown (disposal,
// transparency and offsets applied), so that showing a frame later is a plain picture draw.
#pragma once

#include <cstdint>

#include "kxengine/results.h"

namespace kx {

class ViewerDocument;
class PageObjectPage;
struct EngineRequest;

// Builds the page of an animated GIF as the document's current page: the number of frames kept,
// 0 on failure (lastError set). Out of memory while composing drops frames from the end.
int32_t LoadAnimatedGifPage(ViewerDocument& doc, bool inMemory);

// Advances the animated pictures of the page by the time since the last step: true when a
// picture now shows another frame. The frame's gifAnimation says whether any still plays.
bool StepAnimatedPictures(PageObjectPage& page, uint32_t elapsedMs);

// The idle tick's part: posts the next animation step when playback is on; true when posted.
bool PostGifFrameStep(KxResultCallback callback);
// The dispatch of that step: true when the page must be drawn again.
bool RunGifFrameStep(const EngineRequest& request);

}  // namespace kx
