/*
 * Reads the text of a DrawingML shape from SAX events into paragraphs, runs and their properties,
 * then resolves spacing, typefaces and charset from what was read. Each start() receives the
 * children of its handler's element; the parent creates the child object, reads its attributes
 * where it has any to keep, and hands the record on to it. Elements that only wrap values get no
 * handler of their own: a number in record.state tells the same handler whose children it now
 * sees. Run text arrives last, through TextParagraph::end(). The Resolve functions run on finished
 * objects and take the run properties as a list in order of precedence, where entries may be null.
 */
#include "ooxml/drawingml/text_body.h"

#include <cstring>

#include "base/chars.h"
#include "base/units.h"
#include "ooxml/drawingml/drawingml_units.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

// Values for record.state, set on a wrapping element and seen again when its children start or
// end. The handlers share that one member, so keep the values distinct across all of them, not
// just within one class.
constexpr uint32_t kInBodyProperties = 40;
constexpr uint32_t kInLineSpacing = 12, kInSpaceBefore = 13, kInSpaceAfter = 14, kInTabs = 15;
constexpr uint32_t kInRunText = 16;

// Needs a non-null string, so callers test the attribute first. One twip is 635 EMU: an inset of
// 91440 gives 144.
int32_t Twips(const char* emu) {
    return EmuToTwips(StrToInt(emu));
}

// Turns an absent attribute into an empty string, so for these fields absent and empty look the
// same afterwards.
OpcString Text(const char* value) {
    return OpcString(value ? value : "");
}

constexpr SaxNameTable kAnchors{{
    SaxName<BodyTextAnchor>{"b", BodyTextAnchor::Bottom},
    {"ctr", BodyTextAnchor::Center},
    {"dist", BodyTextAnchor::Distributed},
    {"just", BodyTextAnchor::Justified},
    {"t", BodyTextAnchor::Top},
}};
constexpr SaxNameTable kVerticals{{
    SaxName<TextVertical>{"eaVert", TextVertical::EastAsian},
    {"horz", TextVertical::Horizontal},
    {"mongolianVert", TextVertical::Mongolian},
    {"vert", TextVertical::Vertical},
    {"vert270", TextVertical::Vertical270},
    {"wordArtVert", TextVertical::WordArt},
    {"wordArtVertRtl", TextVertical::WordArtRtl},
}};
// A name that is not listed becomes TextAlign::Other when it is read, which keeps it apart from an
// alignment that was never given.
constexpr SaxNameTable kTextAligns{{
    SaxName<TextAlign>{"ctr", TextAlign::Center},
    {"dist", TextAlign::Distributed},
    {"just", TextAlign::Justified},
    {"justLow", TextAlign::JustifiedLow},
    {"l", TextAlign::Left},
    {"r", TextAlign::Right},
}};
constexpr SaxNameTable kFontAligns{{
    SaxName<FontAlign>{"auto", FontAlign::Auto},
    {"b", FontAlign::Bottom},
    {"base", FontAlign::Baseline},
    {"ctr", FontAlign::Center},
}};
constexpr SaxNameTable kTabAligns{{
    SaxName<TabStop::Align>{"ctr", TabStop::Align::Center},
    {"dec", TabStop::Align::Decimal},
    {"l", TabStop::Align::Left},
}};

// The position is the value: AutoNumberScheme() answers index + 1, so inserting, removing or
// reordering a name renumbers all that follow.
constexpr std::string_view kAutoNumberNames[] = {
    "alphaLcParenBoth",      "alphaLcParenR",     "alphaLcPeriod",    "alphaUcParenBoth",
    "alphaUcParenR",         "alphaUcPeriod",     "arabic1Minus",     "arabic2Minus",
    "arabicDbPeriod",        "arabicDbPlain",     "arabicParenBoth",  "arabicParenR",
    "arabicPeriod",          "arabicPlain",       "circleNumDbPlain", "circleNumWdBlackPlain",
    "circleNumWdWhitePlain", "ea1ChsPeriod",      "ea1ChsPlain",      "ea1ChtPeriod",
    "ea1ChtPlain",           "ea1JpnChsDbPeriod", "ea1JpnKorPeriod",  "ea1JpnKorPlain",
    "hebrew2Minus",          "hindiAlpha1Period", "hindiAlphaPeriod", "hindiNumParenR",
    "hindiNumPeriod",        "romanLcParenBoth",  "romanLcParenR",    "romanLcPeriod",
    "romanUcParenBoth",      "romanUcParenR",     "romanUcPeriod",    "thaiAlphaParenBoth",
    "thaiAlphaParenR",       "thaiAlphaPeriod",   "thaiNumParenBoth", "thaiNumParenR",
};

