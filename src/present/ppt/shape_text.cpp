/*
 * Turns the text of one shape in a PowerPoint record stream into paragraphs of the slide model.
 * ReadShapeText drives it: it finds the text records in the shape's own text box or, through an
 * outline reference, in the document's slide list, and splits them into paragraphs and runs. Field
 * texts go into the runs first and hyperlinks are cut out after that, because a link's length is
 * measured on the text as it then stands. Formats are then resolved against the master's styles
 * and interned in the context, so each cell carries a format index. Visibility and placeholder
 * marks are written to the shape along the way.
 */
#include "present/ppt/shape_text.h"

#include <algorithm>
#include <array>

#include "base/units.h"
#include "base/yield.h"
#include "present/model/date_time_field.h"
#include "present/ppt/presentation.h"

namespace kx {

namespace {

constexpr uint32_t kPptExtensionTag = 9;
constexpr uint32_t kMaxParagraphCharacters = 65536;  // a paragraph this long or longer is left out
constexpr char16_t kFieldMark = u'*';
// Red is the lowest byte of a colour word, so 0xFF in the third byte is pure blue.
constexpr uint32_t kHyperlinkColor = 0x00FF0000;  // blue
// ReadPlaceholderFields maps these ids to header and footer fields and passes over other ids.
constexpr uint8_t kPlacementMasterDate = 7, kPlacementMasterSlideNumber = 8, kPlacementMasterFooter = 9,
                  kPlacementMasterHeader = 10;
constexpr uint8_t kActionHyperlink = 4;
// The highest text type taken as it is; FindTextAtoms turns larger values into Other.
constexpr uint16_t kTextTypeLimit = 8;

// SlideListWithText instances of the lists an outline reference can name.
constexpr uint16_t kSlideTextList = 0, kMasterTextList = 1;

// One field of a text: its character and the text it shows, or a hyperlink's range and target.
struct TextField {
    // Counted in characters over the whole text, on the same scale as TextCharRun::start. For a
    // hyperlink it is the first character of the range.
    uint32_t position = 0;
    // Exclusive: a link from 5 to 9 covers four characters. ReadFields drops ranges whose end is
    // not past their start, so a link's end is at least 1 and 0 is free to mark the other fields.
    uint32_t end = 0;  // a hyperlink's end; 0 for other fields
    WString text = {};
};

// Where one shape's text group lies.
struct TextGroup {
    // Stream offsets, with `end` one past the last byte.
    uint32_t begin = 0, end = 0;  // the records of the group
    // Taken from the shape's own text box even when the text itself lies in the slide list.
    std::optional<PptRecordHeader> ruler = {};
    std::optional<PptRecordHeader> pp9 = {};
};

WString UnitsOf(std::span<const char16_t> units) {
    return WString::FromUnits(units.data(), units.size());
}

// The StyleTextProp9Atom of an outline text, in the deck's bullet extensions.
std::optional<PptRecordHeader> OutlinePp9(const PptPresentation& deck, uint32_t slideId, uint32_t index) {
    const std::span<const uint8_t> stream = deck.stream();
    for (const PptRecordHeader& container : deck.outlineTextProps9()) {
        bool matched = false;
        std::optional<PptRecordHeader> found;
        ForEachPptChild(stream, container, [&](const PptRecordHeader& child) {
            // A style atom belongs to a header only as the very next child. Any other record
            // clears the match and then falls through to the test below, since it may itself be
            // the header that is wanted.
            if (matched) {
                if (child.is(RecordType::StyleTextProp9Atom)) {
                    found = child;
                    return false;
                }
                matched = false;  // the walk goes on to the next header
            }
            // The text's index is in the header's record instance and the slide's id is in its
            // body; both must agree.
            if (child.is(RecordType::OutlineTextPropsHeader9Atom) && child.instance == index) {
                ByteReader in = PptRecordBody(stream, child);
                matched = in.u32() == slideId;
            }
            return true;
        });
        if (found) return found;
    }
    return std::nullopt;
}

// The text group that an OutlineTextRefAtom names in the document's slide list.
std::optional<TextGroup> OutlineTextGroup(const PptPresentation& deck, const SlideEntry& entry,
                                          uint32_t index) {
    const std::span<const uint8_t> stream = deck.stream();
    // Masters keep their outline texts in a list of their own, told apart by the record instance.
    const uint16_t instance = entry.list == SlideListKind::Masters ? kMasterTextList : kSlideTextList;
    // An id of 0 names no slide. Without this stop, a SlidePersistAtom holding 0 would match such
    // an entry.
    if (entry.persist.slideId == 0) return std::nullopt;
    const PptRecordHeader* list = nullptr;
    for (const PptRecordHeader& child : deck.documentChildren().entries())
        if (child.is(RecordType::SlideListWithText) && child.instance == instance) {
            list = &child;
            break;
        }
    if (!list) return std::nullopt;
    std::optional<TextGroup> group;
    bool inSlide = false;
    uint32_t seen = 0;
    // The list is flat: a SlidePersistAtom opens a slide, and the text records after it belong to
    // that slide until the next one. The group runs from the TextHeaderAtom numbered `index`,
    // counted from 0, up to the next header, the next SlidePersistAtom or the end of the list.
    // With index 1 and the records header, characters, header, characters, styles, header, it
    // covers the third to the fifth.
    ForEachPptChild(stream, *list, [&](const PptRecordHeader& child) {
        if (child.is(RecordType::SlidePersistAtom)) {
            if (group) return false;
            ByteReader in = PptRecordBody(stream, child);
            // The slide id follows the first twelve bytes of the atom.
            in.skip(12);
            inSlide = in.u32() == entry.persist.slideId;
            return true;
        }
        if (!inSlide) return true;
        if (child.is(RecordType::TextHeaderAtom)) {
            if (group) return false;
            // The end given here is provisional: control falls through to the line that sets it to
            // this header's end, and each later record of the group moves it on.
            if (seen++ == index) group = TextGroup{.begin = child.position, .end = list->end()};
        }
        if (group) group->end = child.end();
        return true;
    });
    return group;
}

// Asks findNthRecord for the record numbered 0 in a type range that holds just `type`, between the
// group's begin and end. `found` is handed on only when the search succeeds.
std::optional<PptRecordHeader> FindIn(std::span<const uint8_t> stream, const TextGroup& group,
                                      RecordType type) {
    ByteReader in(stream);
    in.seek(group.begin);
    PptRecordHeader found;
    if (!PptPresentation::findNthRecord(in, type, type, group.end, &found, 0)) return std::nullopt;
    return found;
}

// Where one shape's text lies, and whether the document's slide list holds it.
struct ShapeTextRecord {
    TextGroup group;
    bool outline = false;
    // Stays Other until ReadShapeText has read the type from the text's header atom.
    uint32_t textType = uint32_t(PptTextType::Other);
    uint32_t effectiveTextType = uint32_t(PptTextType::Other);

