#include "frame/document/kind_hooks.h"

namespace kx {

void OnHyperlinkFoundHook(const ViewerDocument& /*doc*/, int /*found*/) {}

void RegisterPageImageCache(const ViewerDocument& /*doc*/, const char* /*path*/) {}

void OnConversionPageHook(const ViewerDocument& /*doc*/) {}

bool AllowReflowHook(const ViewerDocument& /*doc*/) {
    return true;
}

}  // namespace kx
