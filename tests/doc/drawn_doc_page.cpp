/*
 * Takes a .doc held in memory to a bitmap of its first page: the OLE container is opened and read,
 * the model is built in steps, pages are laid out, then page 1 is rendered and drawn, with null
 * returned as soon as opening or rendering fails.
 */
#include "drawn_doc_page.h"

#include <memory>

#include "../wordproc/output/rendered_page_drawing.h"
#include "base/ole_file.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/output/page_output.h"

namespace kx::test {

namespace {
constexpr int kMostBuildSteps = 20;
constexpr int32_t kMostLaidOutPages = 10;
}  // namespace

DibPtr DrawFirstDocPage(const std::vector<uint8_t>& bytes, int32_t twipsPerPixel) {
    OleFile ole;
    if (!ole.OpenMemory(bytes)) return nullptr;
    DocReader reader(ole);
    if (reader.open() != DocError::None) return nullptr;
    WpDocument document;
    document.engineRecord = std::make_unique<NoteSettingsBlock>();
    DocModelBuilder builder(reader, document);
    // A builder that does not complete leaves the loop after 20 steps, and what it has built so
    // far goes on to layout.
    for (int steps = 0; !builder.complete() && steps < kMostBuildSteps; ++steps) {
        builder.setTargetPage(kDocNoTargetPage);
        builder.buildStep();
    }
    for (int32_t n = 1; !IsLayoutFinished(document) && n < kMostLaidOutPages; ++n)
        LayoutDocumentPage(&document, n);
    WpPageOutput output;
    RenderedPage rendered;
    if (!output.renderPage(document, 1, rendered)) return nullptr;
    return DrawRenderedPage(rendered, twipsPerPixel);
}

}  // namespace kx::test
