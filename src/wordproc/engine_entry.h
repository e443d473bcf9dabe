// The entry functions of the word-processing engine that the frame calls for a document of its
// word-processing category. The engine is one instance in gWpEngine, made by the first LoadWpPage and
// destroyed by DestroyWpEngine.
#pragma once

#include <cstdint>

namespace kx {

class PageObjectDocument;
struct RenderedPage;

// Page `page` (1-based; 0x7FFFFFFF the last) of the file at `path` into `out`; the first call makes
// the engine and opens the file. True on success. A failure leaves the document's error word in the
// engine's last error when that still says no error. Yields, and may throw the cancel.
bool LoadWpPage(uint32_t context, const char* path, int32_t page, RenderedPage& out);
void DestroyWpEngine();
// Lays out towards `page`; 0 without an engine, else non-zero, with target's page count current.
int32_t LayoutWpToPage(PageObjectDocument* target, int32_t page);
void SetWpWholeDocumentMode(bool on);
// Whole-document mode; true without an engine.
bool GetWpWholeDocumentMode();
// In whole-document mode, whether layout reached the end; false outside it; true without an engine.
bool IsWpLayoutFinished();

}  // namespace kx
