// The slide lists of a binary deck and the slide-level records of their entries.
#include <array>
#include <optional>

#include "base/yield.h"
#include "base/zem_try.h"
#include "present/model/slide_model.h"
#include "present/ppt/presentation.h"
#include "present/ppt/read_step.h"

namespace kx {

namespace {

// SlideListWithText instances: which list a record is.
enum class SlideListInstance : uint16_t { Slides = 0, Masters = 1, Notes = 2 };

constexpr uint16_t kMaxTextTypeInstance = 8;
constexpr uint32_t kMasterStylesTag = 9;

SlidePersistAtom ReadSlidePersistAtom(std::span<const uint8_t> stream, const PptRecordHeader& atom) {
    ByteReader in = PptRecordBody(stream, atom);
    return {.persistId = in.u32(), .flags = in.u32(), .textCount = in.u32(), .slideId = in.u32()};
}

SlideAtom ReadSlideAtom(std::span<const uint8_t> stream, const PptRecordHeader& atom) {
    ByteReader in = PptRecordBody(stream, atom);
    SlideAtom slide{.layoutGeometry = in.i32()};
    for (uint8_t& type : slide.placeholderTypes)
        type = in.u8();
    slide.masterId = in.u32();
    slide.notesId = in.u32();
    slide.flags = in.u16();
    return slide;
}

NotesAtom ReadNotesAtom(std::span<const uint8_t> stream, const PptRecordHeader& atom) {
    ByteReader in = PptRecordBody(stream, atom);
    return {.slideId = in.u32(), .flags = in.u16()};
}

std::array<RgbColor, 8> ReadColorSchemeAtom(std::span<const uint8_t> stream, const PptRecordHeader& atom) {
    ByteReader in = PptRecordBody(stream, atom);
    std::array<RgbColor, 8> scheme{};
    for (RgbColor& color : scheme) {
        color = {.red = in.u8(), .green = in.u8(), .blue = in.u8()};
        in.u8();
    }
    return scheme;
}

// A master lists its other schemes (instance 6) before its own (instance 1), which is the one
// it shows.
std::optional<PptRecordHeader> FindSlideScheme(std::span<const uint8_t> stream,
                                               const PptRecordHeader& container) {
    constexpr uint16_t kSlideSchemeInstance = 1;
    std::optional<PptRecordHeader> first, own;
    ForEachPptChild(stream, container, [&](const PptRecordHeader& child) {
        if (!child.is(RecordType::ColorSchemeAtom)) return true;
        if (!first) first = child;
        if (child.instance == kSlideSchemeInstance) own = child;
        return !own;
    });
    return own ? own : first;
}

// An FConnectorRule; nothing when its record is too short to hold the six values.
std::optional<ConnectorRule> ReadConnectorRule(std::span<const uint8_t> stream,
                                               const PptRecordHeader& record) {
    ByteReader in = PptRecordBody(stream, record);
    std::array<int32_t, 6> values{};
    for (int32_t& value : values)
        if (!ReadS32Status(in, value)) return std::nullopt;
    return ConnectorRule{.ruleId = uint32_t(values[0]),
                         .firstShapeId = uint32_t(values[1]),
                         .secondShapeId = uint32_t(values[2]),
                         .connectorShapeId = uint32_t(values[3]),
                         .firstSite = uint32_t(values[4]),
                         .secondSite = uint32_t(values[5])};
}

Vector<ConnectorRule> ReadSolverContainer(std::span<const uint8_t> stream, const PptRecordHeader& solver) {
    Vector<ConnectorRule> rules;
    ForEachPptChild(stream, solver, [&](const PptRecordHeader& child) {
        if (!child.is(RecordType::ConnectorRule)) return true;
        if (auto rule = ReadConnectorRule(stream, child)) rules.push_back(*rule);
        return true;
    });
    return rules;
}

// The first SlidePersistAtom for which `match` holds in the deck's list of that kind: the first
// list of the kind that holds any, as the slide lists are read.
template <class Match>
std::optional<SlidePersistAtom> FindListedPage(std::span<const uint8_t> stream, const RecordIndex& document,
                                               SlideListInstance kind, Match&& match) {
    for (const PptRecordHeader& list : document.entries()) {
        if (!list.is(RecordType::SlideListWithText) || SlideListInstance{list.instance} != kind) continue;
        std::optional<SlidePersistAtom> found;
        bool listed = false;
        ForEachPptChild(stream, list, [&](const PptRecordHeader& atom) {
            if (!atom.is(RecordType::SlidePersistAtom)) return true;
            listed = true;
            const SlidePersistAtom persist = ReadSlidePersistAtom(stream, atom);
            if (match(persist)) found = persist;
            return !found;
        });
        if (listed) return found;
    }
    return std::nullopt;
}

}  // namespace

Vector<ConnectorBinding> UnboundConnectorRules(const Vector<ConnectorRule>& rules) {
    Vector<ConnectorBinding> bindings;
    bindings.reserve(rules.size());
    for (const ConnectorRule& rule : rules)
        bindings.push_back({.rule = rule});
    return bindings;
}

void BindConnectorShape(std::span<ConnectorBinding> bindings, uint32_t shapeId, SlideShape* shape) {
    for (ConnectorBinding& binding : bindings) {
        if (binding.rule.firstShapeId == shapeId) binding.firstShape = shape;
        if (binding.rule.secondShapeId == shapeId) binding.secondShape = shape;
        if (binding.rule.connectorShapeId == shapeId) binding.connector = shape;
    }
}

bool PptPresentation::readSlideLists(uint16_t& requestedSlide) {
    if (document_.empty()) return false;
    if (requestedSlide == 0) requestedSlide = 1;
    const bool takeMasters = masters_.empty() && !mastersRead_;
    slides_.clear();
    slideCount_ = 0;
    std::optional<PptRecordHeader> lastSlideAtom;

    // Lists are told apart by their instance: the notes pages' list is never taken for slides.
    for (const PptRecordHeader& list : documentChildren_.entries()) {
        if (!list.is(RecordType::SlideListWithText)) continue;
        PptReadStep();
        const auto kind = SlideListInstance{list.instance};
        if (kind == SlideListInstance::Masters && takeMasters) {
            ForEachPptChild(document_, list, [&](const PptRecordHeader& atom) {
                YieldPoint();
                if (atom.is(RecordType::SlidePersistAtom))
                    masters_.push_back(
                        {.list = SlideListKind::Masters, .persist = ReadSlidePersistAtom(document_, atom)});
                return true;
            });
        } else if (kind == SlideListInstance::Slides && slideCount_ == 0) {
            ForEachPptChild(document_, list, [&](const PptRecordHeader& atom) {
                YieldPoint();
                if (!atom.is(RecordType::SlidePersistAtom)) return true;
                ++slideCount_;
                lastSlideAtom = atom;
                if (slideCount_ == requestedSlide)
                    slides_.push_back(
                        {.list = SlideListKind::Slides, .persist = ReadSlidePersistAtom(document_, atom)});
                return true;
            });
        }
    }
    if (slides_.empty() && lastSlideAtom) {
        requestedSlide = static_cast<uint16_t>(slideCount_);
        slides_.push_back(
            {.list = SlideListKind::Slides, .persist = ReadSlidePersistAtom(document_, *lastSlideAtom)});
    }
    return true;
}

namespace {

constexpr uint32_t kMasterList = uint32_t(SlideListKind::Masters);
constexpr uint32_t kSlideList = uint32_t(SlideListKind::Slides);

// Pages name their master with the slide id less its top bit (every master's id has it set),
// since a negative id means a page without one.
int32_t MasterPageId(uint32_t slideId) {
    return slideId == 0 ? -1 : int32_t(slideId & 0x7FFFFFFF);
}

}  // namespace

const Vector<SlideEntry>* PptPresentation::slideList(uint32_t list) const {
    if (list == kMasterList) return &masters_;
    if (list == kSlideList) return &slides_;
    return nullptr;
}

const SlideEntry* PptPresentation::selectedEntry() const {
    const Vector<SlideEntry>* entries = slideList(selectedList_);
    return entries && selectedIndex_ < entries->size() ? &(*entries)[selectedIndex_] : nullptr;
}

uint32_t PptPresentation::entryMasterId(size_t index, uint32_t list) const {
    const Vector<SlideEntry>* entries = slideList(list);
    return entries && index < entries->size() ? (*entries)[index].slide.masterId : 0;
}

bool PptPresentation::entryHasMaster(size_t index, uint32_t list) const {
    return list != kMasterList && entryMasterId(index, list) != 0;
}

uint16_t PptPresentation::findEntryById(uint32_t list, uint32_t slideId) const {
    const Vector<SlideEntry>* entries = slideList(list);
    if (!entries) return 0;
    for (size_t i = 0; i < entries->size() && i <= UINT16_MAX; ++i)
        if ((*entries)[i].persist.slideId == slideId) return uint16_t(i);
    return 0;
}

uint16_t PptPresentation::masterIndexOf(size_t index, uint32_t list) const {
    constexpr uint32_t kNoList = 2;
    if (list == kNoList) return 2;
    const uint32_t masterId = entryMasterId(index, list);
    return masterId ? findEntryById(kMasterList, masterId) : 0;
}

void PptPresentation::prepareSlideModel(size_t index, uint32_t list, SlideModel& model) const {
    const Vector<SlideEntry>* entries = slideList(list);
    if (!entries || index >= entries->size()) return;
    const SlideEntry& entry = (*entries)[index];
    model.masterId = MasterPageId(list == kMasterList ? entry.persist.slideId : entry.slide.masterId);
    model.pageKind = entry.slide.flags;
}

uint32_t PptPresentation::selectedSlideId() const {
    const SlideEntry* entry = selectedEntry();
    return entry ? entry->persist.slideId : 0;
}

bool PptPresentation::seekSelectedEntry(ByteReader& in, PptRecordHeader* header) const {
    const SlideEntry* entry = selectedEntry();
    if (!entry || entry->persist.persistId == 0) return false;
    const auto offset = persist_.lookup(entry->persist.persistId);
    if (!offset || *offset >= document_.size()) return false;
    in.seek(*offset);
    if (!header) return true;
    const auto read = ReadPptRecordHeader(in);
    if (!read) return false;
    *header = *read;
    return true;
}

std::optional<PptRecordHeader> PptPresentation::persistContainer(uint32_t persistId, RecordType type) const {
    const auto offset = persist_.lookup(persistId);
    if (persistId == 0 || !offset || *offset >= document_.size()) return std::nullopt;
    ByteReader in(document_);
    in.seek(*offset);
    const auto header = ReadPptRecordHeader(in);
    if (!header || !header->isContainer() || !header->is(type)) return std::nullopt;
    return header;
}

std::optional<SlideEntry> PptPresentation::notesPageOf(uint32_t slide) const {
    uint32_t seen = 0;
    const auto slidePersist = FindListedPage(document_, documentChildren_, SlideListInstance::Slides,
                                             [&](const SlidePersistAtom&) { return ++seen == slide; });
    if (!slidePersist) return std::nullopt;
    const auto slideContainer = persistContainer(slidePersist->persistId, RecordType::Slide);
    if (!slideContainer) return std::nullopt;
    const auto slideAtom = FindPptChild(document_, *slideContainer, RecordType::SlideAtom);
    if (!slideAtom) return std::nullopt;
    const uint32_t notesId = ReadSlideAtom(document_, *slideAtom).notesId;
    if (notesId == 0) return std::nullopt;

    const auto notesPersist =
        FindListedPage(document_, documentChildren_, SlideListInstance::Notes,
                       [&](const SlidePersistAtom& persist) { return persist.slideId == notesId; });
    if (!notesPersist) return std::nullopt;
    const auto notesContainer = persistContainer(notesPersist->persistId, RecordType::Notes);
    if (!notesContainer) return std::nullopt;
    const auto notesAtom = FindPptChild(document_, *notesContainer, RecordType::NotesAtom);
    if (!notesAtom) return std::nullopt;
    SlideEntry notes{.persist = *notesPersist,
                     .container = notesContainer,
                     .notes = ReadNotesAtom(document_, *notesAtom),
                     .read = true};
    if (notes.notes.slideId != slidePersist->slideId) return std::nullopt;
    return notes;
}

bool PptPresentation::readEntry(SlideEntry& entry) {
    entry = SlideEntry{.list = entry.list, .persist = entry.persist};
    ByteReader in(document_);
    PptRecordHeader container;
    if (!seekSelectedEntry(in, &container) || !container.isContainer()) return false;
    entry.container = container;

    if (auto atom = FindPptChild(document_, container, RecordType::SlideAtom))
        entry.slide = ReadSlideAtom(document_, *atom);
    else if (auto notes = FindPptChild(document_, container, RecordType::NotesAtom))
        entry.notes = ReadNotesAtom(document_, *notes);

    if (auto drawing = FindPptChild(document_, container, RecordType::Drawing)) {
        if (auto dg = FindPptChild(document_, *drawing, RecordType::DgContainer)) {
            if (auto fdg = FindPptChild(document_, *dg, RecordType::Fdg)) entry.drawingId = fdg->instance;
            if (auto solver = FindPptChild(document_, *dg, RecordType::SolverContainer))
                entry.connectorRules = ReadSolverContainer(document_, *solver);
            addDrawingToMap(*dg);
        }
    }
    if (entry.list == SlideListKind::Masters && entry.slide.masterId == 0) takeMasterStyles(entry);
    if (auto scheme = FindSlideScheme(document_, container))
        entry.colorScheme = ReadColorSchemeAtom(document_, *scheme);
    entry.read = true;
    return true;
}

void PptPresentation::takeMasterStyles(SlideEntry& entry) {
    MasterStyleRecords styles;
    if (const PptRecordHeader* environment = documentChildren_.find(RecordType::Environment))
        styles.environmentAtom = FindPptChild(document_, *environment, RecordType::TextMasterStyleAtom);
    ForEachPptChild(document_, *entry.container, [&](const PptRecordHeader& child) {
        if (child.is(RecordType::TextMasterStyleAtom) && child.instance <= kMaxTextTypeInstance &&
            !styles.atoms[child.instance])
            styles.atoms[child.instance] = child;
        return true;
    });
    if (auto blob = findPptTag(*entry.container, kMasterStylesTag)) {
        ForEachPptChild(document_, *blob, [&](const PptRecordHeader& child) {
            if (child.is(RecordType::TextMasterStyle9Atom) && child.instance <= kMaxTextTypeInstance)
                styles.extensionAtoms[child.instance] = child;
            return true;
        });
    }
    entry.styles = styles;
}

bool PptPresentation::readSlides(uint16_t requestedSlide) {
    (void)requestedSlide;
    bool result = false;
    auto readList = [&](std::span<SlideEntry> entries, SlideListKind list) {
        for (size_t i = 0; i < entries.size(); ++i) {
            PptReadStep();
            selectEntry(i, uint32_t(list));
            result = readEntry(entries[i]);
        }
    };
    if (!mastersRead_) {
        readList(masters_, SlideListKind::Masters);
        mastersRead_ = true;
    }
    readList(slides_, SlideListKind::Slides);
    return result;
}

uint16_t MasterStyleLevelCount(std::span<const uint8_t> stream, const PptRecordHeader& atom) {
    ByteReader in = PptRecordBody(stream, atom);
    const uint16_t stated = in.u16();
    return stated < kMasterLevelSlots ? stated : kMasterLevelSlots;
}

}  // namespace kx
