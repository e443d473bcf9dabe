// The engine's side of libjpeg: a silent error manager whose jump lands in a guarded step of this
// wrapper, never in the engine. A failed step answers false; the caller then reports and releases.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace kx {

struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    // The entropy-coded data of a scan ended before its last block: libjpeg fills the blocks
    // it lacks with grey and goes on.
    bool dataEndedEarly = false;

    JpegErrors();
};

// Runs step(context) with the error manager's jump set; false when libjpeg failed inside it.
// The step must hold nothing with a destructor in its own frame: libjpeg's jump skips it.
bool RunJpegStep(JpegErrors& errors, void (*step)(void*), void* context);

template <class Fn>
bool JpegStep(JpegErrors& errors, Fn&& fn) {
    return RunJpegStep(
        errors, [](void* f) { (*static_cast<Fn*>(f))(); }, &fn);
}

}  // namespace kx
