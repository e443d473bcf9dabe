// Opens each input as a document of the kind that KX_FUZZ_EXTENSION names, draws it and closes
// it through the engine's events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!kx::fuzz::StartEngine()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kx::fuzz::OpenDrawAndClose(kx::fuzz::WriteScratchFile(data, size, KX_FUZZ_EXTENSION));
    return 0;
}