// The text warps in the order of their shape types, from the first onwards.
constexpr int32_t kFirstWarpShapeType = 136;
// The position decides the shape type, counted from 136: textPlain is 136, textArchUp at index 8
// is 144, and textCanDown at index 39 is 175. Keep the order.
constexpr std::string_view kTextWarpNames[] = {
    "textPlain",          "textStop",
    "textTriangle",       "textTriangleInverted",
    "textChevron",        "textChevronInverted",
    "textRingInside",     "textRingOutside",
    "textArchUp",         "textArchDown",
    "textCircle",         "textButton",
    "textArchUpPour",     "textArchDownPour",
    "textCirclePour",     "textButtonPour",
    "textCurveUp",        "textCurveDown",
    "textCascadeUp",      "textCascadeDown",
    "textWave1",          "textWave2",
    "textDoubleWave1",    "textWave4",
    "textInflate",        "textDeflate",
    "textInflateBottom",  "textDeflateBottom",
    "textInflateTop",     "textDeflateTop",
    "textDeflateInflate", "textDeflateInflateDeflate",
    "textFadeRight",      "textFadeLeft",
    "textFadeUp",         "textFadeDown",
    "textSlantUp",        "textSlantDown",
    "textCanUp",          "textCanDown",
};

// The shape type of a text warp: 0 for textNoShape, -1 for a name that is none.
int32_t LookupPresetShapeTypeOfWarp(std::string_view name) {
    // Tested apart from the table because 0 is a valid answer here; failure is -1, so callers must
    // compare with >= 0 and not test for non-zero.
    if (name == "textNoShape") return 0;
    for (size_t i = 0; i < std::size(kTextWarpNames); ++i)
        if (kTextWarpNames[i] == name) return kFirstWarpShapeType + int32_t(i);
    return -1;
}

