// Builds small binary decks in memory: records, a "PowerPoint Document" stream with its persist
// directory and user edits, and the compound file around it, so that tests can show what a deck
// holds and damage it on purpose.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "support/compound_file_builder.h"

namespace kx::test {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint16_t v);
void PutU32(Bytes& out, uint32_t v);

Bytes Atom(uint16_t type, const Bytes& body, uint16_t instance = 0);
Bytes Container(uint16_t type, std::initializer_list<Bytes> children, uint16_t instance = 0);
Bytes Container(uint16_t type, const std::vector<Bytes>& children, uint16_t instance = 0);
Bytes Words(std::initializer_list<uint32_t> words);
Bytes Units(std::u16string_view text);

Bytes DocumentAtomRecord(int32_t width = 5760, int32_t height = 4320);
Bytes FontCollectionEnvironment(std::initializer_list<std::u16string_view> faces);
Bytes SlidePersist(uint32_t persistId, uint32_t slideId);
Bytes SlideList(uint16_t instance, const std::vector<Bytes>& persistAtoms);
Bytes SlideAtomRecord(uint32_t masterId, uint16_t flags = 7, uint32_t notesId = 0);
// A drawing whose top group holds `members` (shape or group containers), and after it the
// drawing's background shape when one is given.
Bytes DrawingRecord(uint32_t drawingId, const std::vector<Bytes>& members, const Bytes& background = {});
Bytes ShapeContainer(uint32_t shapeId, uint16_t type, const Bytes& fopt = {}, const Bytes& anchor = {});
Bytes FoptRecord(const std::vector<std::pair<uint16_t, uint32_t>>& properties, const Bytes& complex = {});

// The "PowerPoint Document" stream under construction: records placed at known offsets, then the
// persist directory and user edit that find them.
class DeckStream {
  public:
    uint32_t place(const Bytes& record);
    uint32_t placePersist(uint32_t persistId, const Bytes& record);
    // Writes a persist directory of what placePersist recorded since the last edit, and a user
    // edit pointing to it and to `previousEdit`. Returns the edit's offset.
    uint32_t addEdit(uint32_t documentPersistId, uint32_t previousEdit = 0, uint16_t lastView = 1);
    Bytes bytes = {};

  private:
    std::map<uint32_t, uint32_t> pending_;
};

Bytes CurrentUser(uint32_t currentEdit, uint32_t token = 0xE391C05F);

struct DeckFile {
    Bytes document = {};
    Bytes currentUser = {};
    Bytes pictures = {};
    bool withPictures = false;
    std::vector<CompoundEntry> extra = {};
};
CompoundFile BuildDeckFile(const DeckFile& deck);

// A plain deck: one master (slide id 0x80000000 + 1), `slides` slides on it, a notes list, three
// fonts. Persist ids: 1 the document, 2 the master, 3.. the slides, then the notes pages (slide id
// 256 + i, notes id 512 + i).
struct PlainDeck {
    int slides = 3;
    std::vector<Bytes> documentExtras = {};       // more children of the Document container
    std::vector<Bytes> slideDrawingMembers = {};  // the members of every slide's drawing
    std::vector<Bytes> masterDrawingMembers = {};
    std::vector<Bytes> masterExtras = {};   // more children of the master's container
    Bytes masterBackground = {};            // the master's background shape container
    std::vector<Bytes> slideExtras = {};    // more children of every slide's container
    std::vector<Bytes> slideListText = {};  // follows every slide's persist atom in the slide list
    uint16_t slideFlags = 7;
    // Entry i, when it has members, is the drawing of slide i's notes page, which the slide then
    // names.
    std::vector<std::vector<Bytes>> notesDrawingMembers = {};
};
DeckFile BuildPlainDeck(const PlainDeck& layout);

inline constexpr uint32_t kMasterSlideId = 0x80000001;

}  // namespace kx::test
