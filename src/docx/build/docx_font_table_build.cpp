// The font entries of the font table part into the document's FontTable.
#include <cstring>

#include "docx/build/docx_format_builder.h"
#include "docx/parts/docx_property_store.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

constexpr const char16_t* kSymbolFaces[] = {u"Symbol", u"Wingdings", u"Webdings", u"Wingdings 2",
                                            u"Wingdings 3"};

bool IsSymbolFace(const char16_t* face) {
    for (const char16_t* symbol : kSymbolFaces)
        if (std::char_traits<char16_t>::compare(face, symbol,
                                                std::char_traits<char16_t>::length(symbol) + 1) == 0)
            return true;
    return false;
}

}  // namespace

bool DocxFormatBuilder::buildFontTable() {
    // A font table part without fonts leaves the engine's table as it is.
    if (!store_.fontTableRead() || store_.fonts().empty()) return true;
    if (!document_.fontTable) document_.fontTable = std::make_unique<FontTable>(gWpFontCatalog);
    Vector<FontRecord> records;
    for (const auto& entry : store_.fonts()) {
        if (!entry || entry->name.EqualsCStr("Serif")) continue;
        FontRecord record;
        record.setFaceName(entry->name);
        record.charSet = entry->charset;
        record.pitchAndFamily = uint8_t(entry->pitchAndFamily | entry->secondPitch);
        // The document's first face should be one to write text in, not a symbol font.
        if (!records.empty() && IsSymbolFace(records.front().faceName))
            records.insert(records.begin(), record);
        else
            records.push_back(record);
    }
    FontTable& table = *document_.fontTable;
    table.reset();
    for (const FontRecord& record : records)
        table.append(record);
    return true;
}

}  // namespace kx