// The first UTF-16 unit of a UTF-8 text; 0 for an empty or broken one.
char16_t FirstUtf16Unit(const char* text) {
    // Unsigned bytes are needed for the comparisons and shifts below; a plain char may be signed
    // and would make lead bytes negative.
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    if (!s || !s[0]) return 0;
    if (s[0] < 0x80) return s[0];
    // The checks of the following bytes run left to right and stop at the first mismatch. The
    // terminating zero is no continuation byte, so a sequence cut short ends in 0 without a read
    // beyond the string.
    if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) return char16_t((s[0] & 0x1F) << 6 | (s[1] & 0x3F));
    // Example: the bullet E2 80 A2 gives 2 << 12 | 0 << 6 | 0x22, which is 0x2022.
    if ((s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80)
        return char16_t((s[0] & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
    if ((s[0] & 0xF8) == 0xF0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80 && (s[3] & 0xC0) == 0x80) {
        const uint32_t code =
            (s[0] & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
        // Example: U+1F600 less 0x10000 is 0xF600, shifted right by 10 is 0x3D, so the answer is
        // 0xD83D. The low surrogate is not returned, as the result holds a single unit.
        return char16_t(0xD800 + ((code - 0x10000) >> 10));  // the high surrogate
    }
    return 0;
}

// An attribute that is absent leaves its field untouched, so a reader of BodyProperties can still
// tell what the file did not set.
void ReadBodyAttributes(BodyProperties& body, const SaxElementRecord& record) {
    if (const char* v = record.attribute("anchor")) body.anchor = kAnchors.lookup(v);
    if (const char* v = record.attribute("anchorCtr")) body.anchorCenter = ParseXsdBoolean(v);
    if (const char* v = record.attribute("lIns")) body.leftInset = Twips(v);
    if (const char* v = record.attribute("tIns")) body.topInset = Twips(v);
    if (const char* v = record.attribute("rIns")) body.rightInset = Twips(v);
    if (const char* v = record.attribute("bIns")) body.bottomInset = Twips(v);
    // Only "square" turns wrapping on; "none" and every other value turn it off.
    if (const char* v = record.attribute("wrap")) body.wrap = std::strcmp(v, "square") == 0;
    if (const char* v = record.attribute("vert")) body.vertical = kVerticals.lookup(v);
    // DrawingML angles count 60000ths of a degree: 5400000 becomes 90. Fractions of a degree are
    // dropped.
    if (const char* v = record.attribute("rot")) body.rotation = StrToInt(v) / 60000;
    if (const char* v = record.attribute("numCol")) body.columns = StrToInt(v);
}

}  // namespace

// The scheme number is the 1-based place in the table: arabicPeriod at index 12 gives 13. A name
// outside the table, thaiNumPeriod and the empty string included, gives 41, one past the last
// entry, so the result is never 0.
int32_t AutoNumberScheme(std::string_view name) {
    for (size_t i = 0; i < std::size(kAutoNumberNames); ++i)
        if (kAutoNumberNames[i] == name) return int32_t(i + 1);
    return int32_t(std::size(kAutoNumberNames) + 1);
}

int TextBody::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    // The state is set only after body was emplaced below, so body holds a value whenever this
    // branch runs.
    if (record.state == kInBodyProperties) {
        if (name == "normAutofit") {
            body->autofit = TextAutofit::Normal;
            // Both scales are stored as written, without the division by 1000 that other
            // percentages in these handlers get.
            if (const char* v = record.attribute("fontScale")) body->fontScale = StrToInt(v);
            if (const char* v = record.attribute("lnSpcReduction")) body->lineSpaceReduction = StrToInt(v);
        } else if (name == "spAutoFit") {
            body->autofit = TextAutofit::ShapeToFit;
        } else if (name == "prstTxWarp") {
            if (const char* prst = record.attribute("prst")) {
                const int32_t type = LookupPresetShapeTypeOfWarp(prst);
                // An unknown warp name gives -1 and leaves the earlier value, while textNoShape is
                // stored as 0.
                if (type >= 0) body->warpShapeType = type;
            }
        }
        // All that matters of these children is in their attributes, so whatever they contain is
        // passed over.
        record.skipContent();
        return 1;
    }
    if (name == "bodyPr") {
        // Starts from fresh properties, so a second bodyPr would discard what the first one set.
        body.emplace();
        ReadBodyAttributes(*body, record);
        record.state = kInBodyProperties;
    } else if (name == "lstStyle") {
        listStyle = std::make_unique<TextListStyle>(context_);
        record.install(listStyle.get());
    } else if (name == "p") {
        // The paragraph lives on the heap behind a unique_ptr, so the pointer given to the record
        // stays valid when the vector grows and moves its elements.
        paragraphs.push_back(std::make_unique<TextParagraph>(context_));
        record.install(paragraphs.back().get());
    } else {
        record.skipContent();
    }
    return 1;
}

// Picks the slot that the element fills, then creates, reads and installs it in one place for the
// default and the numbered levels. A repeated element replaces the earlier object.
int TextListStyle::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    std::unique_ptr<ParagraphProperties>* slot = nullptr;
    if (name == "defPPr") {
        slot = &defaultLevel;
    } else if (name.size() == 7 && name.starts_with("lvl") && name.ends_with("pPr") && name[3] >= '1' &&
               name[3] <= '9') {
        // The digit in the name counts from 1 and the array from 0: lvl1pPr goes to levels[0] and
        // lvl9pPr to levels[8]. The test above admits only the digits 1 to 9, which keeps the
        // index in range.
        slot = &levels[size_t(name[3] - '1')];
    }
    if (!slot) {
        record.skipContent();
        return 1;
    }
    *slot = std::make_unique<ParagraphProperties>(context_);
    (*slot)->readAttributes(record);
    record.install(slot->get());
    return 1;
}

