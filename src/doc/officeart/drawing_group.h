// The OfficeArt drawing data of a .doc (at fcDggInfo in the table stream): the drawing group with
// its picture store (BSE records), and the drawings of the main text and the headers with their
// shapes, groups nested in groups. The builder finds a placed object's shape by its spid.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "base/allocator.h"
#include "doc/officeart/property_table.h"
#include "shapes/officeart/officeart_records.h"

namespace kx {

// Groups nested deeper than this are left out with their shapes.
inline constexpr int kMaxShapeGroupNesting = 32;

struct ChildAnchor {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct OfficeArtShape : HeapObject {
    uint32_t spid = 0;
    uint32_t flags = 0;      // FspFlag
    int32_t shapeType = -1;  // the FSP's instance
    std::optional<ChildAnchor> childAnchor;
    std::optional<ChildAnchor> groupBox;  // a group's own coordinate space (FSPGR)
    std::optional<uint32_t> clientAnchor;
    std::optional<uint32_t> clientTextbox;
    OfficeArtPropertyTable primary;
    OfficeArtPropertyTable tertiary;
    Vector<std::unique_ptr<OfficeArtShape>> children;  // a group's shapes

    bool has(FspFlag flag) const { return (flags & static_cast<uint32_t>(flag)) != 0; }
};

// Which story a drawing belongs to (its dgglbl).
enum class DrawingStory : uint8_t { Main = 0, Headers = 1 };

struct Drawing {
    DrawingStory story = DrawingStory::Main;
    Vector<std::unique_ptr<OfficeArtShape>> shapes;  // top level, in file order
};

class OfficeArtDrawingGroup {
  public:
    // Reads the drawing data; nothing when a record is longer than what holds it.
    static std::optional<OfficeArtDrawingGroup> Read(std::span<const uint8_t> data);

    uint32_t spidMax = 0;
    uint32_t cspSaved = 0;
    uint32_t cdgSaved = 0;
    Vector<OfficeArtIdCluster> clusters;
    Vector<Fbse> blips;
    Vector<Drawing> drawings;
    bool hasPictures = false;

    // One shape container read on its own (an inline picture's); null when a record overruns it.
    static std::unique_ptr<OfficeArtShape> ReadShapeContainer(std::span<const uint8_t> body);

    // The shape with that spid in any drawing, at any depth; null when there is none.
    const OfficeArtShape* shapeById(uint32_t spid) const;
    // The BSE that a 1-based pib names: 0 takes the first; one beyond the store takes the last.
    // Null when the store is empty.
    const Fbse* blipForPib(uint32_t pib) const;

  private:
    bool readDgg(std::span<const uint8_t> body);
    void readBStore(std::span<const uint8_t> body);
    bool readDg(std::span<const uint8_t> body, DrawingStory story);
    bool readSpgr(std::span<const uint8_t> body, Vector<std::unique_ptr<OfficeArtShape>>& into, int depth);
    // The records of a shape container into a shape; null when a record overruns the container.
    std::unique_ptr<OfficeArtShape> officeArtWalker(std::span<const uint8_t> body);
    void readFopt(OfficeArtShape& shape, std::span<const uint8_t> body, uint16_t count);
    static void readTertiaryFopt(OfficeArtShape& shape, std::span<const uint8_t> body, uint16_t count);
    void index(const OfficeArtShape& shape);

    std::unordered_map<uint32_t, const OfficeArtShape*, std::hash<uint32_t>, std::equal_to<>,
                       HeapAllocator<std::pair<const uint32_t, const OfficeArtShape*>>>
        byId_;
};

}  // namespace kx
