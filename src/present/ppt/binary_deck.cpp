/*
 * Turns the slides and masters of a binary presentation into slide models on request. Both parse
 * calls end in parseEntry, which selects the entry, sets the model's page flags, gathers styles,
 * colours and header/footer state into contexts, and walks the drawing's containers with a visitor
 * that builds shapes and nested groups. Parsing a master also records which of its shapes its
 * slides repeat, and a slide that follows everything builds those before its own. A master
 * therefore has to be parsed before its slides, or they get no repeated shapes.
 */
#include "present/ppt/binary_deck.h"

#include <array>
#include <optional>
#include <span>

#include "base/checked.h"
#include "base/units.h"
#include "base/yield.h"
#include "present/model/group_transform.h"
#include "present/model/slide_model.h"
#include "present/ppt/client_data.h"
#include "present/ppt/presentation.h"
#include "present/ppt/shape_properties.h"
#include "present/ppt/shape_records.h"
#include "present/ppt/shape_text.h"
#include "present/ppt/slide_drawing.h"
#include "present/ppt/slide_notes.h"

namespace kx {

namespace {

// The Document's HeadersFooters instance that holds the slides' header and footer defaults.
constexpr uint16_t kSlideHeadersFootersInstance = 3;
constexpr int32_t kTitleSlideLayout = 0;

// What a master leaves to the slides on it: the placeholder shapes of its header and footer
// fields, and the other shapes that show a slide number.
struct MasterRepeats {
    // The master's own slide id, which repeatsOf compares with a slide's masterId.
    uint32_t slideId = 0;
    // Indexed by header/footer field; an empty slot means the master has no placeholder for it.
    std::array<std::optional<PptRecordHeader>, kHeaderFooterFields> placeholders{};
    // Holds no shape that was found to be a header/footer placeholder, so a slide doesn't build
    // one shape from both lists.
    Vector<PptRecordHeader> numberShapes = {};
};

// The master's placeholder shape of header/footer field `field` (date, header, footer, slide
// number), when the slide shows that field.
std::optional<PptRecordHeader> HeaderFooterPlaceholderOffset(const MasterRepeats& master, size_t field,
                                                             const HeaderFooterState& slide) {
    // The order has to match the field numbers that index the placeholders: field 1 tests Header
    // and returns placeholders[1]. The assertion catches a change in the count but not in the
    // order.
    constexpr HeaderFooterFlag kShown[] = {HeaderFooterFlag::HasDate, HeaderFooterFlag::Header,
                                           HeaderFooterFlag::Footer, HeaderFooterFlag::SlideNumber};
    static_assert(std::size(kShown) == kHeaderFooterFields);
    if (field >= kHeaderFooterFields || !slide.has(kShown[field])) return std::nullopt;
    return master.placeholders[field];
}

// A shape of no type that holds text shows its text alone, as a text box.
constexpr uint16_t kTextBoxShapeType = 202;

// Background shapes are left out here because parseEntry reads the drawing's background
// separately. A typeless shape that isn't drawable still passes when it has a client textbox and
// is no group, and visitShape then builds it as a text box.
bool IsShown(const ShapeRecord& record) {
    if (record.has(FspFlag::Deleted) || record.has(FspFlag::Background)) return false;
    if (record.isDrawable()) return true;
    return record.hasFsp && record.type == kNoShapeType && !record.has(FspFlag::Group) &&
           record.clientTextbox;
}

// Builds the slide model's shapes from the shape records of one drawing.
class SlideShapeBuilder final : public ShapeVisitor {
  public:
    // The contexts are held by reference and `top` by pointer, so all of them must outlive the
    // builder. `top` stays at the bottom of the stack, which keeps groups_.back() valid.
    SlideShapeBuilder(SlideModel& model, ShapeTextContext& text, ShapePropertyContext& properties,
                      QbGroup& top, std::span<ConnectorBinding> connectors)
        : model_(model), text_(text), properties_(properties), connectors_(connectors) {
        groups_.push_back(&top);
    }

    // Groups don't count; null when the walk built no shape.
    SlideShape* lastShape() const { return last_; }

