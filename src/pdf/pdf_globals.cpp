#include "pdf/pdf_globals.h"

#include <Error.h>
#include <GlobalParams.h>

#include <memory>

namespace kx {
namespace {

void DiscardMessage(ErrorCategory, Goffset, const char*) {}

}  // namespace

void EnsurePdfGlobalParams() {
    if (globalParams) return;
    globalParams = std::make_unique<GlobalParams>();
    globalParams->setErrQuiet(true);
    setErrorCallback(DiscardMessage);
}

}  // namespace kx
