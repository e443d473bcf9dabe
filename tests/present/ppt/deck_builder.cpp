#include "deck_builder.h"

namespace kx::test {

void PutU16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

static Bytes Record(uint16_t version, uint16_t instance, uint16_t type, const Bytes& body) {
    Bytes out;
    PutU16(out, static_cast<uint16_t>(version | (instance << 4)));
    PutU16(out, type);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Atom(uint16_t type, const Bytes& body, uint16_t instance) {
    return Record(0, instance, type, body);
}

Bytes Container(uint16_t type, const std::vector<Bytes>& children, uint16_t instance) {
    Bytes body;
    for (const Bytes& child : children)
        body.insert(body.end(), child.begin(), child.end());
    return Record(0xF, instance, type, body);
}

Bytes Container(uint16_t type, std::initializer_list<Bytes> children, uint16_t instance) {
    return Container(type, std::vector<Bytes>(children), instance);
}

Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words)
        PutU32(out, w);
    return out;
}

Bytes Units(std::u16string_view text) {
    Bytes out;
    for (char16_t unit : text)
        PutU16(out, unit);
    return out;
}

Bytes DocumentAtomRecord(int32_t width, int32_t height) {
    Bytes body = Words({static_cast<uint32_t>(width), static_cast<uint32_t>(height), 4320, 5760, 1, 2, 0, 0});
    PutU16(body, 1);  // first slide number
    PutU16(body, 0);
    body.insert(body.end(), {0, 0, 0, 0});
    return Atom(1001, body);
}

Bytes FontCollectionEnvironment(std::initializer_list<std::u16string_view> faces) {
    std::vector<Bytes> fonts;
    for (auto face : faces) {
        Bytes body = Units(face);
        body.resize(64, 0);
        body.insert(body.end(), {0, 0, 4, 0x22});
        fonts.push_back(Atom(4023, body));
    }
    return Container(1010, {Container(2005, fonts)});
}

Bytes SlidePersist(uint32_t persistId, uint32_t slideId) {
    return Atom(1011, Words({persistId, 0, 0, slideId, 0}));
}

Bytes SlideList(uint16_t instance, const std::vector<Bytes>& persistAtoms) {
    return Container(4080, persistAtoms, instance);
}

Bytes SlideAtomRecord(uint32_t masterId, uint16_t flags, uint32_t notesId) {
    Bytes body = Words({1});
    body.resize(12, 0);
    PutU32(body, masterId);
    PutU32(body, notesId);
    PutU16(body, flags);
    PutU16(body, 0);
    return Atom(1007, body, 2);
}

Bytes ShapeContainer(uint32_t shapeId, uint16_t type, const Bytes& fopt, const Bytes& anchor) {
    std::vector<Bytes> children{Atom(0xF00A, Words({shapeId, 0xA00}), type)};
    if (!fopt.empty()) children.push_back(fopt);
    if (!anchor.empty()) children.push_back(anchor);
    return Container(0xF004, children);
}

Bytes DrawingRecord(uint32_t drawingId, const std::vector<Bytes>& members, const Bytes& background) {
    std::vector<Bytes> group{
        Container(0xF004, {Atom(0xF009, Words({0, 0, 0, 0})), Atom(0xF00A, Words({drawingId << 10, 5}))})};
    group.insert(group.end(), members.begin(), members.end());
    std::vector<Bytes> drawing{Atom(0xF008, Words({2, drawingId << 10 | 3}), drawingId),
                               Container(0xF003, group)};
    if (!background.empty()) drawing.push_back(background);
    return Container(1036, {Container(0xF002, drawing)});
}

Bytes FoptRecord(const std::vector<std::pair<uint16_t, uint32_t>>& properties, const Bytes& complex) {
    Bytes body;
    for (auto [id, value] : properties) {
        PutU16(body, id);
        PutU32(body, value);
    }
    body.insert(body.end(), complex.begin(), complex.end());
    return Atom(0xF00B, body, static_cast<uint16_t>(properties.size()));
}

uint32_t DeckStream::place(const Bytes& record) {
    const auto offset = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), record.begin(), record.end());
    return offset;
}

uint32_t DeckStream::placePersist(uint32_t persistId, const Bytes& record) {
    const uint32_t offset = place(record);
    pending_[persistId] = offset;
    return offset;
}

