/*
 * Watches for the one property that carries the final mark and takes its boolean text, carrying a
 * flag from the property's start to the value's end.
 */
#include "ooxml/opc/opc_custom_properties.h"

namespace kx {
namespace {

constexpr std::string_view kFinalMarkProperty = "_MarkAsFinal";

}  // namespace

int OpcCustomProperties::start(SaxElementRecord& record) {
    if (record.localName() == "property") {
        const char* name = record.attribute("name");
        inFinalMark_ = name && std::string_view(name) == kFinalMarkProperty;
    } else if (inFinalMark_ && record.localName() == "bool") {
        // The text is read in end(), so the end of this element is asked for here.
        record.wantEnd();
    }
    return 1;
}

int OpcCustomProperties::end(SaxElementRecord& record) {
    if (inFinalMark_ && record.localName() == "bool") markedFinal_ = record.text() == "true";
    if (record.localName() == "property") inFinalMark_ = false;
    return 1;
}

}  // namespace kx
