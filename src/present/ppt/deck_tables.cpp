// The deck-wide tables of a binary deck: fonts, the drawing group, the picture store, hyperlinks,
// programmable tags and the drawing map.
#include <algorithm>

#include "base/yield.h"
#include "present/ppt/presentation.h"

namespace kx {

namespace {

constexpr uint32_t kFontNameUnits = 32;
constexpr uint32_t kTagPrefixUnits = 6;
// With the six-unit prefix taken off, this leaves room for at most 32 digits.
constexpr uint32_t kMaxTagNameUnits = 38;
constexpr uint32_t kMaxDocumentTextBytes = 2048;
constexpr uint16_t kHyperlinkTargetInstance = 1;
constexpr uint32_t kDocumentTextTag = 10;
constexpr uint32_t kTextExtensionsTag = 9;
constexpr RecordType kDocumentTextMarker = RecordType{1037};

// The reader is a copy, so the caller's position doesn't move. An odd last byte is dropped: five
// bytes give two units.
Vector<char16_t> ReadUnits(ByteReader in, size_t maxUnits, bool stopAtZero) {
    Vector<char16_t> text;
    for (size_t i = 0; i < maxUnits && in.remaining() >= 2; ++i) {
        const char16_t unit = in.u16();
        if (stopAtZero && unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

// The name field is taken as a whole 64 bytes even when the name ends early, so a five-letter name
// still leaves the character set to be read from byte 64.
FontEntry ReadFontEntityAtom(ByteReader body) {
    FontEntry font{.face = ReadUnits(body.sub(kFontNameUnits * 2), kFontNameUnits, true)};
    font.charset = body.u8();
    font.flags = body.u8();
    font.fontType = body.u8();
    font.pitchAndFamily = body.u8();
    return font;
}

}  // namespace

// False when the environment or the font collection is missing or no font is held at the end.
// Fonts are added in the order of their atoms, after those already in fonts_.
bool PptPresentation::readFonts() {
    const PptRecordHeader* environment = documentChildren_.find(RecordType::Environment);
    if (!environment) return false;
    auto collection = FindPptChild(document_, *environment, RecordType::FontCollection);
    if (!collection) return false;
    ForEachPptChild(document_, *collection, [&](const PptRecordHeader& child) {
        YieldPoint();
        if (!child.is(RecordType::FontEntityAtom)) return true;
        fonts_.push_back(ReadFontEntityAtom(PptRecordBody(document_, child)));
        return true;
    });
    return !fonts_.empty();
}

std::optional<PptRecordHeader> PptPresentation::drawingGroupContainer() const {
    auto group = FindPptChild(document_, documentHeader_, RecordType::DrawingGroup);
    if (!group) return std::nullopt;
    return FindPptChild(document_, *group, RecordType::DggContainer);
}

// Without a drawing group container everything stays as it was. With one, the old default
// properties are dropped even if no new ones are found.
void PptPresentation::readDrawingGroup() {
    auto dgg = drawingGroupContainer();
    if (!dgg) return;
    defaultProperties_.reset();
    if (auto fopt = FindPptChild(document_, *dgg, RecordType::Fopt)) {
        defaultProperties_ = std::make_unique<ShapePropertyTable>();
        defaultProperties_->readFopt(document_, *fopt);
    }
    auto fdgg = FindPptChild(document_, *dgg, RecordType::Fdgg);
    if (!fdgg) return;
    auto read = ReadOfficeArtFdgg(stream().subspan(fdgg->bodyStart(), fdgg->length));
    // An unreadable record counts as a default one, so the fields below are overwritten; a missing
    // record leaves them alone.
    if (!read) read.emplace();
    maxShapeId_ = read->spidMax;
    savedDrawingCount_ = read->cdgSaved;
    clusters_ = std::move(read->clusters);
}

// Adds one entry for each FBSE record, in order, so an entry's place in blips_ is its record's
// place among them. The old entries go only once a new store has been found.
void PptPresentation::readBlipStore() {
    auto dgg = drawingGroupContainer();
    if (!dgg) return;
    auto store = FindPptChild(document_, *dgg, RecordType::BStoreContainer);
    if (!store) return;
    blips_.clear();
    ForEachPptChild(document_, *store, [&](const PptRecordHeader& child) {
        if (!child.is(RecordType::Fbse)) return true;
        // A record too short for its FBSE keeps its place in the store, without a picture.
        BlipStoreEntry entry{.blipType = child.instance};
        const auto body = stream().subspan(child.bodyStart(), child.length);
        if (const auto fbse = ReadFbse(body)) {
            entry.size = fbse->size;
            entry.offset = fbse->foDelay;
            entry.place = BlipStoreEntry::Place::Pictures;
            // A picture kept inside its store record follows the fixed part and the name.
            if (fbse->embeddedBlip.size() >= kRecordHeaderSize) {
                // The embedded picture is the tail of the body, so its offset is counted back from
                // the end. With a body of 136 bytes starting at 1000 and a picture of 100, the
                // offset is 1000 + (136 - 100) = 1036, from the start of the document stream and
                // not of the pictures.
                entry.place = BlipStoreEntry::Place::Document;
                entry.offset =
                    static_cast<uint32_t>(child.bodyStart() + (body.size() - fbse->embeddedBlip.size()));
                entry.size = static_cast<uint32_t>(fbse->embeddedBlip.size());
            }
        }
        blips_.push_back(entry);
        return true;
    });
}

// Pairs each hyperlink's id with the target string that follows it. The walk is flat: skipping the
// seek at the bottom of the loop is what leads into a container, while other records are stepped
// over whole.
void PptPresentation::readHyperlinks() {
    auto list = FindPptChild(document_, documentHeader_, RecordType::ExternalObjectList);
    if (!list) return;
    // Walks every record inside the list, descending into containers; positions only move forward.
    ByteReader in(stream().first(list->end()));
    in.seek(list->bodyStart());
    // The id of the hyperlink whose target string comes next (a plain pair: GCC's -O2 flow
    // analysis misreads an optional moved into the entry).
    uint32_t armedId = 0;
    bool armed = false;
    while (in.remaining() >= kRecordHeaderSize) {
        YieldPoint();
        auto header = ReadPptRecordHeader(in);
        if (!header) return;
        if (header->is(RecordType::ExternalHyperlink)) {
            ByteReader atom = PptRecordBody(document_, *header);
            // The id lies in the container's first child, so that child's header is skipped. A
            // body too short for it leaves the hyperlink unarmed, and its target is ignored.
            atom.skip(kRecordHeaderSize);
            armedId = atom.u32();
            armed = !atom.failed();
            continue;  // into the container
        }
        if (header->isContainer()) continue;
        if (header->is(RecordType::CString) && header->instance == kHyperlinkTargetInstance && armed) {
            hyperlinks_.push_back(
                {.id = armedId, .target = ReadUnits(PptRecordBody(document_, *header), SIZE_MAX, false)});
            // One target for each id; another such string before the next hyperlink is ignored.
            armed = false;
        }
        in.seek(header->end());
    }
}

// Finds the data of the tag whose name is the prefix followed by `number` in decimal, so 10
// matches "___PPT10". The number is compared by value, so leading zeros don't matter. A tag that
// fails a test is passed over and the search goes on.
std::optional<PptRecordHeader> PptPresentation::findPptTag(const PptRecordHeader& container,
                                                           uint32_t number) const {
    auto tags = FindPptChild(document_, container, RecordType::ProgTags);
    if (!tags) return std::nullopt;
    std::optional<PptRecordHeader> found;
    ForEachPptChild(document_, *tags, [&](const PptRecordHeader& tag) {
        if (!tag.is(RecordType::ProgBinaryTag)) return true;
        ByteReader in(stream().first(tag.end()));
        in.seek(tag.bodyStart());
        auto name = ReadPptRecordHeader(in);
        if (!name || !name->is(RecordType::CString)) return true;
        const uint32_t units = name->length / 2;
        // A name of just the prefix has no number; without this test it would pass for number 0.
        if (units <= kTagPrefixUnits || units > kMaxTagNameUnits) return true;
        ByteReader text = PptRecordBody(document_, *name);
        static constexpr char16_t kPrefix[] = u"___PPT";
        for (uint32_t i = 0; i < kTagPrefixUnits; ++i)
            if (text.u16() != kPrefix[i]) return true;
        uint64_t value = 0;
        for (uint32_t i = kTagPrefixUnits; i < units; ++i) {
            const char16_t digit = text.u16();
            if (digit < u'0' || digit > u'9') return true;
            value = value * 10 + (digit - u'0');
            // Testing after each digit keeps the sum within 64 bits: at most 4294967295 * 10 + 9
            // is ever formed.
            if (value > UINT32_MAX) return true;
        }
        if (value != number) return true;
        // The blob has to be the record directly after the name.
        in.seek(name->end());
        auto blob = ReadPptRecordHeader(in);
        if (!blob || !blob->is(RecordType::BinaryTagDataBlob)) return true;
        found = blob;
        return false;
    });
    return found;
}

// Takes the string that directly follows a marker record. Any other record in between clears the
// flag, and the first such string ends the walk.
void PptPresentation::readDocumentText() {
    const PptRecordHeader* list = documentChildren_.find(RecordType::List);
    if (!list) return;
    auto blob = findPptTag(*list, kDocumentTextTag);
    if (!blob) return;
    bool afterMarker = false;
    ForEachPptChild(document_, *blob, [&](const PptRecordHeader& child) {
        if (afterMarker && child.is(RecordType::CString)) {
            ByteReader text = PptRecordBody(document_, child);
            // The length is capped at 2048 bytes, or 1024 units, and made even, so 7 bytes are
            // read as 6. The text also ends at its first zero unit.
            documentText_ =
                ReadUnits(text.sub(std::min(child.length, kMaxDocumentTextBytes) & ~1u), SIZE_MAX, true);
            return false;
        }
        afterMarker = child.is(kDocumentTextMarker);
        return true;
    });
}

// Only the record headers are kept, in document order; their contents are not read here.
void PptPresentation::readOutlineTextProps9() {
    const PptRecordHeader* list = documentChildren_.find(RecordType::List);
    if (!list) return;
    auto blob = findPptTag(*list, kTextExtensionsTag);
    if (!blob) return;
    ForEachPptChild(document_, *blob, [&](const PptRecordHeader& child) {
        if (child.is(RecordType::OutlineTextProps9)) outlineTextProps9_.push_back(child);
        return true;
    });
}

// The binary search needs drawings_ sorted by id, which addDrawingToMap keeps up.
std::optional<PptRecordHeader> PptPresentation::drawingContainer(uint32_t drawingId) const {
    auto it = std::lower_bound(drawings_.begin(), drawings_.end(), drawingId,
                               [](const Drawing& d, uint32_t id) { return d.id < id; });
    if (it == drawings_.end() || it->id != drawingId) return std::nullopt;
    return it->container;
}

// The drawing's id is the instance of its FDG record; a container without one is not added.
void PptPresentation::addDrawingToMap(const PptRecordHeader& dgContainer) {
    auto fdg = FindPptChild(document_, dgContainer, RecordType::Fdg);
    if (!fdg) return;
    auto it = std::lower_bound(drawings_.begin(), drawings_.end(), uint32_t{fdg->instance},
                               [](const Drawing& d, uint32_t id) { return d.id < id; });
    if (it != drawings_.end() && it->id == fdg->instance) return;  // the first one stays
    // Inserting at the lower bound keeps the ids sorted and unique: with 2 and 5 held, 3 goes in
    // before 5.
    drawings_.insert(it, {.id = fdg->instance, .container = dgContainer});
}

}  // namespace kx
