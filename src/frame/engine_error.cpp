// The engine's error word as the host may read it, so that a host can tell the user why a
// request failed, or what a page that was drawn still lacks; and the variant of a file's kind
// that a failed open met and no reader reads.
#include <string>

#include "base/engine_state.h"
#include "kxengine/codes.h"
#include "kxengine/kxengine.h"
#include "port/system_root.h"

namespace kx {
namespace {

struct CauseWords {
    NotDrawnCause cause;
    const char* words;
};
constexpr CauseWords kCauseWords[] = {
    {NotDrawnCause::NoFont, "no font was found for its text in "},
    {NotDrawnCause::Picture, "a picture would not decode"},
    {NotDrawnCause::Shape, "a shape or text effect could not be drawn"},
    {NotDrawnCause::WorkLimit,
     "a page ran past the drawing work one page may take and shows what was drawn until then"},
    {NotDrawnCause::ContentSetAside,
     "a part of a page's content was left unread, as it was too large or coded as a picture"},
    {NotDrawnCause::PictureInPart, "a picture is damaged and is drawn only as far as its data could be read"},
};

std::string NotDrawnReason(uint8_t causes) {
    std::string reason;
    for (const auto& [cause, words] : kCauseWords) {
        if (!(causes & static_cast<uint8_t>(cause))) continue;
        if (!reason.empty()) reason += "; ";
        reason += words;
        if (cause == NotDrawnCause::NoFont) reason += port::SystemRoot() + "/fonts";
    }
    return reason.empty() ? "a part of a page could not be drawn" : reason;
}

}  // namespace
}  // namespace kx

extern "C" int32_t DvGetLastError(void) {
    return kx::GetEngineState().lastError;
}

extern "C" const char* DvGetNotDrawnReason(void) {
    const kx::EngineState& state = kx::GetEngineState();
    if (state.lastError != KX_NOT_DRAWN) return nullptr;
    // Held until the next call, as the host reads it in the callback of the drawn screen or page.
    static std::string reason;
    reason = kx::NotDrawnReason(state.notDrawnCauses);
    return reason.c_str();
}

extern "C" const char* DvGetUnreadVariant(void) {
    const char* variant = kx::GetEngineState().unreadVariant;
    return *variant ? variant : nullptr;
}
