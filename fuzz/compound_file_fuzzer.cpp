// Opens each input as a compound file from memory and reads every stream it lists to its end,
// and opens the streams that the readers look up by name.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/ole_file.h"
#include "heap_scope.h"

namespace {

constexpr size_t kChunkBytes = 4096;
constexpr const char* kNamedStreams[] = {"PowerPoint Document", "Current User", "Pictures", "WordDocument"};

void ReadToEnd(kx::OleStream& stream) {
    static uint8_t chunk[kChunkBytes];
    while (stream.Read(chunk, sizeof chunk) == sizeof chunk) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kx;
    fuzz::RunOnFreshHeap([&] {
        OleFile file;
        if (!file.OpenMemory(std::span(data, size))) return;
        for (const auto& stream : file.streams())
            if (stream) ReadToEnd(*stream);
        for (const char* name : kNamedStreams)
            if (OleStream* stream = file.OpenStream(name)) ReadToEnd(*stream);
    });
    return 0;
}
