// The styles that every style table holds beside the default one (headings, lists, headers, footers,
// notes), and the look-up of a named style that makes it when it is missing.
#pragma once

#include <cstdint>

#include "base/wstring.h"

namespace kx {

class StyleTable;
class WpDocument;

// The footnote text's style: "각주" as the EUC-KR bytes B0 A2 C1 D6, one byte in each unit.
WString FootnoteStyleName();

// Adds the built-in styles that the table lacks, under the lowest free ids.
void CreateBuiltinStyles(StyleTable& table);
// The id of the style with the name, added with the defaults of a named style when missing; the out
// values are the style's properties interned in the document's pools.
int32_t FindOrAddNamedStyle(WpDocument& document, const WString& name, uint16_t& outParaProps,
                            uint16_t& outTextAttr);

}  // namespace kx
