/*
 * Keeps one engine in a global: the first page request creates it and opens the file, and later
 * requests only render from it. Results pass through Succeed or Fail, which settle the shared
 * last-error value. The path counts only while no engine exists, so another file needs
 * DestroyWpEngine first.
 */
#include "wordproc/engine_entry.h"

#include "base/engine_state.h"
#include "base/yield.h"
#include "wordproc/document_manager.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/wp_engine.h"

namespace kx {

namespace {

constexpr int32_t kOpenProgressTotal = 100;
// After the first page the progress shows at least this share of the whole, in percent.
constexpr int32_t kOpenedShare = 80;
// The last-error values that a successful page leaves as they are; any other becomes kPageShown.
constexpr int32_t kLayoutStopped = 32;
constexpr int32_t kPageShown = 16;

bool Succeed() {
    EngineState& state = GetEngineState();
    if (state.lastError != kNoError && state.lastError != kLayoutStopped) state.lastError = kPageShown;
    return true;
}

// Keeps an error that is already recorded and takes the document's error word only when there is
// none. The document may be null when creating the parts failed.
bool Fail() {
    EngineState& state = GetEngineState();
    if (state.lastError == kNoError && gWpEngine && gWpEngine->document())
        state.lastError = gWpEngine->document()->errorWord;
    return false;
}

// Adds 80 percent of the total to what is done, capped at the total: with a total of 100, 10
// becomes 90 and 30 becomes 100. Progress still at zero stays there.
void RaiseOpenProgress() {
    EngineState& state = GetEngineState();
    const int64_t total = state.progressTotal;
    const int64_t done = state.progressDone;
    if (total == 0 || done == 0 || done * 100 / total >= kOpenedShare) return;
    const int64_t raised = done + total * kOpenedShare / 100;
    state.progressDone = static_cast<int32_t>(raised < total ? raised : total);
}

bool OpenEngine(uint32_t context, const char* path, int32_t page, RenderedPage& out) {
    EngineState& state = GetEngineState();
    state.progressTotal = kOpenProgressTotal;
    state.progressDone = 0;
    // Stored in the global before any step can fail, so that Fail can reach the document's error
    // word.
    gWpEngine = new WpEngine();
    WpEngine& engine = *gWpEngine;
    // The steps run in this order and the first failure skips the rest; any render result other
    // than 1 counts as failure.
    if (!engine.createParts() || !engine.setFileName(path) || !engine.open(context, page) ||
        engine.renderPage(context, page, out) != 1)
        return false;
    YieldPoint();
    RaiseOpenProgress();
    return true;
}

}  // namespace

bool LoadWpPage(uint32_t context, const char* path, int32_t page, RenderedPage& out) {
    if (!gWpEngine) return OpenEngine(context, path, page, out) ? Succeed() : Fail();
    return gWpEngine->renderPage(context, page, out) == 1 ? Succeed() : Fail();
}

void DestroyWpEngine() {
    delete gWpEngine;
    gWpEngine = nullptr;
}

int32_t LayoutWpToPage(PageObjectDocument* target, int32_t page) {
    return gWpEngine ? gWpEngine->layoutToPage(target, page) : 0;
}

void SetWpWholeDocumentMode(bool on) {
    if (gWpEngine) gWpEngine->setWholeDocumentMode(on);
}

bool GetWpWholeDocumentMode() {
    return !gWpEngine || gWpEngine->wholeDocumentMode();
}

// Without an engine nothing is left to lay out, so the answer is true.
bool IsWpLayoutFinished() {
    return !gWpEngine || gWpEngine->isFinished();
}

}  // namespace kx
