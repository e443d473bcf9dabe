#include "docx/parts/docx_styles.h"

#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_reader_context.h"
#include "docx/parts/docx_run_properties.h"

namespace kx {
namespace {

constexpr uint32_t kStyleState = 4;
constexpr uint32_t kUnreadableHex = 0xFFFFFFFF;

}  // namespace

DocxStyle::DocxStyle(DocxPropertyStore* store) : store(store) {}

DocxStyle::~DocxStyle() = default;

DocxStyleType DocxStyle::styleType() const {
    if (type.EqualsCStr("paragraph")) return DocxStyleType::Paragraph;
    if (type.EqualsCStr("character")) return DocxStyleType::Character;
    if (type.EqualsCStr("table")) return DocxStyleType::Table;
    if (type.EqualsCStr("numbering")) return DocxStyleType::Numbering;
    return DocxStyleType::Other;
}

int DocxStyle::start(SaxElementRecord& record) {
    return record.state == kStyleState ? readElement(record) : 0;
}

int DocxStyle::readElement(SaxElementRecord& record) {
    const std::string_view element = record.name();
    const char* value = record.attribute("w:val");
    if (element == "w:name") {
        name = Utf8Text(value);
    } else if (element == "w:link") {
        link = HexValue(value, kUnreadableHex);
    } else if (element == "w:uiPriority") {
        priority = HexValue(value, kUnreadableHex);
    } else if (element == "w:semiHidden") {
        semiHidden = true;
    } else if (element == "w:rsid") {
        revisionId = Utf8Text(value);
    } else if (element == "w:basedOn") {
        // Followed once the whole part is read, so that the parent may come later.
        basedOn = Utf8Text(value);
    } else if (element == "w:rPr") {
        if (!ownRun) ownRun = std::make_unique<DocxRunProperties>(store, false);
        record.handler = ownRun.get();
        record.state = kDocxRunPropsState;
    } else if (element == "w:pPr") {
        if (!ownParagraph) ownParagraph = std::make_unique<DocxParagraphProperties>(store, false, false);
        record.handler = ownParagraph.get();
        record.state = kDocxParagraphPropsState;
    } else if (element == "w:rPrDefault") {
        if (!ownRun) ownRun = std::make_unique<DocxRunProperties>(store, false);
    } else if (element == "w:pPrDefault") {
        if (!ownParagraph) ownParagraph = std::make_unique<DocxParagraphProperties>(false);
    } else if (element == "w:tblPr" || element == "w:trPr" || element == "w:tcPr" ||
               element == "w:tblStylePr") {
        // A table style's own records belong to the table reader; their run and paragraph properties
        // must not reach the style's.
        record.skipContent();
    }
    return 1;
}

void DocxStyle::inherit(const DocxStyle& other) {
    if (&other == this) return;
    if (const DocxParagraphProperties* from = other.paragraphProperties()) {
        if (!paragraph) paragraph = std::make_unique<DocxParagraphProperties>(store, false, false);
        paragraph->assign(*from);
    }
    if (const DocxRunProperties* from = other.runProperties()) {
        if (!run) run = std::make_unique<DocxRunProperties>();
        run->merge(*from);
    }
}

int DocxStylesHandler::start(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "w:styles") {
        record.handler = this;
        record.state = kDocxStylesState;
        record.wantEnd();
        return 1;
    }
    if (record.state != kDocxStylesState) return 0;
    if (name == "w:latentStyles") {
        record.skipContent();
        return 1;
    }
    if (name != "w:docDefaults" && name != "w:style") return 0;
    auto style = std::make_unique<DocxStyle>(&store_);
    style->type = Utf8Text(record.attribute("w:type"));
    style->styleId = Utf8Text(record.attribute("w:styleId"));
    if (const char* isDefault = record.attribute("w:default")) style->isDefault = ParseOnOff(isDefault);
    DocxStyle* added;
    if (name == "w:docDefaults") {
        added = style.get();
        store_.setDocumentDefaults(std::move(style));
    } else {
        added = store_.addStyle(std::move(style));
        record.wantEnd();
    }
    if (added->isDefault && added->styleType() == DocxStyleType::Paragraph)
        store_.setDefaultParagraphStyle(added);
    record.handler = added;
    record.state = kStyleState;
    return 1;
}

int DocxStylesHandler::end(SaxElementRecord& record) {
    if (record.name() == "w:styles") store_.resolveStyles();
    return 1;
}

}  // namespace kx
