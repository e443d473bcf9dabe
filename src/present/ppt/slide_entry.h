// What a binary deck says about one slide, master or notes page before its drawing is read: the
// slide list's persist atom, the slide or notes atom, the drawing id, the connector rules, the
// colour scheme and, for masters, where their text styles are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "present/ppt/record.h"

namespace kx {

// Bits of SlideAtom's flags: what a slide takes from its master.
enum class SlideFollows : uint16_t {
    MasterObjects = 1 << 0,
    MasterScheme = 1 << 1,
    MasterBackground = 1 << 2,
    Everything = 7,
};

// The slide lists: masters come first, the slides after them.
enum class SlideListKind : uint8_t { Masters = 0, Slides = 1 };

struct SlidePersistAtom {
    uint32_t persistId = 0;
    uint32_t flags = 0;
    uint32_t textCount = 0;
    uint32_t slideId = 0;
};

struct SlideAtom {
    int32_t layoutGeometry = 0;  // 0 title slide
    std::array<uint8_t, 8> placeholderTypes{};
    uint32_t masterId = 0;
    uint32_t notesId = 0;
    uint16_t flags = 0;  // SlideFollows
};

struct NotesAtom {
    uint32_t slideId = 0;
    uint16_t flags = 0;
};

struct RgbColor {
    uint8_t red = 0, green = 0, blue = 0;
};

// An MS-ODRAW connector rule: which shapes a connector joins, and at which connection sites.
struct ConnectorRule {
    uint32_t ruleId = 0;
    uint32_t firstShapeId = 0;
    uint32_t secondShapeId = 0;
    uint32_t connectorShapeId = 0;
    uint32_t firstSite = 0;
    uint32_t secondSite = 0;
};

class SlideShape;

// A connector rule of the drawing being read, with the shapes it names once their containers are
// read (null for a shape the slide does not show). It lasts one reading of the drawing, like the
// shapes it points at.
struct ConnectorBinding {
    ConnectorRule rule = {};
    SlideShape* firstShape = nullptr;
    SlideShape* secondShape = nullptr;
    SlideShape* connector = nullptr;
};

// The rules of `rules`, none bound yet.
Vector<ConnectorBinding> UnboundConnectorRules(const Vector<ConnectorRule>& rules);
// Puts `shape` into every slot whose rule names `shapeId`.
void BindConnectorShape(std::span<ConnectorBinding> bindings, uint32_t shapeId, SlideShape* shape);

inline constexpr int kTextTypeCount = 9;     // title, body, notes, (none), other, centred body, ...
inline constexpr int kMasterLevelSlots = 5;  // indentation levels a master style holds

// Where a master's text styles are, for the text-style reader: the TextMasterStyleAtom of each
// text type the master's container holds (the first one for a type), and the deck-wide one of the
// Environment, which stands for type 4 ("other") when present.
struct MasterStyleRecords {
    std::array<std::optional<PptRecordHeader>, kTextTypeCount> atoms{};
    std::array<std::optional<PptRecordHeader>, kTextTypeCount> extensionAtoms{};  // TextMasterStyle9Atom
    std::optional<PptRecordHeader> environmentAtom = {};
};

// The level count of a TextMasterStyleAtom, held to the five levels a master style has.
uint16_t MasterStyleLevelCount(std::span<const uint8_t> stream, const PptRecordHeader& atom);

struct SlideEntry {
    SlideListKind list = SlideListKind::Slides;
    SlidePersistAtom persist = {};
    std::optional<PptRecordHeader> container = {};  // the Slide, MainMaster or Notes record
    SlideAtom slide = {};
    NotesAtom notes = {};
    std::optional<std::array<RgbColor, 8>> colorScheme = {};
    std::optional<uint32_t> drawingId = {};
    Vector<ConnectorRule> connectorRules = {};
    // Masters without a master of their own: where their text styles are.
    std::optional<MasterStyleRecords> styles = {};
    bool read = false;  // the container was found and its atoms read

    bool hasMaster() const { return list == SlideListKind::Slides && slide.masterId != 0; }
    bool follows(SlideFollows what) const { return (slide.flags & static_cast<uint16_t>(what)) != 0; }
    bool followsEverything() const {
        constexpr auto all = static_cast<uint16_t>(SlideFollows::Everything);
        return (slide.flags & all) == all;
    }
};

}  // namespace kx