    bool enterGroup(const ShapeRecord& own, const ShapePropertyTable&) override {
        QbGroup* group = model_.AddGroup(false);
        ResetShapeRecordFlags(*group, own.flags | kShapeFlagGroup);
        Place(own, *group);
        BindConnectorShape(connectors_, own.shapeId, group);
        // The group joins its parent before it goes on the stack; the other way round it would
        // become a member of itself.
        groups_.back()->AddMember(group);
        groups_.push_back(group);
        return true;
    }
    void leaveGroup() override {
        // The bottom entry is the caller's top group and stays, so later shapes always have a
        // group to join.
        if (groups_.size() > 1) groups_.pop_back();
    }
    void visitShape(const ShapeRecord& record, const ShapePropertyTable& properties) override {
        if (!IsShown(record)) {
            // A shape that is left out is still reported to the connector rules, with null for its
            // id.
            BindConnectorShape(connectors_, record.shapeId, nullptr);
            return;
        }
        SlideShape* shape = model_.AddShape(record.type == kNoShapeType ? kTextBoxShapeType : record.type);
        ResetShapeRecordFlags(*shape, record.flags);
        Place(record, *shape);
        ApplyGeometry(record, properties, *shape);
        ReadShapeText(text_, record, properties, *shape);
        ApplyShapeProperties(properties_, properties, record, *shape);
        BindConnectorShape(connectors_, record.shapeId, shape);
        ReadClientData(text_.deck, record, properties, *shape);
        groups_.back()->AddMember(shape);
        last_ = shape;
    }

  private:
    // Custom geometry where the shape has vertices, and the adjust values (16.16 ones whose
    // handles say so, in whole units).
    void ApplyGeometry(const ShapeRecord& record, const ShapePropertyTable& properties, SlideShape& shape) {
        // Stays zero for a shape without vertices, whose adjust values are then taken as whole
        // numbers.
        uint16_t fixedPoint = 0;
        if (properties.isSet(PropertyId::Vertices)) {
            PptCustomGeometry geometry = ReadCustomGeometry(text_.deck.stream(), properties, record.type);
            Vector<ShapeKeyedValue> pairs;
            // The index picks the variant alternative, and with it which part of the geometry a
            // value is. Parts that the geometry lacks get no pair.
            if (geometry.box)
                pairs.emplace_back(std::in_place_index<0>,
                                   std::array{geometry.box->left, geometry.box->top, geometry.box->right,
                                              geometry.box->bottom});
            if (!geometry.guides.empty())
                pairs.emplace_back(std::in_place_index<1>, std::move(geometry.guides));
            if (!geometry.vertices.empty())
                pairs.emplace_back(std::in_place_index<2>, std::move(geometry.vertices));
            if (!geometry.segments.empty())
                pairs.emplace_back(std::in_place_index<3>, std::move(geometry.segments));
            if (geometry.stretchX) pairs.emplace_back(std::in_place_index<4>, *geometry.stretchX);
            if (geometry.stretchY) pairs.emplace_back(std::in_place_index<5>, *geometry.stretchY);
            auto values = std::make_unique<ShapeKeyedValues>();
            values->SetFromPairs(pairs, true);
            shape.keyedValues = std::move(values);
            fixedPoint = geometry.fixedPointAdjusts;
        }
        ApplyAdjustValues(properties, fixedPoint, shape);
    }

    // `fixedPoint` holds a bit for each adjust value given in 16.16.
    static void ApplyAdjustValues(const ShapePropertyTable& properties, uint16_t fixedPoint,
                                  SlideShape& shape) {
        constexpr auto kFirst = uint16_t(PropertyId::Adjust1), kLast = uint16_t(PropertyId::Adjust10);
        for (uint16_t id = kFirst; id <= kLast; ++id) {
            if (!properties.isSet(id)) continue;
            const auto value = int32_t(properties.value(id));
            // Bit 0 belongs to the first adjust property. With bit 2 set, a third value of 98304
            // becomes 98304 / 65536 = 1; the division drops the fraction toward zero, so -98304
            // gives -1. With the bit clear, 98304 is kept.
            shape.SetAdjustValue(id, (fixedPoint >> (id - kFirst)) & 1 ? value / 65536 : value);
        }
    }

