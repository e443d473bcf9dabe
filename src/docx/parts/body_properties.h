// What the body's handlers share about property elements: revision records (w:rPrChange,
// w:pPrChange and their kin) hold the formatting before a tracked change, so their subtrees are
// skipped and the current formatting applies.
#pragma once

#include <string_view>

#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_run_properties.h"

namespace kx {

// A revision record: an element whose name ends in "PrChange".
bool IsPropertyChangeRecord(std::string_view name);

}  // namespace kx
