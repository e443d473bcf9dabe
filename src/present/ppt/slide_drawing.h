// The records of one slide, master or notes page that its conversion reads: the drawing's top-level
// shapes, the background shape, the headers and footers, and the master an entry takes its scheme
// and text styles from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/allocator.h"
#include "present/ppt/record.h"
#include "present/ppt/slide_entry.h"

namespace kx {

class PptPresentation;

struct SlideDrawing {
    std::optional<PptRecordHeader> drawing = {};  // the DgContainer
    // The top group's own shape container, then its members in order (shape and group containers),
    // for ParseShapeContainer.
    std::optional<PptRecordHeader> topGroupShape = {};
    Vector<PptRecordHeader> shapes = {};
    // The shape container marked as the background; not taken for a slide that shows its master's.
    std::optional<PptRecordHeader> background = {};
    std::optional<PptRecordHeader> headersFooters = {};
};

// The records of `entry`'s container; empty when the entry was not read.
SlideDrawing ReadSlideDrawing(const PptPresentation& deck, const SlideEntry& entry);

// The header and footer texts of a slide or master and the fields it shows.
enum class HeaderFooterText : uint8_t { UserDate = 0, Header = 1, Footer = 2, Fourth = 3 };
struct HeadersFooters {
    std::array<Vector<char16_t>, 4> texts = {};
    uint32_t fieldWord = 0;  // format id in the low 16 bits, field flags in the high 16

    const Vector<char16_t>& text(HeaderFooterText which) const { return texts[static_cast<size_t>(which)]; }
};
HeadersFooters ReadHeadersFooters(std::span<const uint8_t> stream, const PptRecordHeader& container);

// The master entry whose slide id is `slideId`.
const SlideEntry* FindEntryById(const PptPresentation& deck, uint32_t slideId);

// The master text styles that apply to `entry`: a master's own; for a slide or title master, those
// of its master (or of that master's master); otherwise those of the first master that has some.
const MasterStyleRecords* MasterStylesFor(const PptPresentation& deck, const SlideEntry& entry);

// The colour scheme entry `index` of `list` shows: its master's when it follows the master's scheme.
const std::array<RgbColor, 8>* ColorSchemeFor(const PptPresentation& deck, size_t index, SlideListKind list);

}  // namespace kx
