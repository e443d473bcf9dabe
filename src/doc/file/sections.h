// The sections of the main text (PlcfSed) with the section properties their SEPXs give.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "doc/file/fib.h"
#include "doc/file/property_records.h"

namespace kx {

struct Section {
    uint32_t startCp = 0;
    uint32_t endCp = 0;
    Sep sep;
};

// The SEPX bytes (its grpprl) at an FC of "WordDocument", or nothing when they cannot be read.
using SepxSource = std::function<std::optional<Vector<uint8_t>>(uint32_t fc)>;

// Nothing when the document has no section table or it lies outside the table stream: a document
// needs at least one section.
std::optional<Vector<Section>> ReadSections(std::span<const uint8_t> table, FcLcb pair,
                                            const SepxSource& sepx);

}  // namespace kx
