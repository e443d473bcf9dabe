/*
 * Fills one record from the children of a w:pPr and combines such records. start() sends an
 * element by its state to readElement(), the tab stops or the borders, while w:numPr and w:rPr go
 * on to handlers of their own. A value that has a DocxParaField bit marks it when read; layer()
 * and overlay() copy by those bits, whereas assign() copies every value. Order matters: a style is
 * assigned over whatever was read before w:pStyle, and a list level goes over the record when
 * w:numPr ends, so elements read after them win.
 */
#include "docx/parts/docx_paragraph_properties.h"

#include <cstring>

#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_numbering.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_run_properties.h"
#include "docx/parts/docx_section.h"
#include "docx/parts/docx_states.h"

namespace kx {
namespace {

// State codes of the children of w:tabs and w:pBdr.
constexpr uint32_t kTabStopsState = 10;
constexpr uint32_t kNumPrState = 11;
constexpr uint32_t kParagraphBordersState = 57;

// Must stay in step with isSet() and markSet(), which shift by the enum value in the same way.
constexpr uint32_t Bit(DocxParaField field) {
    return 1u << uint8_t(field);
}

static_assert(uint8_t(DocxParaField::kCount) <= 32, "the set flags are the bits of one word");
// Shifting right works even with 32 fields: 32 - 32 leaves ~0u whole, whereas (1u << 32) - 1 would
// shift by the full width of the word, which is undefined.
constexpr uint32_t kAllFields = ~0u >> (32 - uint8_t(DocxParaField::kCount));
// assign() copies these two values but leaves their flags as they were, so a justification that
// merely came with a style does not count as set here.
constexpr uint32_t kNotCopied = Bit(DocxParaField::Justification) | Bit(DocxParaField::StyleId);
constexpr uint32_t kIndentFields = Bit(DocxParaField::FirstLine) | Bit(DocxParaField::FirstLineChars) |
                                   Bit(DocxParaField::Hanging) | Bit(DocxParaField::HangingChars) |
                                   Bit(DocxParaField::Left) | Bit(DocxParaField::LeftChars) |
                                   Bit(DocxParaField::Right) | Bit(DocxParaField::RightChars);
// The only values overlay() lets through: a list level's w:keepNext or w:jc does not reach the
// paragraph.
constexpr uint32_t kOverlayFields = kIndentFields | Bit(DocxParaField::SpaceBefore) |
                                    Bit(DocxParaField::BeforeAutospacing) | Bit(DocxParaField::SpaceAfter) |
                                    Bit(DocxParaField::AfterAutospacing);

struct JustificationName {
    std::string_view name;
    uint8_t code;
};
// Names are compared exactly, and a text without a row leaves the justification as it was.
constexpr JustificationName kJustifications[] = {
    {"both", 3}, {"center", 2}, {"right", 1}, {"distribute", 6}, {"left", 0},
};

// Ties an element name to the member it sets and the flag it marks. A new toggle needs a row in
// the table and also a line in copyValues(), or it is read but lost when records are combined.
struct ToggleField {
    std::string_view name;
    uint8_t DocxParagraphProperties::*value;
    DocxParaField field;
    bool explicitOn;  // on only when said so
};
constexpr ToggleField kToggles[] = {
    {"w:wordWrap", &DocxParagraphProperties::wordWrap, DocxParaField::WordWrap, false},
    {"w:widowControl", &DocxParagraphProperties::widowControl, DocxParaField::WidowControl, false},
    {"w:keepNext", &DocxParagraphProperties::keepNext, DocxParaField::KeepNext, false},
    {"w:keepLines", &DocxParagraphProperties::keepLines, DocxParaField::KeepLines, false},
    {"w:pageBreakBefore", &DocxParagraphProperties::pageBreakBefore, DocxParaField::PageBreakBefore, false},
    {"w:suppressLineNumbers", &DocxParagraphProperties::suppressLineNumbers,
     DocxParaField::SuppressLineNumbers, false},
    {"w:mirrorIndents", &DocxParagraphProperties::mirrorIndents, DocxParaField::MirrorIndents, false},
    {"w:kinsoku", &DocxParagraphProperties::kinsoku, DocxParaField::Kinsoku, false},
    {"w:overflowPunct", &DocxParagraphProperties::overflowPunctuation, DocxParaField::OverflowPunctuation,
     false},
    {"w:suppressAutoHyphens", &DocxParagraphProperties::suppressAutoHyphens,
     DocxParaField::SuppressAutoHyphens, true},
    {"w:adjustRightInd", &DocxParagraphProperties::adjustRightIndent, DocxParaField::AdjustRightIndent, true},
    {"w:contextualSpacing", &DocxParagraphProperties::contextualSpacing, DocxParaField::ContextualSpacing,
     false},
    {"w:bidi", &DocxParagraphProperties::rightToLeft, DocxParaField::RightToLeft, false},
};

struct IndentAttribute {
    std::string_view name;
    int32_t DocxParagraphProperties::*value;
    DocxParaField field;
};
// w:start and w:end write the same members and flags as w:left and w:right, so if one element
// gives both spellings, the attribute read last wins.
constexpr IndentAttribute kIndents[] = {
    {"w:firstLine", &DocxParagraphProperties::firstLine, DocxParaField::FirstLine},
    {"w:firstLineChars", &DocxParagraphProperties::firstLineChars, DocxParaField::FirstLineChars},
    {"w:hanging", &DocxParagraphProperties::hanging, DocxParaField::Hanging},
    {"w:hangingChars", &DocxParagraphProperties::hangingChars, DocxParaField::HangingChars},
    {"w:left", &DocxParagraphProperties::left, DocxParaField::Left},
    {"w:start", &DocxParagraphProperties::left, DocxParaField::Left},
    {"w:leftChars", &DocxParagraphProperties::leftChars, DocxParaField::LeftChars},
    {"w:right", &DocxParagraphProperties::right, DocxParaField::Right},
    {"w:end", &DocxParagraphProperties::right, DocxParaField::Right},
    {"w:rightChars", &DocxParagraphProperties::rightChars, DocxParaField::RightChars},
};

// The view measures `kind` up to its null, so the text must be terminated.
bool IsClear(const DocxTabStop& stop) {
    return std::string_view(stop.kind) == "clear";
}

}  // namespace

// Attributes are name and value pairs ended by a null name; a null array means there are none.
// What is not given keeps its value, so a new border without w:val stays "single".
void DocxBorder::read(const SaxElementRecord& record) {
    for (const char* const* a = record.element->attributes; a && a[0]; a += 2) {
        const std::string_view name = a[0];
        if (name == "w:val")
            CopyText(style, a[1]);
        else if (name == "w:sz")
            size = HeldLength(StrToInt(a[1]), kDocxExtentRange);
        else if (name == "w:space")
            space = HeldLength(StrToInt(a[1]), kDocxExtentRange);
        else if (name == "w:color")
            CopyText(color, a[1]);
    }
}

// The given flags record that an attribute was present, whatever its text, and merge() goes by
// them, while hasVal() looks at the text alone. An absent attribute leaves the earlier text in
// place.
void DocxShading::read(const SaxElementRecord& record) {
    if (const char* v = record.attribute("w:val")) val = v, valGiven = true;
    if (const char* v = record.attribute("w:color")) color = v, colorGiven = true;
    if (const char* v = record.attribute("w:fill")) fill = v, fillGiven = true;
}

// With only a fill given in `other`, this record takes that fill and keeps its own val and color.
void DocxShading::merge(const DocxShading& other) {
    if (other.valGiven) val = other.val, valGiven = true;
    if (other.colorGiven) color = other.color, colorGiven = true;
    if (other.fillGiven) fill = other.fill, fillGiven = true;
}

DocxParagraphProperties::DocxParagraphProperties(bool paragraphRecord) : paragraphRecord(paragraphRecord) {}

DocxParagraphProperties::DocxParagraphProperties(DocxPropertyStore* store, bool inherit, bool paragraphRecord)
    : store(store), paragraphRecord(paragraphRecord) {
    // Code 1 is right alignment. It is a starting value and marks no flag; it has to come before
    // inheritDefaults(), whose assign() replaces it with the base style's justification.
    if (store && store->rightToLeft) justification = 1;
    if (inherit) inheritDefaults();
}

DocxParagraphProperties::~DocxParagraphProperties() = default;

void DocxParagraphProperties::inheritDefaults() {
    if (!store) return;
    // A resolved default paragraph style already has the document defaults beneath its own values,
    // so one of the two is enough.
    const DocxStyle* base = store->defaultParagraphStyle();
    if (!base) base = store->documentDefaults();
    if (!base) return;
    if (base->paragraphProperties()) assign(*base->paragraphProperties());
    // Inherited run formatting goes into markProperties; ownMarkProperties is kept for the w:rPr
    // of this w:pPr.
    if (base->runProperties()) ensureMarkProperties().merge(*base->runProperties());
}

// Creates the record on first use, so callers can merge into it without a check.
DocxRunProperties& DocxParagraphProperties::ensureMarkProperties() {
    if (!markProperties) markProperties = std::make_unique<DocxRunProperties>(store, false);
    return *markProperties;
}

// The state tells which container the element is in. Elements in the three known states give 1,
// even when their name is ignored, and any other state gives 0.
int DocxParagraphProperties::start(SaxElementRecord& record) {
    switch (record.state) {
        case kDocxParagraphPropsState:
            return readElement(record);
        case kTabStopsState:
            // A "clear" stop is stored like the others, because the stop it takes out may be in
            // the record that this one is later layered over.
            if (record.name() == "w:tab") {
                DocxTabStop stop;
                CopyText(stop.kind, record.attribute("w:val"));
                CopyText(stop.leader, record.attribute("w:leader"));
                stop.position = LengthAttribute(record, "w:pos", 0, kDocxOffsetRange);
                addTabStop(stop);
            }
            return 1;
        case kParagraphBordersState: {
            const std::string_view name = record.name();
            const DocxBorderSide side = name == "w:top"      ? DocxBorderSide::Top
                                        : name == "w:left"   ? DocxBorderSide::Left
                                        : name == "w:bottom" ? DocxBorderSide::Bottom
                                        : name == "w:right"  ? DocxBorderSide::Right
                                                             : DocxBorderSide::kCount;
            // kCount stands for "no side" here: other children, such as w:between, are passed over
            // without a change.
            if (side == DocxBorderSide::kCount) return 1;
            auto border = std::make_unique<DocxBorder>();
            border->read(record);
            // The slot is replaced as a whole, so a side given again keeps none of the style,
            // size, space or colour it had before.
            borders[size_t(side)] = std::move(border);
            return 1;
        }
        default:
            return 0;
    }
}

// The toggles are looked up in their table first, then the remaining names one by one. A name that
// matches nothing changes nothing and still gives 1.
int DocxParagraphProperties::readElement(SaxElementRecord& record) {
    const std::string_view name = record.name();
    for (const ToggleField& toggle : kToggles) {
        if (toggle.name != name) continue;
        // A row with explicitOn reads its value by the stricter rule; the flag is marked whether
        // the result is on or off, so an explicit "off" can override a style's "on".
        this->*toggle.value = toggle.explicitOn ? ExplicitOnValue(record) : ToggleValue(record);
        markSet(toggle.field);
        return 1;
    }
    if (name == "w:sectPr") {
        // The section itself was read by the pre-scan.
        sectionBreak = true;
        record.skipContent();
    } else if (name == "w:pStyle") {
        if (const char* id = record.attribute("w:val")) takeStyle(WString::FromCStr(id));
    } else if (name == "w:ind") {
        readIndents(record);
    } else if (name == "w:jc") {
        const char* value = record.attribute("w:val");
        // The names are unique, so at most one row matches. An absent or unlisted value touches
        // neither the justification nor its flag.
        for (const auto& j : kJustifications)
            if (value && j.name == value) {
                justification = j.code;
                markSet(DocxParaField::Justification);
            }
    } else if (name == "w:spacing") {
        readSpacing(record);
    } else if (name == "w:snapToGrid") {
        const char* value = record.attribute("w:val");
        snapToGrid = !value || ParseOnOff(value);
        markSet(DocxParaField::SnapToGrid);
    } else if (name == "w:textAlignment") {
        if (const char* value = record.attribute("w:val")) {
            CopyText(textAlignment, value);
            markSet(DocxParaField::TextAlignment);
        }
    } else if (name == "w:cnfStyle") {
        if (const char* value = record.attribute("w:val")) {
            // The memset leaves zeros after a short value. A value of 12 characters fills the
            // array with no terminator, and a longer one is cut, so readers must go by the array's
            // size.
            memset(tableStyleCondition, 0, sizeof tableStyleCondition);
            memcpy(tableStyleCondition, value, strnlen(value, sizeof tableStyleCondition));
            markSet(DocxParaField::TableStyleCondition);
        }
    } else if (name == "w:tabs") {
        // The children of w:tabs come back to start() under this state.
        record.handler = this;
        record.state = kTabStopsState;
    } else if (name == "w:numPr") {
        // A record already there, for instance one copied from a style, is read into rather than
        // replaced.
        if (!numbering) numbering = std::make_unique<DocxNumPr>();
        record.handler = numbering.get();
        record.state = kNumPrState;
        // The end has to be reported, because the list level is applied only when w:numPr closes
        // and its number and level are both known.
        record.wantEnd();
    } else if (name == "w:rPr") {
        // Starts afresh, apart from the inherited markProperties, so that layer() can tell the
        // mark's own formatting from what styles gave it.
        ownMarkProperties = std::make_unique<DocxRunProperties>(store, false);
        record.handler = ownMarkProperties.get();
        record.state = kDocxRunPropsState;
        record.wantEnd();
    } else if (name == "w:framePr") {
        hasFrameProperties = true;
        if (!frameProps) frameProps = std::make_unique<ParagraphFrameProps>();
        frameProps->parse(record);
    } else if (name == "w:pBdr") {
        record.handler = this;
        record.state = kParagraphBordersState;
    } else if (name == "w:shd") {
        // A w:shd here replaces the inherited shading whole, unlike copySubRecords(), which merges
        // text by text.
        shading = std::make_unique<DocxShading>();
        shading->read(record);
    } else if (name == "w:pPrChange") {
        // The formatting before a tracked change: the current formatting applies.
        record.skipContent();
    }
    return 1;
}

// assign() overwrites every value, including those read earlier from the same w:pPr, so w:pStyle
// has to come before the elements that refine the style.
void DocxParagraphProperties::takeStyle(const WString& id) {
    if (const DocxStyle* style = store ? store->findStyle(id) : nullptr) {
        if (style->paragraphProperties()) assign(*style->paragraphProperties());
        if (style->runProperties()) ensureMarkProperties().merge(*style->runProperties());
    }
    // Set after assign(), which copies the style record's own styleId over this one. An id that
    // finds no style is still kept and marked.
    styleId = id;
    markSet(DocxParaField::StyleId);
}

void DocxParagraphProperties::readIndents(const SaxElementRecord& record) {
    for (const char* const* a = record.element->attributes; a && a[0]; a += 2) {
        for (const IndentAttribute& indent : kIndents) {
            if (indent.name != a[0]) continue;
            const int32_t value = HeldLength(StrToInt(a[1]), kDocxOffsetRange);
            // The limit applies to large positive values only: 15000 is stored, 15001 is dropped
            // with its flag left alone, and negative indents pass. The break ends the table
            // search, and the next attribute is still read.
            if (value >= kDocxIndentLimit) break;
            this->*indent.value = value;
            markSet(indent.field);
            // The two indents exclude each other, and the last one read wins. With an inherited
            // hanging of 360, a w:firstLine of 420 leaves firstLine 420 and hanging 0; even a
            // w:firstLine of 0 clears the hanging indent. The cleared one's flag is not touched.
            if (indent.field == DocxParaField::FirstLine && hanging != 0) hanging = 0;
            if (indent.field == DocxParaField::Hanging && firstLine != 0) firstLine = 0;
            break;
        }
    }
}

// Each attribute marks its own flag, so a w:spacing that gives only w:after leaves the inherited
// space before and line height in force.
void DocxParagraphProperties::readSpacing(const SaxElementRecord& record) {
    for (const char* const* a = record.element->attributes; a && a[0]; a += 2) {
        const std::string_view name = a[0];
        const char* value = a[1];
        if (name == "w:before") {
            spaceBefore = HeldLength(StrToInt(value), kDocxExtentRange);
            markSet(DocxParaField::SpaceBefore);
        } else if (name == "w:after") {
            spaceAfter = HeldLength(StrToInt(value), kDocxExtentRange);
            markSet(DocxParaField::SpaceAfter);
        } else if (name == "w:line") {
            line = HeldLength(StrToInt(value), kDocxOffsetRange);
            markSet(DocxParaField::Line);
        } else if (name == "w:lineRule") {
            const std::string_view rule = value;
            // An unknown rule is skipped without marking the flag, so the inherited rule stays.
            if (rule == "auto" || rule == "atLeast" || rule == "exact") {
                lineRule = rule == "auto"      ? DocxLineRule::Auto
                           : rule == "atLeast" ? DocxLineRule::AtLeast
                                               : DocxLineRule::Exact;
                markSet(DocxParaField::LineRule);
            }
        } else if (name == "w:beforeAutospacing") {
            beforeAutospacing = ParseOnOff(value);
            markSet(DocxParaField::BeforeAutospacing);
        } else if (name == "w:afterAutospacing") {
            afterAutospacing = ParseOnOff(value);
            markSet(DocxParaField::AfterAutospacing);
        }
    }
}

int DocxParagraphProperties::end(SaxElementRecord& record) {
    if (record.name() == "w:numPr") endNumbering();
    return 1;
}

// Runs when w:numPr closes, with numbering filled in by then.
void DocxParagraphProperties::endNumbering() {
    if (!numbering) return;
    if (numbering->numId != 0) {
        DocxNumberingLevel found;
        // The level's indents, spacing and tab stops go over what the style gave, and a w:ind read
        // after w:numPr goes over them in turn. When no level is found, the numbering stays and
        // the paragraph's values are unchanged.
        if (store && store->findLevel(numbering->numId, numbering->level, found) &&
            found.level->paragraphProperties)
            overlay(*found.level->paragraphProperties);
        return;
    }
    // numId 0 takes the paragraph out of a list its style put it in.
    numbering.reset();
    // Indents that came with the style's list go too: left 720 and hanging 360 both become 0.
    // Their flags stay set, so layer() passes the zeros on. The first-line and right indents are
    // kept.
    if (isSet(DocxParaField::Hanging)) hanging = 0;
    if (isSet(DocxParaField::Left)) left = 0;
}

// Finds the first entry at or after the new position, which keeps the list sorted.
void DocxParagraphProperties::addTabStop(const DocxTabStop& stop) {
    size_t i = 0;
    while (i < tabStops.size() && tabStops[i].position < stop.position)
        ++i;
    // With stops at 720 and 1440, a new "center" at 720 takes over the first slot, while a "clear"
    // at 720 is inserted before it and both stay until removeClearedTabStops().
    if (i < tabStops.size() && tabStops[i].position == stop.position && !IsClear(stop)) {
        tabStops[i] = stop;
        return;
    }
    // Checked after the replacement, so a full list can still have a stop changed but takes no new
    // ones.
    if (tabStops.size() >= kDocxMaxTabStops) return;
    tabStops.insert(tabStops.begin() + ptrdiff_t(i), stop);
}

// Takes out each "clear" stop together with one real stop at the same position, if there is one.
// From clear 720, left 720, left 1440 only 1440 remains.
void DocxParagraphProperties::removeClearedTabStops() {
    for (size_t i = 0; i < tabStops.size();) {
        if (!IsClear(tabStops[i])) {
            ++i;
            continue;
        }
        const int32_t position = tabStops[i].position;
        tabStops.erase(tabStops.begin() + ptrdiff_t(i));
        for (size_t j = 0; j < tabStops.size(); ++j)
            if (tabStops[j].position == position && !IsClear(tabStops[j])) {
                tabStops.erase(tabStops.begin() + ptrdiff_t(j));
                // When the erased stop lay before i, the entries not yet looked at moved down one
                // place, and i has to follow or one would be skipped.
                if (j < i) --i;
                break;
            }
    }
}

// Copies values only; the callers update `set` themselves. A field left out here would be marked
// as set with its old value still in place.
void DocxParagraphProperties::copyValues(const DocxParagraphProperties& o, uint32_t mask) {
    const auto take = [mask](DocxParaField field) { return (mask & Bit(field)) != 0; };
    if (take(DocxParaField::Justification)) justification = o.justification;
    if (take(DocxParaField::StyleId)) styleId = o.styleId;
    if (take(DocxParaField::FirstLine)) firstLine = o.firstLine;
    if (take(DocxParaField::FirstLineChars)) firstLineChars = o.firstLineChars;
    if (take(DocxParaField::Hanging)) hanging = o.hanging;
    if (take(DocxParaField::HangingChars)) hangingChars = o.hangingChars;
    if (take(DocxParaField::Left)) left = o.left;
    if (take(DocxParaField::LeftChars)) leftChars = o.leftChars;
    if (take(DocxParaField::Right)) right = o.right;
    if (take(DocxParaField::RightChars)) rightChars = o.rightChars;
    if (take(DocxParaField::SnapToGrid)) snapToGrid = o.snapToGrid;
    if (take(DocxParaField::BeforeAutospacing)) beforeAutospacing = o.beforeAutospacing;
    if (take(DocxParaField::AfterAutospacing)) afterAutospacing = o.afterAutospacing;
    if (take(DocxParaField::SpaceBefore)) spaceBefore = o.spaceBefore;
    if (take(DocxParaField::SpaceAfter)) spaceAfter = o.spaceAfter;
    if (take(DocxParaField::Line)) line = o.line;
    if (take(DocxParaField::LineRule)) lineRule = o.lineRule;
    if (take(DocxParaField::Kinsoku)) kinsoku = o.kinsoku;
    if (take(DocxParaField::WordWrap)) wordWrap = o.wordWrap;
    if (take(DocxParaField::OverflowPunctuation)) overflowPunctuation = o.overflowPunctuation;
    if (take(DocxParaField::WidowControl)) widowControl = o.widowControl;
    if (take(DocxParaField::KeepNext)) keepNext = o.keepNext;
    if (take(DocxParaField::KeepLines)) keepLines = o.keepLines;
    if (take(DocxParaField::PageBreakBefore)) pageBreakBefore = o.pageBreakBefore;
    if (take(DocxParaField::SuppressLineNumbers)) suppressLineNumbers = o.suppressLineNumbers;
    if (take(DocxParaField::SuppressAutoHyphens)) suppressAutoHyphens = o.suppressAutoHyphens;
    if (take(DocxParaField::MirrorIndents)) mirrorIndents = o.mirrorIndents;
    if (take(DocxParaField::AdjustRightIndent)) adjustRightIndent = o.adjustRightIndent;
    if (take(DocxParaField::ContextualSpacing)) contextualSpacing = o.contextualSpacing;
    if (take(DocxParaField::RightToLeft)) rightToLeft = o.rightToLeft;
    if (take(DocxParaField::TextAlignment)) memcpy(textAlignment, o.textAlignment, sizeof textAlignment);
    // Copied by size, since this text may have no terminator.
    if (take(DocxParaField::TableStyleCondition))
        memcpy(tableStyleCondition, o.tableStyleCondition, sizeof tableStyleCondition);
}

// Sub-records are deep copies or merges, so no two records share one. Whatever `o` lacks is left
// as it is here.
void DocxParagraphProperties::copySubRecords(const DocxParagraphProperties& o, bool withNumbering) {
    if (withNumbering && o.numbering) {
        if (!numbering) numbering = std::make_unique<DocxNumPr>();
        numbering->assign(*o.numbering);
    }
    if (o.markProperties) ensureMarkProperties().merge(*o.markProperties);
    if (o.shading) {
        if (!shading) shading = std::make_unique<DocxShading>();
        shading->merge(*o.shading);
    }
    // Borders are replaced side by side, not merged: a given top border takes the place of the old
    // one in full.
    for (size_t side = 0; side < size_t(DocxBorderSide::kCount); ++side)
        if (o.borders[side]) borders[side] = std::make_unique<DocxBorder>(*o.borders[side]);
    if (o.frameProps) {
        if (!frameProps) frameProps = std::make_unique<ParagraphFrameProps>();
        frameProps->assign(*o.frameProps);
    }
}

void DocxParagraphProperties::assign(const DocxParagraphProperties& o) {
    if (&o == this) return;
    copyValues(o, kAllFields);
    // Flags of this record that `o` lacks are dropped, except the two kept ones. With
    // Justification and KeepNext here, and StyleId and Left there, the result is Justification and
    // Left.
    set = (o.set & ~kNotCopied) | (set & kNotCopied);
    // An empty list replaces the stops as well, whereas overlay() keeps them in that case.
    tabStops = o.tabStops;
    hasFrameProperties = hasFrameProperties || o.hasFrameProperties;
    copySubRecords(o, true);
}

void DocxParagraphProperties::overlay(const DocxParagraphProperties& o) {
    if (&o == this) return;
    // If a level sets Left and KeepNext, only Left survives the mask, and values the level did not
    // set cannot reset the paragraph's.
    const uint32_t mask = o.set & kOverlayFields;
    copyValues(o, mask);
    set |= mask;
    if (!o.tabStops.empty()) tabStops = o.tabStops;
}

void DocxParagraphProperties::layer(const DocxParagraphProperties& o) {
    if (&o == this) return;
    // One w:ind gives a first-line indent or a hanging one: the one read last clears the other.
    if (o.isSet(DocxParaField::FirstLine) && !o.isSet(DocxParaField::Hanging)) hanging = 0;
    if (o.isSet(DocxParaField::Hanging) && !o.isSet(DocxParaField::FirstLine)) firstLine = 0;
    copyValues(o, o.set);
    set |= o.set;
    for (const DocxTabStop& stop : o.tabStops)
        addTabStop(stop);
    if (o.numbering) {
        if (!numbering) numbering = std::make_unique<DocxNumPr>();
        // Overlaid rather than assigned, which is why copySubRecords() is told below to leave the
        // numbering out.
        numbering->overlay(*o.numbering);
    }
    if (o.ownMarkProperties) ensureMarkProperties().merge(*o.ownMarkProperties);
    copySubRecords(o, false);
    hasFrameProperties = hasFrameProperties || o.hasFrameProperties;
    // Has to follow the merge of both lists: a "clear" from `o` finds the inherited stop only once
    // they are together.
    removeClearedTabStops();
}

}  // namespace kx
