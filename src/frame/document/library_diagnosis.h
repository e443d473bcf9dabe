// The porting layer's self-test. Each line goes to a sink, so that the host's trace (or a
// test) reads what was checked; the exported form traces through BTrace.
#pragma once

namespace kx {

// One formatted line of the diagnosis.
using DiagnosisSink = void (*)(const char* line, void* context);
void RunLibraryDiagnosis(const char* testFile, DiagnosisSink sink, void* context);

// The document category a path's extension names (the print and layout paths ask); a null
// path gives the open document's content layout kind, or 0 without a ready document.
int GetFileCategory(const char* path);

}  // namespace kx
