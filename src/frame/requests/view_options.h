// The view options that events 42 and 43 set on the open document, and the image queries
// that other native callers of the engine ask through the request queue.
#pragma once

#include <cstdint>

namespace kx {

struct EngineRequest;
class ViewerDocument;

// -1 toggles the page overview, 0 hides it, 1 shows it above the fit zoom, 2 at the fit zoom
// too. 0 when refused; else 1, but while the overview is on at the fit zoom whether the mode
// was 2.
int SetPageOverviewMode(ViewerDocument& doc, int32_t mode);

// Dispatch of request kind 11: true when the view is to be drawn again.
bool ApplyViewOptions(const EngineRequest& request);

// Dispatch of request kind 14: answers the query; true when the worker is to run it.
bool AnswerImageQuery(const EngineRequest& request);
int RunImageQueryWorker(const EngineRequest& request);
// A reload answers 1 once the worker has drawn the page again, before the screen is sent.
void AnswerDrawnImageQuery(const EngineRequest& request);

}  // namespace kx
