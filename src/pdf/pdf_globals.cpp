#include "pdf/pdf_globals.h"

#include <Error.h>
#include <GlobalParams.h>

#include <memory>
#include <string>

#include "base/porting_wrappers.h"
#include "pdf/pdf_resource_file.h"

namespace kx {
namespace {

constexpr const char* kUnpackedResourceFolder = "/pdfres";

// The folder of the host's packed resource file once unpacked, or empty when the host names
// none (poppler then reads the data installed with the system).
std::string UnpackedResources() {
    const char* packed = GetPdfResourcePathNormalized();
    if (!packed) return {};
    const std::string packedPath = packed;
    const char* temp = GetTempPathNormalized();
    if (!temp) return {};
    std::string folder = std::string(temp) + kUnpackedResourceFolder;
    MakeDirectory(folder.data());
    return UnpackPdfResourceFile(packedPath.c_str(), folder) ? folder : std::string();
}

}  // namespace

void PdfGlobalParamsSetup() {
    if (globalParams) return;
    const std::string resources = UnpackedResources();
    globalParams = std::make_unique<GlobalParams>(resources.empty() ? nullptr : resources.c_str());
    // Quiet and without a callback, poppler drops a message before formatting it: a damaged
    // content stream reports an error for every token, and formatting them all costs more than
    // reading the stream.
    globalParams->setErrQuiet(true);
    setErrorCallback(nullptr);
}

}  // namespace kx
