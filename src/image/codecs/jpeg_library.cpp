#include "image/codecs/jpeg_library.h"

namespace kx {
namespace {

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void JpegMessageIgnored(j_common_ptr, int) {}
void JpegOutputIgnored(j_common_ptr) {}

}  // namespace

JpegErrors::JpegErrors() : manager{}, jump{} {
    jpeg_std_error(&manager);
    manager.error_exit = JpegErrorExit;
    manager.emit_message = JpegMessageIgnored;
    manager.output_message = JpegOutputIgnored;
}

bool RunJpegStep(JpegErrors& errors, void (*step)(void*), void* context) {
    if (setjmp(errors.jump)) return false;
    step(context);
    return true;
}

}  // namespace kx
