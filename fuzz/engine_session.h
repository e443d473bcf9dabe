// The host half of the document fuzzers: the engine is started once, on a small heap and a small
// screen, and each input is opened from a scratch file, drawn, asked for its slide notes, turned to
// its second page and closed, as a phone application would, through the public events and queries
// alone. Each step gets a short time, after which the next one is posted over whatever the engine
// is still doing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx::fuzz {

// The heap each document gets: small, so that the engine's memory limits are met often.
inline constexpr int kFuzzHeapMegabytes = 16;

// Starts the engine on the fuzzing heap, writing each document's info-file record at close when
// asked (a restart keeps the choice); false when it cannot start.
bool StartEngine(bool saveInfoOnClose = false);
// Writes the bytes to a scratch file whose name ends in `extension` (".pdf") and returns its path.
const char* WriteScratchFile(const uint8_t* data, size_t size, const char* extension);
// Opens the file and ticks until the engine has drawn the first screen; true when it loaded.
bool OpenDocument(const char* path);
// Posts an event and ticks until the engine is idle again, or the step's time is up.
void PostAndRun(const void* event);
// Closes the document; an engine that asked to be taken down is started again.
void CloseDocument();
// Opens the file, ticks until the engine has drawn the first screen, asks for the notes of the
// first slides, moves to the second page, then closes the document. Whatever the file holds, the engine must
// be ready for the next one.
void OpenDrawAndClose(const char* path);

}  // namespace kx::fuzz