// Called by whoever meets the element, before its children arrive, because start() of this class
// sees only the children. Absent attributes leave their fields as they were.
void ParagraphProperties::readAttributes(const SaxElementRecord& record) {
    if (const char* v = record.attribute("algn")) align = kTextAligns.lookup(v).value_or(TextAlign::Other);
    if (const char* v = record.attribute("fontAlgn"))
        fontAlign = kFontAligns.lookup(v).value_or(FontAlign::Other);
    if (const char* v = record.attribute("defTabSz")) defaultTab = Twips(v);
    if (const char* v = record.attribute("indent")) indent = Twips(v);
    if (const char* v = record.attribute("marL")) marginLeft = Twips(v);
    if (const char* v = record.attribute("marR")) marginRight = Twips(v);
    if (const char* v = record.attribute("lvl")) level = uint8_t(StrToInt(v));
    if (const char* v = record.attribute("rtl")) rtl = ParseXsdBoolean(v);
    if (const char* v = record.attribute("eaLnBrk")) eastAsianLineBreak = ParseXsdBoolean(v);
    if (const char* v = record.attribute("latinLnBrk")) latinLineBreak = ParseXsdBoolean(v);
    if (const char* v = record.attribute("hangingPunct")) hangingPunctuation = ParseXsdBoolean(v);
}

// Creates the bullet on first use and sets the kind on each call, so the last bullet element
// decides the kind while the fields set by earlier ones stay. In the schema colour, size and font
// precede the bullet itself: buFont followed by buAutoNum ends as AutoNumber and keeps the
// typeface.
BulletProps& ParagraphProperties::bulletOf(BulletKind kind) {
    if (!bullet) bullet = std::make_unique<BulletProps>();
    bullet->kind = kind;
    return *bullet;
}

// The switch handles the children of the spacing and tab wrappers; direct children of the
// paragraph properties fall through to the chain of names below it.
int ParagraphProperties::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    // An absent attribute counts as 0 here, unlike in readAttributes(), where it leaves the field
    // alone.
    auto intValue = [&](const char* attribute) {
        const char* v = record.attribute(attribute);
        return v ? StrToInt(v) : 0;
    };
    switch (record.state) {
        case kInLineSpacing:
        case kInSpaceBefore:
        case kInSpaceAfter: {
            // Percentages come in thousandths and points in hundredths: spcPct 90000 becomes 90
            // percent and spcPts 1200 becomes 12 points. Any other child gives 0 points, which is
            // a set value and so differs from no spacing at all.
            const TextSpacing spacing =
                name == "spcPct"   ? TextSpacing{TextSpacing::Unit::Percent, intValue("val") / 1000}
                : name == "spcPts" ? TextSpacing{TextSpacing::Unit::Points, intValue("val") / 100}
                                   : TextSpacing{TextSpacing::Unit::Points, 0};
            (record.state == kInLineSpacing   ? lineSpacing
             : record.state == kInSpaceBefore ? spaceBefore
                                              : spaceAfter) = spacing;
            record.skipContent();
            return 1;
        }
        case kInTabs:
            if (name == "tab") {
                // A tab without algn is a left tab, one with an unlisted name is Other, and one
                // without pos stands at 0.
                const char* algn = record.attribute("algn");
                tabs.push_back({.align = algn ? kTabAligns.lookup(algn).value_or(TabStop::Align::Other)
                                              : TabStop::Align::Left,
                                .position = record.attribute("pos") ? Twips(record.attribute("pos")) : 0});
            }
            record.skipContent();
            return 1;
        default:
            break;
    }
    if (name == "lnSpc") {
        record.state = kInLineSpacing;
    } else if (name == "spcBef") {
        record.state = kInSpaceBefore;
    } else if (name == "spcAft") {
        record.state = kInSpaceAfter;
    } else if (name == "tabLst") {
        record.state = kInTabs;
    } else if (name == "defRPr") {
        // The same three steps serve every nested property element: create the object, let it read
        // the attributes while the record still describes this element, then make it the handler
        // for the children.
        defaultRun = std::make_unique<RunProperties>(context_);
        defaultRun->readAttributes(record);
        record.handler = defaultRun.get();
    } else if (name == "buAutoNum") {
        BulletProps& b = bulletOf(BulletKind::AutoNumber);
        if (const char* v = record.attribute("startAt")) b.startAt = StrToInt(v);
        // A missing type is looked up as the empty string and so gets the number for unknown
        // names.
        b.scheme = AutoNumberScheme(record.attribute("type") ? record.attribute("type") : "");
        record.skipContent();
    } else if (name == "buBlip") {
        BulletProps& b = bulletOf(BulletKind::Picture);
        b.picture = std::make_unique<BlipFill>(context_, record.partName);
        record.handler = b.picture.get();
    } else if (name == "buClr") {
        BulletProps& b = bulletOf(BulletKind::Character);
        b.color = std::make_unique<SolidFill>(context_);
        record.handler = b.color.get();
    } else if (name == "buChar") {
        bulletOf(BulletKind::Character).character = FirstUtf16Unit(record.attribute("char"));
        record.skipContent();
    } else if (name == "buClrTx") {
        bulletOf(BulletKind::Character).colorFollowsText = true;
        record.skipContent();
    } else if (name == "buFont") {
        bulletOf(BulletKind::Character).typeface = Text(record.attribute("typeface"));
        record.skipContent();
    } else if (name == "buFontTx") {
        bulletOf(BulletKind::Character).fontFollowsText = true;
        record.skipContent();
    } else if (name == "buNone") {
        // There is no separate kind for "no bullet": the kind is Character and this flag tells it
        // apart, so test the flag before using the character.
        bulletOf(BulletKind::Character).none = true;
        record.skipContent();
    } else if (name == "buSzPct") {
        bulletOf(BulletKind::Character).sizePercent = intValue("val") / 1000;
        record.skipContent();
    } else if (name == "buSzPts") {
        bulletOf(BulletKind::Character).sizePoints = intValue("val") / 100;
        record.skipContent();
    } else if (name == "buSzTx") {
        // A negative size marks a bullet that takes the size of its text; code that reads
        // sizePoints must handle it before computing with it.
        bulletOf(BulletKind::Character).sizePoints = -1;
        record.skipContent();
    } else {
        record.skipContent();
    }
    return 1;
}