    static void Place(const ShapeRecord& record, SlideShape& shape) {
        // The client anchor wins when a record has both. With neither, the shape keeps the
        // position and size it already has, and the centre below comes from those.
        const std::optional<AnchorBox>& box = record.clientAnchor ? record.clientAnchor : record.childAnchor;
        if (box) {
            shape.left = box->left, shape.top = box->top;
            shape.width = box->width, shape.height = box->height;
        }
        shape.rotation = FixedToDegrees(record.rotation);
        // The sum is made in 64 bits because left plus half the width can pass the 32-bit range,
        // and is then clamped. With left 100 and width 51 the centre is 100 + 25 = 125.
        shape.rotationCenterX = ClampToInt32(int64_t{shape.left} + shape.width / 2);
        shape.rotationCenterY = ClampToInt32(int64_t{shape.top} + shape.height / 2);
    }

    SlideModel& model_;
    ShapeTextContext& text_;
    ShapePropertyContext& properties_;
    std::span<ConnectorBinding> connectors_;
    Vector<QbGroup*> groups_ = {};
    SlideShape* last_ = nullptr;
};

class BinaryDeck final : public PptDeck {
  public:
    // `deck` must not be null. pictures_ is bound to the member because the parameter has been
    // moved from by then, which relies on deck_ being declared before pictures_.
    explicit BinaryDeck(std::unique_ptr<PptPresentation> deck) : deck_(std::move(deck)), pictures_(*deck_) {}

    int32_t slideCount() const override { return int32_t(deck_->slideCount()); }
    int32_t slideWidth() const override { return MulDivRound(deck_->documentAtom().slideWidth, 1440, 575); }
    int32_t slideHeight() const override { return MulDivRound(deck_->documentAtom().slideHeight, 1440, 575); }
    int32_t firstSlideNumber() const override { return deck_->firstSlideNumber(); }
    WString documentText() const override {
        const auto text = deck_->documentText();
        return WString::FromUnits(text.data(), text.size());
    }

    // False means only that there is no master at `index`; one that was not read gives true and
    // leaves the model untouched. Numbers start at 1, so index 0 is parsed with number 1.
    bool parseMaster(size_t index, SlideModel& model) override {
        if (index >= deck_->masters().size()) return false;
        if (deck_->masters()[index].read) parseEntry(index, SlideListKind::Masters, model, index + 1);
        return true;
    }

    bool parseSlide(int32_t slide, SlideModel& model) override {
        // A number outside 1 to 65535 goes to the nearer end: 0 asks for slide 1, and 70000 for
        // slide 65535.
        uint16_t requested = uint16_t(std::clamp(slide, 1, int32_t(UINT16_MAX)));
        if (!deck_->readSlideLists(requested) || !deck_->readSlides(requested)) return false;
        const SlideEntry* entry = deck_->requestedSlide();
        if (!entry || !entry->read) return false;
        parseEntry(0, SlideListKind::Slides, model, requested);
        return true;
    }

    WString slideNotes(int32_t slide) override {
        // The sign is tested before the cast, which would turn -1 into slide 4294967295.
        return slide > 0 ? ReadSlideNotes(*deck_, uint32_t(slide)) : WString{};
    }

    bool fileIsOpen() const override { return deck_->fileIsOpen(); }
    bool reopenFile(const char*) override { return deck_->reopenFile(); }
    void closeFile() override { deck_->closeFile(); }

  private:
    const MasterTextStyles& stylesFor(const SlideEntry& entry);
    HeaderFooterState headersFootersFor(const SlideEntry& entry) const;
    MasterRepeats* repeatsOf(uint32_t masterId);
    void parseEntry(size_t index, SlideListKind list, SlideModel& model, uint32_t number);
    void parseRepeats(const SlideEntry& entry, const HeaderFooterState& state, ShapeTextContext& text,
                      ShapePropertyContext& properties, SlideModel& model);
    SlideShape* parseTopLevelGroup(const PptRecordHeader& container, ShapeTextContext& text,
                                   ShapePropertyContext& properties, SlideModel& model,
                                   std::span<ConnectorBinding> connectors = {});