    // Once the record holds paragraphs: the type its styles and visibility follow.
    void setEffectiveTextType();
};

// Answers with the text box's own body unless the box holds an OutlineTextRefAtom, in which case
// the group comes from the slide list. An outline reference that cannot be resolved gives no text
// at all; the box is not used in its place.
std::optional<ShapeTextRecord> ReadTextRecord(ShapeTextContext& context, const ShapeRecord& record) {
    const std::span<const uint8_t> stream = context.deck.stream();
    if (!record.clientTextbox) return std::nullopt;
    const PptRecordHeader& box = *record.clientTextbox;
    ShapeTextRecord text{.group = {.begin = box.bodyStart(), .end = box.end()}};
    if (record.clientData) {
        if (auto blob = context.deck.findPptTag(*record.clientData, kPptExtensionTag)) {
            // The reader ends where the blob ends, so the header cannot be read from bytes beyond
            // it. The style atom counts only as the first record of the blob.
            ByteReader in(stream.first(blob->end()));
            in.seek(blob->bodyStart());
            if (auto first = ReadPptRecordHeader(in); first && first->is(RecordType::StyleTextProp9Atom))
                text.group.pp9 = first;
        }
    }
    if (auto ref = FindPptChild(stream, box, RecordType::OutlineTextRefAtom)) {
        ByteReader in = PptRecordBody(stream, *ref);
        const uint32_t index = in.u32();
        auto group = OutlineTextGroup(context.deck, context.entry, index);
        if (!group) return std::nullopt;
        group->ruler = FindPptChild(stream, box, RecordType::TextRulerAtom);
        // Bullet extensions tagged on the shape itself win over those that the deck keeps for the
        // outline text.
        group->pp9 =
            text.group.pp9 ? text.group.pp9 : OutlinePp9(context.deck, context.entry.persist.slideId, index);
        return ShapeTextRecord{.group = *group, .outline = true};
    }
    text.group.ruler = FindIn(stream, text.group, RecordType::TextRulerAtom);
    return text;
}

// Titles and bodies of every kind answer as the plain title and body.
void ShapeTextRecord::setEffectiveTextType() {
    switch (PptTextType{textType}) {
        case PptTextType::Body:
        case PptTextType::HalfBody:
        case PptTextType::QuarterBody:
            effectiveTextType = uint32_t(PptTextType::Body);
            break;
        case PptTextType::CentreTitle:
            effectiveTextType = uint32_t(PptTextType::Title);
            break;
        // CentreBody comes through here unchanged, which is why HidesOnMaster has to name it
        // beside Body.
        default:
            effectiveTextType = textType;
    }
}

// Expects the type that setEffectiveTextType works out. A half body or a centre title is hidden
// because it arrives here as Body or Title; given the raw type, it would stay visible.
bool HidesOnMaster(uint32_t effectiveType) {
    switch (PptTextType{effectiveType}) {
        case PptTextType::Title:
        case PptTextType::Body:
        case PptTextType::CentreBody:
            return true;
        default:
            return false;
    }
}

// A space keeps the field's character in its run. With an empty text PlaceFields would take the
// mark away, and a run holding nothing else would be left without characters.
WString SpaceIfEmpty(const Vector<char16_t>& text) {
    return text.empty() ? WString::FromChar(u' ') : UnitsOf(text);
}

// The fields of the group, and what they do to the shape.
Vector<TextField> ReadFields(ShapeTextContext& context, const TextGroup& group, SlideShape& shape) {
    const std::span<const uint8_t> stream = context.deck.stream();
    const HeaderFooterState* state = context.headersFooters;
    Vector<TextField> fields;
    // Fields show their values on slides, not on the master itself. Where a case below sets
    // `visible` from a header or footer flag, it calls this afterwards, so in master mode the
    // shape ends up hidden whatever the flag says.
    auto hide = [&] {
        if (context.masterMode) shape.visible = 0;
    };
    ByteReader walk(stream.first(group.end));
    walk.seek(group.begin);
    while (walk.remaining() >= kRecordHeaderSize) {
        auto record = ReadPptRecordHeader(walk);
        if (!record) break;
        // The walk moves past the record before it is looked at, so a `break` at any point in the
        // cases below simply goes on to the next record.
        walk.seek(record->end());
        ByteReader in = PptRecordBody(stream, *record);
        switch (record->type) {
            case RecordType::DateTimeMCAtom: {
                // The position has to be read before the format byte that follows it, hence the
                // separate statement.
                const uint32_t position = in.u32();
                fields.push_back({position, 0, FormatDateTimeField(in.u8())});
                shape.masterPlaceholder = MasterPlaceholder::Date;
                hide();
                break;
            }
            case RecordType::SlideNumberMCAtom: {
                // A record too short to hold a position puts the number at the start of the text.
                const uint32_t position = record->length >= 4 ? in.u32() : 0;
                // Shifts the slide's number by the deck's first number and keeps 16 bits: slide 3
                // in a deck that starts at 5 shows 3 + 5 - 1 = 7, and a sum of 65536 shows 0.
                const uint32_t number = (context.slideNumber + context.deck.firstSlideNumber() - 1) & 0xFFFF;
                fields.push_back({position, 0, WString::FromInt(int32_t(number), 10)});
                shape.masterPlaceholder = MasterPlaceholder::SlideNumber;
                hide();
                break;
            }
            case RecordType::GenericDateMCAtom:
                if (state) {
                    shape.visible = state->has(HeaderFooterFlag::HasDate);
                    // Without a header and footer state no field is added, so the character in the
                    // text stays as it is. With one, the text is either today's date, in the
                    // format given by the low byte of fieldWord, or the user's fixed date.
                    const uint32_t position = in.u32();
                    const bool today = state->has(HeaderFooterFlag::TodayDate);
                    fields.push_back({position, 0,
                                      today ? FormatDateTimeField(state->values.fieldWord & 0xFF)
                                            : SpaceIfEmpty(state->values.text(HeaderFooterText::UserDate))});
                    shape.masterPlaceholder = MasterPlaceholder::Date;
                }
                hide();
                break;
            case RecordType::HeaderMCAtom:
                // The header affects visibility alone; no field text is added for it.
                if (state) shape.visible = state->has(HeaderFooterFlag::Header);
                hide();
                break;
            case RecordType::FooterMCAtom:
                if (state && state->has(HeaderFooterFlag::Footer)) {
                    fields.push_back(
                        {in.u32(), 0, SpaceIfEmpty(state->values.text(HeaderFooterText::Footer))});
                    shape.masterPlaceholder = MasterPlaceholder::Footer;
                }
                hide();
                break;
            case RecordType::InteractiveInfo: {
                auto atom = FindPptChild(stream, *record, RecordType::InteractiveInfoAtom);
                if (!atom) break;
                ByteReader info = PptRecordBody(stream, *atom);
                // Steps over the first four bytes; the link's id comes after them.
                info.u32();
                const uint32_t id = info.u32();
                // The link's character range is in the record right after this one. It is read
                // through a second reader so that the outer walk keeps its place and meets that
                // record in its turn, where it falls to the default case.
                ByteReader next(stream.first(group.end));
                next.seek(record->end());
                auto range = ReadPptRecordHeader(next);
                if (!range || !range->is(RecordType::TextInteractiveInfoAtom)) break;
                ByteReader bounds = PptRecordBody(stream, *range);
                const uint32_t start = bounds.u32(), end = bounds.u32();
                // Drops empty and reversed ranges, which also keeps `end` from being 0, the value
                // that marks a field that is not a link.
                if (end <= start) break;
                // The first entry with this id supplies the target; when there is none, the
                // characters stay plain text.
                for (const HyperlinkEntry& link : context.deck.hyperlinks())
                    if (link.id == id) {
                        fields.push_back({start, end, UnitsOf(link.target)});
                        break;
                    }
                break;
            }
            default:
                break;
        }
    }
    return fields;
}

// Every field's character takes the field's text; the fields are placed from the last one back, so
// the positions of those before stay valid. An empty field takes away its mark alone.
void PlaceFields(Vector<TextParagraph>& paragraphs, Vector<TextField>& fields) {
    // The order also keeps fields in the right run, because a replacement lengthens a run without
    // moving the `start` of later runs. Take runs covering 0-4 and 5-7 with fields at 2 and 6: if
    // a ten-character text went in at 2 first, the first run would reach from 0 to 13 and claim
    // position 6 as well.
    std::sort(fields.begin(), fields.end(),
              [](const TextField& a, const TextField& b) { return a.position > b.position; });
    for (const TextField& field : fields) {
        // Hyperlinks cover a range instead of a mark; SplitHyperlinks deals with them.
        if (field.end != 0) continue;
        for (TextParagraph& paragraph : paragraphs)
            for (TextCharRun& run : paragraph.runs) {
                if (field.position < run.start || field.position >= run.start + run.text.Length()) continue;
                const size_t at = field.position - run.start;
                // A position that falls on a line break is passed over, so the break survives.
                if (run.text.Units()[at] == kCharLineFeed) continue;
                run.text.Replace(at, 1, field.text);
            }
    }
}

// The hyperlinks' characters become runs of their own, underlined in blue, holding their targets.
void SplitHyperlinks(Vector<TextParagraph>& paragraphs, const Vector<TextField>& fields) {
    for (TextParagraph& paragraph : paragraphs) {
        Vector<TextCharRun> runs;
        for (TextCharRun& run : paragraph.runs) {
            const uint32_t runEnd = run.start + static_cast<uint32_t>(run.text.Length());
            // The first character of the run not yet written out. For a run over 10-19 and a link
            // from 13 to 16, the pieces start at 10, 13 and 16, and the cursor ends at 16.
            uint32_t cursor = run.start;
            for (const TextField& link : fields) {
                if (link.end == 0) continue;
                // Clips the link to this run. A link that spans several runs gives each of them
                // its own piece with the same target, and one that misses the run leaves `from` at
                // or past `to`.
                const uint32_t from = std::max(link.position, cursor), to = std::min(link.end, runEnd);
                if (from >= to) continue;
                if (from > cursor) {
                    TextCharRun before = run;
                    before.start = cursor;
                    before.text = run.text.Mid(cursor - run.start, from - cursor);
                    runs.push_back(std::move(before));
                }
                TextCharRun linked = run;
                linked.start = from;
                linked.text = run.text.Mid(from - run.start, to - from);
                linked.bidi = 0;
                // The mask bits make the two values count as the run's own; without them the
                // resolver would answer with the master's underline and colour.
                linked.exception.mask |= Bit(CharBit::Underline) | Bit(CharBit::Color);
                linked.exception.format.underline = 1;
                linked.exception.format.color = kHyperlinkColor;
                // The range counts from the start of the new run, and ConvertTextRun adds the
                // number of cells already in the paragraph.
                linked.links.push_back({0, to - from, link.text});
                runs.push_back(std::move(linked));
                cursor = to;
            }
            // No link touched the run, so it moves over whole, even when it is empty.
            if (cursor == run.start) {
                runs.push_back(std::move(run));
            } else if (cursor < runEnd) {
                // The text is cut while run.start still holds the old start, because the offset is
                // measured from it; the start moves only afterwards.
                run.text = run.text.Mid(cursor - run.start, runEnd - cursor);
                run.start = cursor;
                runs.push_back(std::move(run));
            }
        }
        paragraph.runs = std::move(runs);
    }
}

// A run's or paragraph's own value where its exception gives one, else its master's.
struct Resolver {
    const MasterTextStyles& styles;
    uint32_t textType;
    const std::array<RgbColor, 8>* scheme;

