/*
 * Walks the page's objects and collects the characters of text runs whose format has exactly the
 * size asked for; a page without content or document gives an empty string.
 */
#include "support/drawn_sizes.h"

#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"
#include "wordproc/output/page_output.h"

namespace kx::test {

std::u16string CharsDrawnAtSize(const RenderedPage& page, int32_t size) {
    std::u16string chars;
    if (!page.page || !page.document) return chars;
    for (const auto& object : page.page->objects) {
        const auto* box = ObjectAs<PageTextBox>(object.get());
        // Objects that aren't text boxes give a null box, which ends the loop before it starts.
        for (size_t i = 0; box && i < box->runs.size(); ++i) {
            const PageTextLine& run = *box->runs[i];
            const CharFormatRecord* format = page.document->GetCharFormat(run.formatIndex);
            // Runs without a format record are passed over.
            if (format && format->size == size) chars.append(run.chars.begin(), run.chars.end());
        }
    }
    return chars;
}

}  // namespace kx::test