    std::unique_ptr<PptPresentation> deck_;
    PptSlidePictures pictures_;
    // Keyed by the address of the records, so the presentation has to keep them in place while the
    // deck lives.
    struct CachedStyles {
        const MasterStyleRecords* records;
        std::unique_ptr<MasterTextStyles> styles;
    };
    Vector<CachedStyles> styles_ = {};
    std::unique_ptr<MasterTextStyles> defaultStyles_;
    Vector<MasterRepeats> repeats_ = {};
    // For a model that brings no run-format table.
    SlideRunFormatTable ownFormats_;
};

// Reads the styles once for each set of master records. The returned reference survives growth of
// styles_, because the vector moves the owning pointers and not the styles. Entries without master
// records share one default set.
const MasterTextStyles& BinaryDeck::stylesFor(const SlideEntry& entry) {
    const MasterStyleRecords* records = MasterStylesFor(*deck_, entry);
    if (!records) {
        if (!defaultStyles_) defaultStyles_ = std::make_unique<MasterTextStyles>();
        return *defaultStyles_;
    }
    for (const CachedStyles& cached : styles_)
        if (cached.records == records) return *cached.styles;
    auto styles = std::make_unique<MasterTextStyles>();
    ReadMasterTextStyles(deck_->stream(), *records, *styles);
    styles_.push_back({records, std::move(styles)});
    return *styles_.back().styles;
}

// A slide's own record replaces the document's defaults whole; the two aren't merged field by
// field. With neither, the result is a default state.
HeaderFooterState BinaryDeck::headersFootersFor(const SlideEntry& entry) const {
    const auto stream = deck_->stream();
    if (entry.container)
        if (auto own = FindPptChild(stream, *entry.container, RecordType::HeadersFooters))
            return {ReadHeadersFooters(stream, *own)};
    for (const PptRecordHeader& child : deck_->documentChildren().entries())
        if (child.is(RecordType::HeadersFooters) && child.instance == kSlideHeadersFootersInstance)
            return {ReadHeadersFooters(stream, child)};
    return {};
}

// The pointer leads into repeats_, so it holds only until another master is added.
MasterRepeats* BinaryDeck::repeatsOf(uint32_t masterId) {
    for (MasterRepeats& repeats : repeats_)
        if (repeats.slideId == masterId) return &repeats;
    return nullptr;
}

// Builds one container's shapes under a temporary top group that ends with the call, while the
// shapes and inner groups come from the model. Without `connectors`, no connector rule is bound.
SlideShape* BinaryDeck::parseTopLevelGroup(const PptRecordHeader& container, ShapeTextContext& text,
                                           ShapePropertyContext& properties, SlideModel& model,
                                           std::span<ConnectorBinding> connectors) {
    QbGroup top(true);
    SlideShapeBuilder builder(model, text, properties, top, connectors);
    ParseShapeContainer(*deck_, container, 1, builder);
    // Has to follow the walk, which is what gives the group its members.
    FinishGroup(top);
    return builder.lastShape();
}

// Does nothing when this deck hasn't parsed the slide's master. Number shapes are built whatever
// the header/footer state says, and on title slides too; only the placeholders depend on the state
// and on omitTitlePlace.
void BinaryDeck::parseRepeats(const SlideEntry& entry, const HeaderFooterState& state, ShapeTextContext& text,
                              ShapePropertyContext& properties, SlideModel& model) {
    MasterRepeats* repeats = repeatsOf(entry.slide.masterId);
    if (!repeats) return;
    for (const PptRecordHeader& shape : repeats->numberShapes)
        parseTopLevelGroup(shape, text, properties, model);
    const bool titleSlide = entry.slide.layoutGeometry == kTitleSlideLayout;
    if (titleSlide && deck_->documentAtom().omitTitlePlace) return;
    for (size_t field = 0; field < kHeaderFooterFields; ++field)
        if (auto placeholder = HeaderFooterPlaceholderOffset(*repeats, field, state))
            parseTopLevelGroup(*placeholder, text, properties, model);
}

void BinaryDeck::parseEntry(size_t index, SlideListKind list, SlideModel& model, uint32_t number) {
    // selectedEntry and selectedSlideId answer for the entry chosen here, so this comes first and
    // the selection has to hold through the whole parse.
    deck_->selectEntry(index, uint32_t(list));
    const SlideEntry& entry = *deck_->selectedEntry();
    const bool master = list == SlideListKind::Masters;
    // The deck owns this table and shares it among the models that bring none, so such a model
    // must not use it after the deck is gone.
    if (!model.runFormats) model.runFormats = &ownFormats_;
    deck_->prepareSlideModel(index, uint32_t(list), model);
    if (master) model.pageKind = 7;  // a master's page stands for all it holds
    // An entry that has a master but doesn't follow its objects refers to the master's background
    // page instead. The flag is or-ed in, so this has to come after pageKind is assigned above.
    if (deck_->entryHasMaster(index, uint32_t(list)) && model.masterId >= 0 &&
        !entry.follows(SlideFollows::MasterObjects)) {
        model.masterId = BackgroundPageId(model.masterId);
        model.pageKind |= kFollowsMasterPageFlag;
    }
    model.hideMasterShapes = !master && !entry.followsEverything();
    // `text` keeps the address of this state, so it has to live until the last shape is parsed.
    const HeaderFooterState state = headersFootersFor(entry);
    ShapeTextContext text{.deck = *deck_,
                          .entry = entry,
                          .styles = stylesFor(entry),
                          .scheme = ColorSchemeFor(*deck_, index, list),
                          .runFormats = *model.runFormats,
                          .slideNumber = number,
                          .masterMode = master,
                          .headersFooters = &state};
    ShapePropertyContext properties{.deck = *deck_, .scheme = text.scheme, .pictures = &pictures_};

    const SlideDrawing drawing = ReadSlideDrawing(*deck_, entry);
    if (drawing.background) ReadBackgroundShape(properties, *drawing.background, model);
    if (!master && entry.followsEverything()) parseRepeats(entry, state, text, properties, model);
    MasterRepeats repeats{.slideId = deck_->selectedSlideId()};
    // One set of bindings serves all the containers, so a rule can join shapes that lie in
    // different ones.
    Vector<ConnectorBinding> connectors = UnboundConnectorRules(entry.connectorRules);
    for (const PptRecordHeader& container : drawing.shapes) {
        YieldPoint();
        SlideShape* shape = parseTopLevelGroup(container, text, properties, model, connectors);
        // Only a shape that stands alone at the top level of a master can be repeated; shapes
        // within groups are passed over.
        if (!master || !container.is(RecordType::SpContainer)) continue;
        ShapePropertyTable table;
        // The walk hands back only the built shape, so the record is read again for its
        // placeholder field.
        const ShapeRecord record = ReadShapeRecord(*deck_, container, table);
        if (auto field = ReadPlaceholderFields(deck_->stream(), record)) {
            auto& slot = repeats.placeholders[static_cast<size_t>(*field)];
            // The first placeholder found for a field stays.
            if (!slot) slot = container;
        } else if (shape && shape->masterPlaceholder == MasterPlaceholder::SlideNumber) {
            repeats.numberShapes.push_back(container);
        }
    }
    // Kept once for each master id, so parsing a master again adds no duplicate.
    if (master && !repeatsOf(repeats.slideId)) repeats_.push_back(std::move(repeats));
}

}  // namespace

std::unique_ptr<PptDeck> MakeBinaryDeck(std::unique_ptr<PptPresentation> presentation) {
    return std::make_unique<BinaryDeck>(std::move(presentation));
}

// `result` is set on failure as well as on success. An Ok code without a presentation also gives
// null, so callers have to test the pointer.
std::unique_ptr<PptDeck> OpenBinaryDeck(const char* path, int32_t page, int32_t& result) {
    std::unique_ptr<PptPresentation> presentation;
    uint16_t requested = uint16_t(std::clamp(page, 1, int32_t(UINT16_MAX)));
    const PptResult code = PptOpenPresentation(presentation, path, requested);
    result = static_cast<int32_t>(code);
    if (code != PptResult::Ok || !presentation) return nullptr;
    return MakeBinaryDeck(std::move(presentation));
}

}  // namespace kx
