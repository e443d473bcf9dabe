#include "image/codecs/jpeg_library.h"

#include <jerror.h>

namespace kx {
namespace {

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings are read, never printed: of them only the one that says the data ran out is kept.
void JpegWarningNoted(j_common_ptr info, int level) {
    constexpr int kWarning = -1;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level == kWarning && errors->manager.msg_code == JWRN_HIT_MARKER) errors->dataEndedEarly = true;
}
void JpegOutputIgnored(j_common_ptr) {}

}  // namespace

JpegErrors::JpegErrors() : manager{}, jump{} {
    jpeg_std_error(&manager);
    manager.error_exit = JpegErrorExit;
    manager.emit_message = JpegWarningNoted;
    manager.output_message = JpegOutputIgnored;
}

bool RunJpegStep(JpegErrors& errors, void (*step)(void*), void* context) {
    if (setjmp(errors.jump)) return false;
    step(context);
    return true;
}

}  // namespace kx
