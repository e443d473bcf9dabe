// Screen capture: the host saves what the engine last drew, whole or a rectangle of it. Both
// run on the host's thread between ticks, with the running task's yields off, and answer 0
// for every failure, an engine exception included.
#include <cstdint>

#include "base/porting_wrappers.h"
#include "base/zem_try.h"
#include "frame/document/turned_screen.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/scaled_copy.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/kxengine.h"

namespace kx {

namespace {

enum class CaptureFormat : int32_t { Jpeg = 0, Png = 1 };

// The picture the host was last sent, before any byte swap.
const Dib* LastScreen(ViewerDocument& document) {
    return LastComposedScreen(document);
}

int SaveScreenToJpeg(ViewerDocument& document, const char* path, int32_t* width, int32_t* height) {
    const Dib* screen = LastScreen(document);
    if (!screen) return 0;
    if (width) *width = screen->width();
    if (height) *height = screen->height();
    return path && SaveDibAsJpeg(path, screen) ? 1 : 0;
}

int SaveDib(const char* path, CaptureFormat format, const Dib* dib) {
    return (format == CaptureFormat::Png ? SaveDibAsPng(path, dib) : SaveDibAsJpeg(path, dib)) ? 1 : 0;
}

int SaveScreenRegion(ViewerDocument& document, const char* path, CaptureFormat format, const Rect& region) {
    const Dib* screen = LastScreen(document);
    if (!screen || !path) return 0;
    if (format != CaptureFormat::Jpeg && format != CaptureFormat::Png) return 0;
    // The whole screen is written as it stands: a copy would need as much memory again as the
    // screen, which a tight heap may not have once the document is drawn.
    if (screen->isRgb565() && region == Rect{0, 0, screen->width(), screen->height()})
        return SaveDib(path, format, screen);
    const int32_t width = region.right - region.left, height = region.bottom - region.top;
    DibPtr part = CreateDib(width, height, 16);
    if (!part) return 0;
    FillDib(part.get(), 0xFFFFFF, 255);
    BlitDibScaled(*part, {0, 0, width, height}, *screen, {region.left, region.top, width, height});
    return SaveDib(path, format, part.get());
}

}  // namespace

}  // namespace kx

extern "C" int8_t DvSaveScreenCapture(char* path, int32_t* width, int32_t* height) {
    using namespace kx;
    if (!IsDocumentReady()) return 0;
    if (path) NormalizePathSlashes(path);
    int saved = 0;
    const bool completed =
        RunNonCancellable([&] { saved = SaveScreenToJpeg(*GetCurrentDocument(), path, width, height); });
    return completed ? static_cast<int8_t>(saved) : 0;
}

extern "C" int DvSaveScreenCaptureEx(char* path, int32_t format, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom) {
    using namespace kx;
    if (!IsDocumentReady()) return 0;
    if (path) NormalizePathSlashes(path);
    int saved = 0;
    const bool completed = RunNonCancellable([&] {
        saved =
            SaveScreenRegion(*GetCurrentDocument(), path, CaptureFormat{format}, {left, top, right, bottom});
    });
    return completed ? saved : 0;
}