void RunProperties::readAttributes(const SaxElementRecord& record) {
    // Sizes and spacing come in hundredths of a point and the baseline in thousandths of a
    // percent: sz 1800 becomes 18 and baseline 30000 becomes 30. Kerning is kept as written.
    if (const char* v = record.attribute("sz")) size = StrToInt(v) / 100;
    if (const char* v = record.attribute("b")) bold = ParseXsdBoolean(v);
    if (const char* v = record.attribute("i")) italic = ParseXsdBoolean(v);
    if (const char* v = record.attribute("baseline")) baseline = StrToInt(v) / 1000;
    if (const char* v = record.attribute("spc")) spacing = StrToInt(v) / 100;
    if (const char* v = record.attribute("kern")) kerning = StrToInt(v);
    // These strings are assigned even when the attribute is absent, so calling this again on the
    // same object would clear them, unlike the fields above.
    underline = Text(record.attribute("u"));
    strike = Text(record.attribute("strike"));
    caps = Text(record.attribute("cap"));
    lang = Text(record.attribute("lang"));
    altLang = Text(record.attribute("altLang"));
    bookmark = Text(record.attribute("bmk"));
}

int RunProperties::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (IsFillElement(name)) {
        fill = CreateFill(context_, record);
        // An explicit "no fill" is kept as the flag with a null fill. That differs from a run that
        // names no fill, where the flag is not set by this branch.
        noFill = fill->kind() == DmlFillKind::None;
        if (noFill) fill.reset();
        return 1;
    }
    if (name == "effectLst" || name == "effectDag") {
        // Both effect elements fill one container, which is created only once, so a second element
        // adds to the first instead of replacing it.
        if (!effects) effects = std::make_unique<EffectContainer>(context_);
        record.install(effects.get());
    } else if (name == "ln") {
        if (!outline) outline = std::make_unique<Line>(context_);
        record.install(outline.get());
    } else if (name == "latin" || name == "ea" || name == "cs" || name == "sym") {
        // One set collects the faces of all four scripts, so it must not be created anew for each
        // element.
        if (!typefaces) typefaces = std::make_unique<TypefaceSet>();
        ReadTypefaceElement(*typefaces, record);
        record.skipContent();
    } else if (name == "hlinkClick") {
        auto link = std::make_unique<HyperlinkInfo>();
        link->action = Text(record.attribute("action"));
        link->tooltip = Text(record.attribute("tooltip"));
        link->targetFrame = Text(record.attribute("tgtFrame"));
        link->invalidUrl = Text(record.attribute("invalidUrl"));
        if (const char* v = record.attribute("endSnd")) link->endSound = ParseXsdBoolean(v);
        if (const char* v = record.attribute("highlightClick")) link->highlightClick = ParseXsdBoolean(v);
        if (const char* v = record.attribute("history")) link->history = ParseXsdBoolean(v);
        // The relationship id is resolved against the part being read. Without an id, with an
        // empty one or without a context the link is still kept, only with no target looked up.
        if (const char* id = record.attribute("r:id"); id && *id && context_)
            link->target = OpcGetHyperlinkTarget(*context_, record.partName, id);
        hyperlink = std::move(link);
        record.skipContent();
    } else {
        record.skipContent();
    }
    return 1;
}

