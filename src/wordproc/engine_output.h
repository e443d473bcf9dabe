// The page output as the engine owns it: made from the engine heap, with the document manager's
// answers to what the output asks of layout. Kept apart from the engine so that the engine's parts
// and the page-object records are never declared in one file.
#pragma once

#include <cstdint>

namespace kx {

class PageObjectDocument;
class WpDocument;
class WpEngineOutput;
struct RenderedPage;

// Null when the heap has no room for it.
WpEngineOutput* MakeEngineOutput();
void DestroyEngineOutput(WpEngineOutput* output);
void ResetEngineOutput(WpEngineOutput& output);
bool RenderEnginePage(WpEngineOutput& output, WpDocument& document, int32_t page, RenderedPage& out);
void PublishEnginePageCount(WpEngineOutput& output, const WpDocument& document);
// The document's page count into the target's document record.
void PublishPageCountTo(PageObjectDocument& target, const WpDocument& document);

}  // namespace kx
