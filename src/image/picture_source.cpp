/*
 * Opens a picture's byte range as a stream, plain or inflating, from whichever kind of source
 * holds it, and keeps error and picture-count notes in the state that GetEngineState returns. A
 * later report overwrites an earlier one.
 */
#include <cstdarg>
#include <cstdio>

#include "base/engine_state.h"
#include "base/zem_try.h"
#include "image/decode.h"

namespace kx {

void ReportImageError(int32_t code) {
    // The code is stored before the signal, so it is already in place when SignalEngineError runs.
    GetEngineState().lastError = code;
    SignalEngineError();
}

void NotePictureInPart() {
    ++GetEngineState().picturesInPart;
}

uint32_t PicturesInPart() {
    return GetEngineState().picturesInPart;
}

void ReportUnreadVariant(const char* format, ...) {
    EngineState& state = GetEngineState();
    va_list arguments;
    va_start(arguments, format);
    // Text too long for the buffer is cut, still with its closing zero.
    std::vsnprintf(state.unreadVariant, sizeof state.unreadVariant, format, arguments);
    va_end(arguments);
    ReportImageError(kImageVariantUnread);
}

ImageStreamPtr OpenPictureStream(const PictureSource& source) {
    switch (source.kind) {
        case PictureSource::Kind::File:
            return OpenFileImageStream(source.file, source.offset, source.length);
        case PictureSource::Kind::Memory:
            return OpenMemoryImageStream(source.data, source.offset, source.length);
        case PictureSource::Kind::Ole:
            return OpenOleImageStream(source.ole, source.offset, source.length);
    }
    // Reached only by a kind value outside the enumerators handled above.
    return nullptr;
}

ImageStreamPtr OpenInflatedPictureStream(const PictureSource& source) {
    switch (source.kind) {
        case PictureSource::Kind::File:
            return OpenInflateFileImageStream(source.file, source.offset, source.length);
        case PictureSource::Kind::Memory:
            return OpenInflateMemoryImageStream(source.data, source.offset, source.length);
        case PictureSource::Kind::Ole:
            return OpenInflateOleImageStream(source.ole, source.offset, source.length);
    }
    return nullptr;
}

}  // namespace kx
