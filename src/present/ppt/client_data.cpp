/*
 * Gives a shape the hyperlink or media file that its client data refers to. ReadClientData walks
 * the shape's own record first and turns to the master shape's only when that gave nothing. Both
 * kinds of reference are just ids: a hyperlink's is looked up in the deck's hyperlink table, which
 * must have been read by then, and a media object's in the document's external object list. A
 * reference that can't be resolved leaves the shape as it was.
 */
#include "present/ppt/client_data.h"

#include "ooxml/drawingml/shape_tree.h"
#include "present/ppt/presentation.h"
#include "present/ppt/record.h"

namespace kx {
namespace {

// MS-PPT's external objects that name a media file.
constexpr RecordType kExternalMediaAtom = RecordType{4100};
constexpr RecordType kExternalVideo = RecordType{4101};
constexpr RecordType kExternalAviMovie = RecordType{4102};
constexpr RecordType kExternalMciMovie = RecordType{4103};
constexpr RecordType kExternalMidiAudio = RecordType{4109};

constexpr uint8_t kJumpAction = 4;
constexpr uint8_t kLinkToUrl = 8;

// The id is the first four bytes of the body; a shorter body gives nothing.
std::optional<uint32_t> MediaAtomId(std::span<const uint8_t> stream, const PptRecordHeader& atom) {
    ByteReader in = PptRecordBody(stream, atom);
    const uint32_t id = in.u32();
    if (in.failed()) return std::nullopt;
    return id;
}

// The object id of a media atom that is `container`'s first child; nothing otherwise.
std::optional<uint32_t> FirstMediaAtomId(std::span<const uint8_t> stream, const PptRecordHeader& container) {
    std::optional<uint32_t> id;
    ForEachPptChild(stream, container, [&](const PptRecordHeader& child) {
        if (child.is(kExternalMediaAtom)) id = MediaAtomId(stream, child);
        // Returning false ends the walk at the first child, so a media atom further on is not
        // considered.
        return false;
    });
    return id;
}

// The first non-empty string of the container's string records.
WString FirstName(std::span<const uint8_t> stream, const PptRecordHeader& container) {
    WString name;
    ForEachPptChild(stream, container, [&](const PptRecordHeader& child) {
        if (!child.is(RecordType::CString)) return true;
        // The reader covers the stream up to the container's end, so that the child's position can
        // be used as it is and a string can't be read past its container.
        ByteReader in(stream.first(container.end()));
        in.seek(child.position);
        // An unreadable or empty string keeps the walk going to the next one.
        return !ReadTextAtomString(in, name) || name.IsEmpty();
    });
    return name;
}

struct InteractiveInfoAtom {
    uint32_t hyperlinkId = 0;
    uint8_t action = 0;
    uint8_t hyperlinkType = 0;
};

// The body needs at least 4 + 4 + 1 + 3 + 1 = 13 bytes; with 12, the last read fails and nothing
// is returned.
std::optional<InteractiveInfoAtom> ReadInteractiveInfoAtom(ByteReader in) {
    in.u32();  // the sound
    // Braced initialisers run from left to right, so the id is read before the action, as the
    // record has them.
    InteractiveInfoAtom atom{.hyperlinkId = in.u32(), .action = in.u8()};
    in.skip(3);  // the OLE verb, the jump and the flags
    atom.hyperlinkType = in.u8();
    if (in.failed()) return std::nullopt;
    return atom;
}

// The hyperlink that the client data's interactive info jumps to, set on the shape.
bool ReadInteractiveInfo(const PptPresentation& deck, const PptRecordHeader& info, SlideShape& shape) {
    const auto stream = deck.stream();
    auto record = FindPptChild(stream, info, RecordType::InteractiveInfoAtom);
    if (!record) return false;
    const auto atom = ReadInteractiveInfoAtom(PptRecordBody(stream, *record));
    if (!atom || atom->action != kJumpAction || atom->hyperlinkType != kLinkToUrl) return false;
    // An entry with the right id but an empty target is passed over, so a later one with the same
    // id can still serve.
    for (const HyperlinkEntry& link : deck.hyperlinks())
        if (link.id == atom->hyperlinkId && !link.target.empty()) {
            shape.SetHyperlink(WString::FromUnits(link.target.data(), link.target.size()));
            return true;
        }
    return false;
}

// The shape is changed only once the file name is found.
bool ReadMediaReference(const PptPresentation& deck, const PptRecordHeader& reference, SlideShape& shape) {
    ByteReader in = PptRecordBody(deck.stream(), reference);
    const uint32_t objectId = in.u32();
    if (in.failed()) return false;
    std::optional<MediaFileName> media = FindMediaFileName(deck, objectId);
    if (!media) return false;
    shape.mediaLink = media->name;
    shape.mediaKind = media->kind;
    return true;
}

// Walks one client data record; true when it gave the shape a hyperlink or a media file.
bool ReadClientDataRecords(const PptPresentation& deck, const PptRecordHeader& clientData,
                           SlideShape& shape) {
    bool found = false;
    ForEachPptChild(deck.stream(), clientData, [&](const PptRecordHeader& child) {
        // The call stands before `|| found` so that it runs even after an earlier success. When
        // two records of a kind succeed, the later one replaces what the earlier one set.
        if (child.is(RecordType::InteractiveInfo))
            found = ReadInteractiveInfo(deck, child, shape) || found;
        else if (child.is(RecordType::ExternalObjectRefAtom))
            found = ReadMediaReference(deck, child, shape) || found;
        return true;
    });
    return found;
}

}  // namespace

// It is all or nothing: a shape whose own data gives a hyperlink doesn't also take its master
// shape's movie. The step to the master is made once; that shape's own master is not consulted.
void ReadClientData(const PptPresentation& deck, const ShapeRecord& record,
                    const ShapePropertyTable& properties, SlideShape& shape) {
    if (record.clientData && ReadClientDataRecords(deck, *record.clientData, shape)) return;
    if (!properties.isSet(PropertyId::MasterShape)) return;
    const auto master = FindMasterShape(deck, properties.value(PropertyId::MasterShape));
    if (!master) return;
    if (auto data = FindPptChild(deck.stream(), *master, RecordType::ClientData))
        ReadClientDataRecords(deck, *data, shape);
}

// An object that matches but has no name doesn't end the search, and the result is nothing if no
// later match has one.
std::optional<MediaFileName> FindMediaFileName(const PptPresentation& deck, uint32_t objectId) {
    const auto stream = deck.stream();
    auto list = FindPptChild(stream, deck.documentHeader(), RecordType::ExternalObjectList);
    if (!list) return std::nullopt;
    MediaFileName found;
    ForEachPptChild(stream, *list, [&](const PptRecordHeader& object) {
        if (object.is(kExternalAviMovie) || object.is(kExternalMciMovie)) {
            auto video = FindPptChild(stream, object, kExternalVideo);
            // An empty optional equals no number, so an unreadable atom doesn't match even when
            // `objectId` is 0. A movie keeps its atom and name one level down, in the video
            // container.
            if (video && FirstMediaAtomId(stream, *video) == objectId)
                found = {.name = FirstName(stream, *video), .kind = uint8_t(MediaKind::Video)};
        } else if (object.is(kExternalMidiAudio)) {
            // A MIDI object holds the atom and the name directly.
            auto atom = FindPptChild(stream, object, kExternalMediaAtom);
            if (atom && MediaAtomId(stream, *atom) == objectId)
                found = {.name = FirstName(stream, object), .kind = uint8_t(MediaKind::Audio)};
        }
        return found.name.IsEmpty();
    });
    if (found.name.IsEmpty()) return std::nullopt;
    return found;
}

}  // namespace kx
