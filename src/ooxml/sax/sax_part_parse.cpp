/*
 * Inflates one package entry into memory and runs the SAX parser over it, and lets a kept parse be
 * stopped, continued and freed. A kept context lives with the root handler, where the suspend,
 * resume and free calls find it again.
 */
#include "ooxml/sax/sax_part_parse.h"

#include <memory>

#include "base/engine_state.h"
#include "base/zem_try.h"
#include "ooxml/sax/sax_parser.h"
#include "ooxml/zip/zip_archive.h"
#include "ooxml/zip/zip_source.h"

namespace kx {

int8_t OpcParseZipEntry(ZipArchive* zip, const ZipEntryInfo& info, int32_t index, const SaxRootFrame& root,
                        bool keep) {
    if (!zip || (keep && !root.handler)) return 0;
    ZipBlock xml;
    if (!xml.allocate(info.uncompressedSize)) {
        GetEngineState().lastError = -1;
        SignalEngineError();
        return 0;
    }
    if (ZipExtractEntry(zip, index, xml.span()) != ZipResult::Ok) return 0;

    auto context = std::make_unique<SaxParseContext>(std::span<const uint8_t>{}, info.name);
    context->adoptInput(std::move(xml));
    SaxParseContext* parse = context.get();
    // Ownership passes to the root handler before parsing starts, so a handler call can already
    // reach the context through OpcSuspendParse. Without `keep` the context dies on return.
    if (keep) KeepParse(*root.handler, context.release());
    const SaxParseStatus status = SaxParseStream(*parse, root);
    return status == SaxParseStatus::Finished || status == SaxParseStatus::Suspended ? 1 : 0;
}

int OpcSuspendParse(SaxHandler& root) {
    SaxParseContext* context = KeptParse(root);
    return context && context->suspend() ? 1 : 0;
}

int OpcResumeParse(SaxHandler& root) {
    SaxParseContext* context = KeptParse(root);
    if (!context) return 0;
    return SaxResumeParse(*context) == SaxParseStatus::Failed ? 0 : 1;
}

void OpcFreeSuspendedParse(SaxHandler& root) {
    KeepParse(root, nullptr);
}

}  // namespace kx
