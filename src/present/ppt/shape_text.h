// The text of one shape of a binary deck into its slide shape: the text group (found in the shape's
// ClientTextbox, or in the document's slide list that an outline reference names), its fields
// (dates, slide numbers, headers and footers) and hyperlinks, and the conversion of each paragraph
// into a SlideParagraph whose cells name the deck's run formats.
#pragma once

#include <array>
#include <cstdint>

#include "present/model/slide_model.h"
#include "present/ppt/shape_records.h"
#include "present/ppt/slide_drawing.h"
#include "present/ppt/text_runs.h"
#include "present/ppt/text_style.h"

namespace kx {

class PptPresentation;

// The header and footer fields of one slide or master: the texts, the field word, and where the
// master's placeholder shapes for them are.
enum class HeaderFooterField : uint8_t { Date = 0, Header = 1, Footer = 2, SlideNumber = 3 };
inline constexpr size_t kHeaderFooterFields = 4;

// HeadersFootersAtom flags (the high half of the field word).
enum class HeaderFooterFlag : uint32_t {
    HasDate = 1u << 16,
    TodayDate = 1u << 17,
    UserDate = 1u << 18,
    SlideNumber = 1u << 19,
    Header = 1u << 20,
    Footer = 1u << 21,
};

struct HeaderFooterState {
    HeadersFooters values;
    bool has(HeaderFooterFlag flag) const { return (values.fieldWord & static_cast<uint32_t>(flag)) != 0; }
};

// What the text of the shapes of one slide is read against.
struct ShapeTextContext {
    PptPresentation& deck;
    const SlideEntry& entry;
    const MasterTextStyles& styles;
    const std::array<RgbColor, 8>* scheme;
    SlideRunFormatTable& runFormats;
    uint32_t slideNumber = 1;  // of the slide being read, 1-based
    bool masterMode = false;
    const HeaderFooterState* headersFooters = nullptr;
};

// The header/footer field that a master shape's placeholder atom names, if any.
std::optional<HeaderFooterField> ReadPlaceholderFields(std::span<const uint8_t> stream,
                                                       const ShapeRecord& record);

// The records of one text group (the records from `begin` to `end`): its TextHeaderAtom, whose
// text type is held to the known types (others read as "other"), and the first TextCharsAtom or
// TextBytesAtom after it. Nothing without either.
struct TextAtoms {
    uint32_t textType = uint32_t(PptTextType::Other);
    PptRecordHeader header = {};
    PptRecordHeader characters = {};
};
std::optional<TextAtoms> FindTextAtoms(std::span<const uint8_t> stream, uint32_t begin, uint32_t end);

// Reads the shape's text into `shape`: paragraphs, text frame properties and tab stops. A shape
// without text is left as it was, except that a master's title and body placeholders are hidden.
void ReadShapeText(ShapeTextContext& context, const ShapeRecord& record, const ShapePropertyTable& properties,
                   SlideShape& shape);

}  // namespace kx