    // The comparison type: what the text type stands for among the master's styles.
    int32_t comparisonType;

    // Starts from the master's level for the paragraph and overwrites it property by property with
    // the resolved values. What is not overwritten stays the master's.
    PptParaLevel resolveParagraphFormat(const ParaException& own) const {
        const ParaContext context{.styles = styles, .textType = textType, .own = own};
        auto value = [&](ParaBit id) {
            // Starts at 0 so that a property which the resolver leaves unwritten has a defined
            // value.
            int32_t out = 0;
            ResolveParaProperty(context, id, out, comparisonType);
            return out;
        };
        PptParaLevel level = styles.paraLevel(textType, own.level);
        level.hasBullet = uint8_t(value(ParaBit::HasBullet));
        level.bulletChar = uint16_t(value(ParaBit::BulletChar));
        level.bulletFont = uint16_t(value(ParaBit::BulletFont));
        level.bulletSize = int16_t(value(ParaBit::BulletSize));
        // The bullet colour does not go through the resolver: the paragraph's colour counts when
        // its mask says so, and otherwise the master level's colour stands.
        if (own.mask & Bit(ParaBit::BulletColor)) level.bulletColor = own.values.bulletColor;
        level.alignment = int16_t(value(ParaBit::Alignment));
        level.lineSpacing = int16_t(value(ParaBit::LineSpacing));
        level.spaceBefore = int16_t(value(ParaBit::SpaceBefore));
        level.spaceAfter = int16_t(value(ParaBit::SpaceAfter));
        level.leftMargin = int16_t(value(ParaBit::LeftMargin));
        level.indent = int16_t(value(ParaBit::Indent));
        level.defaultTabSize = int16_t(value(ParaBit::DefaultTabSize));
        level.textDirection = uint16_t(value(ParaBit::TextDirection));
        // These flags come from the paragraph alone and replace those of the master's level.
        for (int i = 0; i < 3; ++i)
            level.flags[i] = own.values.flags[i];
        return level;
    }