int TextParagraph::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    // The state is set only right after a run was pushed, so runs is not empty here and its last
    // entry is the run being read.
    if (record.state == kInRunText) {
        // Children of a run or field: its properties and its text.
        TextRun& run = runs.back();
        if (name == "rPr") {
            run.properties = std::make_unique<RunProperties>(context_);
            run.properties->readAttributes(record);
            record.install(run.properties.get());
        } else if (name == "pPr" && run.kind == TextRun::Kind::Field) {
            run.fieldParagraph = std::make_unique<ParagraphProperties>(context_);
            run.fieldParagraph->readAttributes(record);
            record.install(run.fieldParagraph.get());
        } else if (name == "t") {
            // Asks for the end event, since the text is complete only then; end() appends it to
            // the run.
            record.wantEnd();
        } else {
            record.skipContent();
        }
        return 1;
    }
    if (name == "r" || name == "fld") {
        TextRun run;
        if (name == "fld") {
            run.kind = TextRun::Kind::Field;
            run.fieldType = Text(record.attribute("type"));
            run.fieldId = Text(record.attribute("id"));
        }
        runs.push_back(std::move(run));
        record.state = kInRunText;
    } else if (name == "br") {
        // A line break is stored as a run of its own, which keeps it in order among the text runs
        // and lets it carry its own rPr.
        TextRun lineBreak;
        lineBreak.kind = TextRun::Kind::Break;
        runs.push_back(std::move(lineBreak));
        record.state = kInRunText;
    } else if (name == "pPr") {
        properties = std::make_unique<ParagraphProperties>(context_);
        properties->readAttributes(record);
        record.handler = properties.get();
    } else if (name == "endParaRPr") {
        endProperties = std::make_unique<RunProperties>(context_);
        endProperties->readAttributes(record);
        record.handler = endProperties.get();
    } else {
        record.skipContent();
    }
    return 1;
}

namespace {
// A master's slide-number field holds the number's mark between two others ("\u2039#\u203A"); the
// field then shows only the mark, which each slide replaces with its number.
bool IsSlideNumberMark(std::string_view utf8) {
    // Skips the first character whatever its length: after the lead byte it passes every
    // continuation byte. For E2 80 B9 23 it stops at index 3 and finds the mark. Text of one
    // character or none ends outside the string and answers false.
    size_t second = 1;
    while (second < utf8.size() && (uint8_t(utf8[second]) & 0xC0) == 0x80)
        ++second;
    return second < utf8.size() && utf8[second] == '#';
}
}  // namespace

// Several t elements in one run are joined by appending. Only a slide-number field with the mark
// replaces the run's text instead, which drops the characters around the mark.
int TextParagraph::end(SaxElementRecord& record) {
    if (record.state != kInRunText || record.localName() != "t" || runs.empty()) return 1;
    TextRun& run = runs.back();
    if (run.kind == TextRun::Kind::Field && run.fieldType == "slidenum" && IsSlideNumberMark(record.text()))
        run.text = OpcString("#");
    else
        run.text.append(record.text());
    return 1;
}