uint32_t DeckStream::addEdit(uint32_t documentPersistId, uint32_t previousEdit, uint16_t lastView) {
    Bytes directory;
    for (auto it = pending_.begin(); it != pending_.end();) {
        auto run = it;
        uint32_t count = 0;
        while (it != pending_.end() && it->first == run->first + count)
            ++it, ++count;
        PutU32(directory, run->first | (count << 20));
        for (auto k = run; k != it; ++k)
            PutU32(directory, k->second);
    }
    pending_.clear();
    const uint32_t directoryAt = place(Atom(6002, directory));
    Bytes edit = Words({0, 0x03000000, previousEdit, directoryAt, documentPersistId, 100});
    PutU16(edit, lastView);
    PutU16(edit, 0);
    return place(Atom(4085, edit));
}

Bytes CurrentUser(uint32_t currentEdit, uint32_t token) {
    Bytes body = Words({20, token, currentEdit});
    PutU16(body, 4);
    PutU16(body, 0x3F4);
    body.insert(body.end(), {3, 0});
    PutU16(body, 0);
    body.insert(body.end(), {'t', 'e', 's', 't'});
    return Atom(4086, body);
}

CompoundFile BuildDeckFile(const DeckFile& deck) {
    std::vector<CompoundEntry> entries{{"PowerPoint Document", deck.document},
                                       {"Current User", deck.currentUser}};
    if (deck.withPictures) entries.push_back({"Pictures", deck.pictures});
    entries.insert(entries.end(), deck.extra.begin(), deck.extra.end());
    return BuildCompoundFile(entries);
}

DeckFile BuildPlainDeck(const PlainDeck& layout) {
    DeckStream stream;
    std::vector<Bytes> slideAtoms, noteAtoms;
    const uint32_t firstSlidePersist = 3;
    for (int i = 0; i < layout.slides; ++i) {
        const uint32_t persistId = firstSlidePersist + i;
        slideAtoms.push_back(SlidePersist(persistId, 256 + i));
        slideAtoms.insert(slideAtoms.end(), layout.slideListText.begin(), layout.slideListText.end());
        noteAtoms.push_back(SlidePersist(firstSlidePersist + layout.slides + i, 512 + i));
    }
    std::vector<Bytes> documentChildren{
        DocumentAtomRecord(), FontCollectionEnvironment({u"Arial", u"Times New Roman", u"Wingdings"}),
        SlideList(1, {SlidePersist(2, kMasterSlideId)}), SlideList(0, slideAtoms), SlideList(2, noteAtoms)};
    documentChildren.insert(documentChildren.end(), layout.documentExtras.begin(),
                            layout.documentExtras.end());
    stream.placePersist(1, Container(1000, documentChildren));
    std::vector<Bytes> master{SlideAtomRecord(0, 0),
                              DrawingRecord(1, layout.masterDrawingMembers, layout.masterBackground)};
    master.insert(master.end(), layout.masterExtras.begin(), layout.masterExtras.end());
    stream.placePersist(2, Container(1016, master));
    const auto notesMembers = [&](int i) {
        return size_t(i) < layout.notesDrawingMembers.size() ? layout.notesDrawingMembers[size_t(i)]
                                                             : std::vector<Bytes>{};
    };
    for (int i = 0; i < layout.slides; ++i) {
        const uint32_t notesId = notesMembers(i).empty() ? 0 : 512u + uint32_t(i);
        std::vector<Bytes> slide{SlideAtomRecord(kMasterSlideId, layout.slideFlags, notesId),
                                 DrawingRecord(2 + i, layout.slideDrawingMembers)};
        slide.insert(slide.end(), layout.slideExtras.begin(), layout.slideExtras.end());
        stream.placePersist(firstSlidePersist + i, Container(1006, slide));
    }
    for (int i = 0; i < layout.slides; ++i) {
        Bytes notesAtom = Words({256u + i});
        PutU16(notesAtom, 0);
        PutU16(notesAtom, 0);
        std::vector<Bytes> notes{Atom(1009, notesAtom)};
        if (!notesMembers(i).empty()) notes.push_back(DrawingRecord(100 + i, notesMembers(i)));
        stream.placePersist(firstSlidePersist + layout.slides + i, Container(1008, notes));
    }
    const uint32_t edit = stream.addEdit(1);
    return {.document = stream.bytes, .currentUser = CurrentUser(edit)};
}

}  // namespace kx::test