    // The level is passed in because it belongs to the paragraph; the run's exception does not
    // carry it.
    PptCharFormat resolveRunFormat(const CharException& own, uint16_t level) const {
        const CharContext context{.styles = styles, .textType = textType, .own = own, .level = level};
        auto value = [&](CharBit id) {
            int32_t out = 0;
            ResolveCharProperty(context, id, out, comparisonType);
            return out;
        };
        PptCharFormat format = styles.charLevel(textType, level);
        format.bold = uint8_t(value(CharBit::Bold));
        format.italic = uint8_t(value(CharBit::Italic));
        format.underline = uint8_t(value(CharBit::Underline));
        format.shadow = uint8_t(value(CharBit::Shadow));
        format.cfBit8 = uint8_t(value(CharBit::Bit8));
        format.emboss = uint8_t(value(CharBit::Emboss));
        format.kumi = uint32_t(value(CharBit::Kumi));
        format.font = uint16_t(value(CharBit::Font));
        format.size = uint16_t(value(CharBit::Size));
        format.color = uint32_t(value(CharBit::Color));
        format.position = int16_t(value(CharBit::Position));
        // A negative East Asian index becomes font 0, while ansiFont keeps its sign, and
        // ConvertTextRun then falls back to the run's own font for it.
        format.eastAsianFont = int16_t(std::max(value(CharBit::EastAsianFont), 0));
        format.ansiFont = int16_t(value(CharBit::AnsiFont));
        return format;
    }