namespace {
// The member pointer selects the script, so one search serves all three. The first level with a
// non-empty face wins, then the theme, then the last resort; null levels, levels without typefaces
// and a null theme are passed over. If the first level has no face and the second has one, the
// second is used.
OpcString ResolveTypeface(OpcString TypefaceSet::*face, const char* lastResort, const TypefaceSet* theme,
                          std::span<const RunProperties* const> levels) {
    for (const RunProperties* level : levels)
        if (level && level->typefaces && !(level->typefaces.get()->*face).empty())
            return level->typefaces.get()->*face;
    if (theme && !(theme->*face).empty()) return theme->*face;
    return OpcString(lastResort);
}
}  // namespace

// Returns a reference to the member, which is valid only as long as this object lives.
const std::optional<TextSpacing>& ParagraphProperties::getSpacing(SpacingKind which) const {
    switch (which) {
        case SpacingKind::Line:
            return lineSpacing;
        case SpacingKind::Before:
            return spaceBefore;
        case SpacingKind::After:
            break;
    }
    return spaceAfter;
}

std::optional<TextSpacing> TextListStyle::getSpacing(size_t level, SpacingKind which) const {
    if (defaultLevel && defaultLevel->getSpacing(which)) return defaultLevel->getSpacing(which);
    // A level beyond the array or one the file did not define leads to an empty result, which
    // ResolveSpacing() turns into the base.
    if (level < kLevels && levels[level]) return levels[level]->getSpacing(which);
    return std::nullopt;
}

// A percentage scales the base: 90 percent of 240 gives 216. Points ignore the base and become
// twips, 20 to the point, so 12 points give 240; the base must therefore be in twips too. The
// 64-bit product keeps a large base from overflowing.
int64_t ResolveSpacing(int32_t base, const std::optional<TextSpacing>& spacing) {
    if (!spacing) return base;
    if (spacing->unit == TextSpacing::Unit::Percent) return int64_t(base) * spacing->value / 100;
    return int64_t(spacing->value) * 20;
}

OpcString ResolveLatinTypeface(const TypefaceSet* theme, std::span<const RunProperties* const> levels) {
    return ResolveTypeface(&TypefaceSet::latin, "Arial", theme, levels);
}

OpcString ResolveEastAsianTypeface(const TypefaceSet* theme, std::span<const RunProperties* const> levels) {
    return ResolveTypeface(&TypefaceSet::eastAsian, "Batang", theme, levels);
}

OpcString ResolveSymbolTypeface(const TypefaceSet* theme, std::span<const RunProperties* const> levels) {
    return ResolveTypeface(&TypefaceSet::symbol, "Wingdings", theme, levels);
}

// Replaces a theme reference such as "+mn-lt" with the face it points to: "+mn" selects the minor
// set and "-lt" its latin face. Ordinary names, unknown scripts and a reference to a null set come
// back unchanged, but a face that is empty in the set comes back empty.
OpcString ResolveThemeTypeface(const OpcString& face, const TypefaceSet* major, const TypefaceSet* minor) {
    const std::string_view name(face.data(), face.size());
    if (name.size() != 6 || name[0] != '+') return face;
    const std::string_view family = name.substr(0, 3), script = name.substr(3);
    const TypefaceSet* set = family == "+mj" ? major : family == "+mn" ? minor : nullptr;
    if (!set) return face;
    if (script == "-lt") return set->latin;
    if (script == "-ea") return set->eastAsian;
    if (script == "-cs") return set->complexScript;
    return face;
}

uint8_t ResolveFontCharset(std::span<const RunProperties* const> levels) {
    // Guards levels[0] and subspan(1) below, neither of which is valid for an empty span.
    if (levels.empty()) return 0;
    // The first level counts only with a non-zero charset; 0 is treated like an absent one and the
    // search goes on.
    if (const RunProperties* own = levels[0]; own && own->typefaces && own->typefaces->charset.value_or(0))
        return *own->typefaces->charset;
    // Among the remaining levels the first with a latin face decides, even when its charset is
    // absent and the answer is 0, because a charset belongs to the face it was given with.
    for (const RunProperties* level : levels.subspan(1))
        if (level && level->typefaces && !level->typefaces->latin.empty())
            return level->typefaces->charset.value_or(0);
    return 0;
}

}  // namespace kx