    // Tries `word`, then `fallback`, and ends with a default SlideRgb, so callers get a colour in
    // every case.
    SlideRgb color(uint32_t word, uint32_t fallback) const {
        if (auto rgb = ResolveTextColor(word, scheme)) return *rgb;
        return ResolveTextColor(fallback, scheme).value_or(SlideRgb{});
    }
};

// A negative spacing is an absolute distance in eighths of a point, and a value of zero or more
// passes through unchanged. For a negative value, ~value is one less than its size, so -96 gives
// (95 + 2) / 8 = 12 points and -15 gives (14 + 2) / 8 = 2. Using ~ in 32 bits also keeps -32768
// from overflowing.
int32_t SpacingOf(int16_t value, uint8_t& inPoints) {
    inPoints = value < 0;
    return value < 0 ? (int32_t(~value) + 2) / 8 : value;
}

// An index outside the font list takes the first font, and a deck without fonts gets Arial, so a
// face name is found for any index.
WString FaceOf(const PptPresentation& deck, int32_t index) {
    const auto fonts = deck.fonts();
    if (fonts.empty()) return WString::FromCStr("Arial");
    const FontEntry& font = fonts[index >= 0 && size_t(index) < fonts.size() ? size_t(index) : 0];
    return UnitsOf(font.face);
}

struct AutoNumber {
    bool on = false;
    AutoNumberStyle style = AutoNumberStyle::ArabicPeriod;
    int32_t start = 1;
};

// Works out numbering from the paragraph's own values and fills each one that its mask lacks from
// the master's level. The scheme and the on/off value are inherited separately, so a paragraph may
// switch numbering on itself and still use the master's scheme.
AutoNumber ResolveAutoNumber(const MasterTextStyles& styles, uint32_t textType,
                             const TextParagraph& paragraph) {
    const Pp9Level& own = paragraph.numbering;
    uint32_t scheme = own.scheme;
    uint16_t has = own.hasAutoNumber;
    constexpr uint32_t kAll = Bit(Pp9Bit::BulletPicture) | Bit(Pp9Bit::Scheme) | Bit(Pp9Bit::HasAutoNumber);
    // The master's level is looked up only when at least one of the three bits is missing, and
    // there may be no such level.
    if ((own.mask & kAll) != kAll) {
        if (const Pp9Level* master = styles.numberingLevel(textType, paragraph.exception.level)) {
            if (!(own.mask & Bit(Pp9Bit::Scheme)) && (master->mask & Bit(Pp9Bit::Scheme)))
                scheme = master->scheme;
            if (!(own.mask & Bit(Pp9Bit::HasAutoNumber)) && (master->mask & Bit(Pp9Bit::HasAutoNumber)))
                has = master->hasAutoNumber;
        }
    }
    if (!has) return {};
    // The high half of the scheme word is the first number: 0x0005 there starts the list at 5. A
    // start of 0 is taken as 1.
    const int32_t start = int32_t(scheme >> 16);
    return {.on = true, .style = AutoNumberStyleOf(scheme), .start = start == 0 ? 1 : start};
}

bool IsRightToLeftLetter(char16_t c);

bool HasRightToLeftLetters(const TextParagraph& paragraph) {
    for (const TextCharRun& run : paragraph.runs)
        for (size_t i = 0; i < run.text.Length(); ++i)
            if (IsRightToLeftLetter(run.text.Units()[i])) return true;
    return false;
}

void ApplyBulletFont(const PptPresentation& deck, const PptParaLevel& level, SlideBullet& bullet) {
    bullet.size = level.bulletSize;
    bullet.font = FaceOf(deck, level.bulletFont);
}

// A paragraph with the spacing, indents, alignment and tab size of its resolved level.
std::unique_ptr<SlideParagraph> FromParaLevel(const PptParaLevel& level) {
    auto paragraph = std::make_unique<SlideParagraph>();
    // SpacingOf fills two things: it returns the amount and sets the paragraph's flag that tells
    // points from a relative spacing.
    paragraph->lineSpacing = SpacingOf(level.lineSpacing, paragraph->lineSpacingAbsolute);
    paragraph->spaceBefore = SpacingOf(level.spaceBefore, paragraph->spaceBeforeAbsolute);
    paragraph->spaceAfter = SpacingOf(level.spaceAfter, paragraph->spaceAfterAbsolute);
    // Indent, margin and tab size share one scale so that they stay aligned with each other: 575
    // becomes 1440, and 216 becomes 541 after rounding.
    paragraph->firstIndent = MulDivRound(level.indent, 1440, 575);
    paragraph->leftMargin = MulDivRound(level.leftMargin, 1440, 575);
    paragraph->alignment = level.alignment;
    paragraph->defaultTabSize = MulDivRound(level.defaultTabSize, 1440, 575);
    return paragraph;
}

// A bullet without a colour of its own takes the colour of its paragraph's first run.
uint32_t ResolveBulletColour(const Resolver& resolve, const PptParaLevel& level,
                             const TextParagraph& source) {
    // Answers with a colour word, not RGB; the caller resolves it against the scheme. A paragraph
    // without runs has no text colour to borrow and keeps the follow-text value.
    if (level.bulletColor != kFollowTextColor || source.runs.empty()) return level.bulletColor;
    return resolve.resolveRunFormat(source.runs.front().exception, source.exception.level).color;
}

std::unique_ptr<SlideParagraph> ConvertTextParagraph(ShapeTextContext& context, const Resolver& resolve,
                                                     const TextParagraph& source) {
    const PptParaLevel level = resolve.resolveParagraphFormat(source.exception);
    auto paragraph = FromParaLevel(level);
    // Decks of left-to-right text set the direction too: it turns a paragraph only when the
    // paragraph holds right-to-left letters.
    paragraph->rightToLeft = level.textDirection != 0 && HasRightToLeftLetters(source);
    // Numbering hangs on the bullet flag as well: a paragraph without it gets neither a bullet nor
    // a number, whatever its numbering says.
    if (!level.hasBullet) return paragraph;

    const std::optional<SlideRgb> rgb =
        ResolveTextColor(ResolveBulletColour(resolve, level, source), context.scheme);
    const AutoNumber number = ResolveAutoNumber(context.styles, resolve.textType, source);
    // A number takes the place of the bullet character, so a paragraph gets one or the other. Set
    // is given the paragraph's direction, which therefore has to be settled before this point.
    if (number.on) {
        auto autoNumber = std::make_unique<SlideAutoNumber>();
        const SlideRgb c = rgb.value_or(SlideRgb{});
        autoNumber->Set(number.style, c.red, c.green, c.blue, level.bulletSize, number.start,
                        paragraph->rightToLeft != 0);
        autoNumber->useTextColor = !rgb;
        paragraph->autoNumber = std::move(autoNumber);
    } else {
        auto bullet = std::make_unique<SlideBullet>();
        bullet->ch = level.bulletChar;
        ApplyBulletFont(context.deck, level, *bullet);
        if (rgb) {
            bullet->red = rgb->red;
            bullet->green = rgb->green;
            bullet->blue = rgb->blue;
        } else {
            bullet->useTextColor = 1;
        }
        paragraph->bullet = std::move(bullet);
    }
    return paragraph;
}

// Leaves the fourth byte as it was.
void SetRgbTriple(uint8_t (&bytes)[4], uint8_t r, uint8_t g, uint8_t b) {
    bytes[0] = r;
    bytes[1] = g;
    bytes[2] = b;
}

uint32_t InternFormat(ShapeTextContext& context, const PptCharFormat& format, SlideRgb rgb,
                      int32_t fontIndex) {
    // The resolved colour and the chosen font replace the file's colour word and font index before
    // interning, so the stored format needs no scheme to be read.
    PptCharFormat resolved = format;
    SetRgbTriple(resolved.rgb, rgb.red, rgb.green, rgb.blue);
    resolved.color = rgb.Word();
    resolved.font = static_cast<uint16_t>(fontIndex);
    return context.runFormats.Intern(SlideRunFormat(resolved, FaceOf(context.deck, fontIndex)));
}

// The run-format entries of a run's three faces (its own, East Asian and ANSI); a face that is
// the run's own shares its entry.
std::array<uint32_t, 3> InternRunFormats(ShapeTextContext& context, const PptCharFormat& format, SlideRgb rgb,
                                         const std::array<int32_t, 3>& faces) {
    const uint32_t own = InternFormat(context, format, rgb, faces[0]);
    auto entryOf = [&](int32_t face) {
        // A face equal to the run's own reuses its entry instead of interning the same format
        // again.
        return face == faces[0] ? own : InternFormat(context, format, rgb, face);
    };
    return {own, entryOf(faces[1]), entryOf(faces[2])};
}

// Tests the Hebrew and Arabic blocks as a whole, so their marks and digits count too: U+0660
// answers true. The presentation forms from U+FB50 on lie outside the range.
bool IsRightToLeftLetter(char16_t c) {
    return c >= 0x0590 && c <= 0x06FF;
}

// The run's characters as cells of the paragraph; answers whether the run asks for vertical
// East Asian layout.
bool ConvertTextRun(ShapeTextContext& context, const Resolver& resolve, const TextParagraph& source,
                    const TextCharRun& run, SlideParagraph& paragraph) {
    const PptCharFormat format = resolve.resolveRunFormat(run.exception, source.exception.level);
    const SlideRgb rgb = resolve.color(format.color, SchemeColor(1));
    const auto fontCount = int32_t(context.deck.fonts().size());
    // `a` is the run's own font, `b` the East Asian and `c` the ANSI one. An index outside the
    // deck's font list falls back to the run's own.
    const int32_t a = format.font;
    const int32_t b =
        format.eastAsianFont >= 0 && format.eastAsianFont < fontCount ? format.eastAsianFont : a;
    const int32_t c = format.ansiFont >= 0 && format.ansiFont < fontCount ? format.ansiFont : a;
    const auto [indexA, indexB, indexC] = InternRunFormats(context, format, rgb, {a, b, c});

    // The run's first cell in the paragraph. Link ranges count from the run's start and are
    // shifted by this amount below.
    const size_t before = paragraph.cells.size();
    const char16_t* units = run.text.Units();
    for (size_t i = 0; i < run.text.Length(); ++i) {
        const char16_t u = units[i];
        uint32_t index = indexA;
        // Units in this private-use range, common in symbol fonts, must be tested first. U+F0B7
        // keeps the run's own font here, whereas the next test would hand it to the East Asian
        // font, as it does with U+4E00.
        if (u >= 0xF000 && u <= 0xF0FF)
            index = indexA;
        else if (u > 0xFF || a == format.eastAsianFont)
            index = indexB;
        else if (a == format.ansiFont)
            index = indexC;
        // A right-to-left letter sets its own direction even in a run marked left-to-right; other
        // characters follow the run.
        const uint16_t direction = IsRightToLeftLetter(u) ? 1 : run.bidi;
        // One cell for each UTF-16 unit, so a surrogate pair takes two cells and link ranges can
        // be used on cells without conversion.
        paragraph.cells.push_back({.format = index, .ch = u, .direction = direction});
    }
    for (const TextHyperlinkRange& link : run.links)
        paragraph.AddHyperlinkRange(link.target, int32_t(before + link.start), link.length);
    return format.kumi != 0;
}

size_t TextLength(const TextParagraph& paragraph) {
    size_t length = 0;
    for (const TextCharRun& run : paragraph.runs)
        length += run.text.Length();
    return length;
}

// The OfficeArt text-box properties of the shape's text frame.
enum class TextBoxProperty : uint16_t {
    // These ids serve twice: as keys into the shape's property table and as the ids given to
    // SetTextProperty.
    LeftInset = 0x81,
    TopInset = 0x82,
    RightInset = 0x83,
    BottomInset = 0x84,
    WrapText = 0x85,
    AnchorText = 0x87,
    TextFlow = 0x88,
    FontDirection = 0x89,
    FitTextToShape = 0xBF,
};

// Needs shape.text to exist, since the rotation is written into it; ReadShapeText calls this only
// after a paragraph has created the frame.
void ApplyTextFrameProperties(const ShapePropertyTable& properties, SlideShape& shape,
                              int32_t textDirection) {
    auto valueOr = [&](TextBoxProperty id, int32_t fallback) {
        const auto key = static_cast<uint16_t>(id);
        return properties.isSet(key) ? static_cast<int32_t>(properties.value(key)) : fallback;
    };
    auto set = [&](TextBoxProperty id, int32_t value) {
        shape.SetTextProperty(static_cast<uint32_t>(id), value);
    };
    // Insets are in EMU, 914400 to the inch, so an unset side inset is a tenth of an inch and an
    // unset top or bottom inset a twentieth.
    constexpr int32_t kSideInset = 91440, kEdgeInset = 45720;
    set(TextBoxProperty::LeftInset, valueOr(TextBoxProperty::LeftInset, kSideInset));
    set(TextBoxProperty::RightInset, valueOr(TextBoxProperty::RightInset, kSideInset));
    set(TextBoxProperty::TopInset, valueOr(TextBoxProperty::TopInset, kEdgeInset));
    set(TextBoxProperty::BottomInset, valueOr(TextBoxProperty::BottomInset, kEdgeInset));

    // The file's flow is not passed on. It is reduced to a 0 or 1 for vertical text and a base
    // turn in hundredths of a degree; a flow outside 1-5 counts as horizontal without a turn.
    int32_t vertical = 0, baseRotation = 0;
    const int32_t flow = valueOr(TextBoxProperty::TextFlow, 0);
    if (flow >= 1 && flow <= 5) {
        constexpr int32_t kVertical[] = {1, 0, 1, 0, 1};
        constexpr int32_t kRotation[] = {0, 9000, 0, 0, 0};
        vertical = kVertical[flow - 1];
        baseRotation = kRotation[flow - 1];
    }
    const int32_t direction = valueOr(TextBoxProperty::FontDirection, 0);
    // A quarter turn either way swaps vertical and horizontal text.
    if (direction == 1 || direction == 3) vertical = !vertical;
    set(TextBoxProperty::TextFlow, vertical);
    // The font direction counts quarter turns; a file may hold any value, so the turn is worked
    // out wide and brought into 0-359.
    const int64_t r = int64_t{direction} * -9000 + baseRotation;
    // Dividing by -100 gives degrees with the sign reversed, and adding 360 before the second
    // remainder removes a negative result. Font direction 1 gives -9000, so 90; direction 5 gives
    // 450, so 90 again; flow 2 alone gives 9000, so -90 and then 270.
    if (r != 0) shape.text->rotation = static_cast<int32_t>((r / -100 % 360 + 360) % 360);
    // Written only when the file sets it, unlike the wrap and anchor values, which are written as
    // 0 when unset.
    if (properties.isSet(static_cast<uint16_t>(TextBoxProperty::FitTextToShape)))
        set(TextBoxProperty::FitTextToShape, valueOr(TextBoxProperty::FitTextToShape, 0));
    set(TextBoxProperty::WrapText, valueOr(TextBoxProperty::WrapText, 0));
    set(TextBoxProperty::AnchorText, valueOr(TextBoxProperty::AnchorText, 0));
    shape.textDirection = textDirection;
}

struct PlaceholderAtom {
    int32_t position = 0;
    uint8_t placementId = 0;
    uint8_t size = 0;
};

// The reader is taken by value, so the caller's position does not move. The fields must be read in
// this order, as they lie in the record.
PlaceholderAtom ReadPlaceholderAtom(ByteReader in) {
    PlaceholderAtom atom{.position = in.i32()};
    atom.placementId = in.u8();
    atom.size = in.u8();
    return atom;
}

}  // namespace

// Looks through the shape's client data and stops at the first PlaceholderAtom with one of the
// four master ids. An atom with another id does not end the search, and a shape without client
// data has no field.
std::optional<HeaderFooterField> ReadPlaceholderFields(std::span<const uint8_t> stream,
                                                       const ShapeRecord& record) {
    if (!record.clientData) return std::nullopt;
    std::optional<HeaderFooterField> field;
    ForEachPptChild(stream, *record.clientData, [&](const PptRecordHeader& child) {
        if (!child.is(RecordType::PlaceholderAtom)) return true;
        switch (ReadPlaceholderAtom(PptRecordBody(stream, child)).placementId) {
            case kPlacementMasterDate:
                field = HeaderFooterField::Date;
                break;
            case kPlacementMasterSlideNumber:
                field = HeaderFooterField::SlideNumber;
                break;
            case kPlacementMasterFooter:
                field = HeaderFooterField::Footer;
                break;
            case kPlacementMasterHeader:
                field = HeaderFooterField::Header;
                break;
            default:
                return true;
        }
        return false;
    });
    return field;
}

// Needs both a header and a characters atom; when either is missing, the group counts as having no
// text.
std::optional<TextAtoms> FindTextAtoms(std::span<const uint8_t> stream, uint32_t begin, uint32_t end) {
    const TextGroup group{.begin = begin, .end = end};
    auto header = FindIn(stream, group, RecordType::TextHeaderAtom);
    if (!header) return std::nullopt;
    ByteReader headerBody = PptRecordBody(stream, *header);
    uint32_t textType = headerBody.u32();
    if (textType > kTextTypeLimit) textType = uint32_t(PptTextType::Other);
    // The search for characters starts after the header, so text records that lie before it are
    // not taken.
    const TextGroup body{.begin = header->end(), .end = end};
    auto atom = FindIn(stream, body, RecordType::TextCharsAtom);
    // The characters may be in either atom. When both are present, the one nearer the header wins,
    // whichever kind it is.
    if (auto bytes = FindIn(stream, body, RecordType::TextBytesAtom);
        bytes && (!atom || bytes->position < atom->position))
        atom = bytes;
    if (!atom) return std::nullopt;
    return TextAtoms{.textType = textType, .header = *header, .characters = *atom};
}

void ReadShapeText(ShapeTextContext& context, const ShapeRecord& record, const ShapePropertyTable& properties,
                   SlideShape& shape) {
    if (!record.hasFsp) return;
    const std::span<const uint8_t> stream = context.deck.stream();
    // Done before the text is looked for, so a placeholder without text still gets its mark.
    // ReadFields may replace the mark later.
    if (auto field = ReadPlaceholderFields(stream, record)) {
        // Indexed by the numeric value of HeaderFooterField, so the order here has to follow that
        // enum. A field without a mark of its own has None in its slot.
        constexpr MasterPlaceholder kMarks[] = {MasterPlaceholder::Date, MasterPlaceholder::None,
                                                MasterPlaceholder::Footer, MasterPlaceholder::SlideNumber};
        shape.masterPlaceholder = kMarks[static_cast<size_t>(*field)];
    }
    auto located = ReadTextRecord(context, record);
    if (!located) return;
    const TextGroup& group = located->group;
    const auto atoms = FindTextAtoms(stream, group.begin, group.end);
    if (!atoms) return;
    const uint32_t textType = atoms->textType;
    const TextGroup body{.begin = atoms->header.end(), .end = group.end};

    const TextRuler ruler = group.ruler ? ReadTextRuler(stream, *group.ruler) : TextRuler{};
    Vector<TextParagraph> paragraphs =
        SplitTextRuns(stream,
                      {.textAtom = atoms->characters,
                       .styleAtom = FindIn(stream, body, RecordType::StyleTextPropAtom),
                       .pp9Atom = group.pp9,
                       .textType = textType,
                       .styles = &context.styles},
                      ruler);
    if (paragraphs.empty()) return;
    // setEffectiveTextType reads textType, so the type must be stored first.
    located->textType = textType;
    located->setEffectiveTextType();
    const uint32_t effective = located->effectiveTextType;
    if (context.masterMode && HidesOnMaster(effective)) shape.visible = 0;

    // Takes the range after the header atom, where the field records lie beside the characters. It
    // must run before PlaceFields and SplitHyperlinks, which work from its result.
    Vector<TextField> fields = ReadFields(context, body, shape);
    PlaceFields(paragraphs, fields);
    SplitHyperlinks(paragraphs, fields);

    // The raw type picks the master's styles, while the effective type is what the property
    // resolvers compare by.
    const Resolver resolve{.styles = context.styles,
                           .textType = textType,
                           .scheme = context.scheme,
                           .comparisonType = int32_t(effective)};
    int32_t direction = 0;
    for (const TextParagraph& source : paragraphs) {
        YieldPoint();
        // The length is taken after the field texts went in, so a long field counts towards the
        // limit. A paragraph that is left out does not stop the ones after it.
        if (TextLength(source) >= kMaxParagraphCharacters) continue;
        // The frame is made with the first paragraph that is kept. A shape whose paragraphs are
        // all too long gets none, and the test after the loop ends the work there.
        if (!shape.text) shape.CreateTextFrame(true);
        auto paragraph = ConvertTextParagraph(context, resolve, source);
        // Each run overwrites `direction`, so the last run converted decides the value for the
        // whole shape.
        for (const TextCharRun& run : source.runs)
            direction = ConvertTextRun(context, resolve, source, run, *paragraph) ? 2 : 0;
        shape.AddParagraph(std::move(paragraph));
    }
    if (!shape.text) return;
    ApplyTextFrameProperties(properties, shape, direction);
    shape.text->tabStops = ruler.tabStops;
}

}  // namespace kx
