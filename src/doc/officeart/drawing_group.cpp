/*
 * Turns the drawing data into a tree of shapes and a flat picture store through nested walks over
 * length-prefixed records. Read takes the group container first; the drawing count saved in it
 * says how many drawings follow, each behind a story byte. A drawing's groups recurse through
 * readSpgr, and officeArtWalker fills one shape from one container, for Read and for a lone inline
 * shape alike. Once the drawings are in, index maps each spid to its shape for shapeById.
 */
#include "doc/officeart/drawing_group.h"

#include <algorithm>

namespace kx {

namespace {

// Walks the records of a container's body, handing each to `visit` with its own body; false when a
// record is longer than the container or `visit` fails.
template <class Visit>
bool WalkChildren(std::span<const uint8_t> body, Visit visit) {
    return ForEachOfficeArtRecord(body, [&](const OfficeArtRecordHeader& header, size_t,
                                            std::span<const uint8_t> child) { return visit(header, child); });
}

ChildAnchor ReadRect(std::span<const uint8_t> body) {
    ByteReader in(body);
    // Braced initialisers run left to right, so the four reads follow the record's order of left,
    // top, right, bottom.
    return {.left = in.i32(), .top = in.i32(), .right = in.i32(), .bottom = in.i32()};
}

}  // namespace

// The walker is a member because it may set hasPictures; here that flag is dropped with the
// scratch group. The property spans in the result do not own their bytes, so the caller's buffer
// must outlive the shape.
std::unique_ptr<OfficeArtShape> OfficeArtDrawingGroup::ReadShapeContainer(std::span<const uint8_t> body) {
    OfficeArtDrawingGroup scratch;
    return scratch.officeArtWalker(body);
}

// Empty data, or data that starts with some other record, gives an empty group rather than
// nothing.
std::optional<OfficeArtDrawingGroup> OfficeArtDrawingGroup::Read(std::span<const uint8_t> data) {
    OfficeArtDrawingGroup group;
    ByteReader in(data);
    size_t drawingsLeft = 0;
    bool haveDgg = false;
    while (in.remaining() > 0) {
        // With cdgSaved at 2, two passes take a story byte and a record; after that a plain header
        // is expected again.
        if (haveDgg && drawingsLeft > 0) {
            // Each drawing after the group is preceded by the story it belongs to.
            const auto story = static_cast<DrawingStory>(in.u8());
            const auto header = ReadOfficeArtRecordHeader(in);
            if (!header) return std::nullopt;
            const auto body = in.bytes(header->length);
            if (header->is(OfficeArtType::DgContainer) && !group.readDg(body, story)) return std::nullopt;
            // A record of another type in a drawing's place is passed over but still uses up one
            // of the expected drawings.
            --drawingsLeft;
            continue;
        }
        const auto header = ReadOfficeArtRecordHeader(in);
        if (!header) return std::nullopt;
        if (!header->is(OfficeArtType::DggContainer)) break;
        if (!group.readDgg(in.bytes(header->length))) return std::nullopt;
        haveDgg = true;
        // The count comes from the Dgg record inside the container; without one it stays 0 and no
        // drawings are read.
        drawingsLeft = group.cdgSaved;
    }
    // The index holds plain pointers to shapes owned through unique_ptr, so they stay good when a
    // vector grows or the group is moved out.
    for (const Drawing& drawing : group.drawings)
        for (const auto& shape : drawing.shapes)
            group.index(*shape);
    return group;
}

bool OfficeArtDrawingGroup::readDgg(std::span<const uint8_t> body) {
    return WalkChildren(body, [&](const OfficeArtRecordHeader& header, std::span<const uint8_t> child) {
        if (header.is(OfficeArtType::Dgg)) {
            auto fdgg = ReadOfficeArtFdgg(child);
            if (!fdgg) return false;
            spidMax = fdgg->spidMax;
            cspSaved = fdgg->cspSaved;
            cdgSaved = fdgg->cdgSaved;
            clusters = std::move(fdgg->clusters);
            return true;
        }
        // The picture store's own result is not consulted.
        if (header.is(OfficeArtType::BStoreContainer)) readBStore(child);
        return true;
    });
}

// Entries are appended in file order because blipForPib finds them by position.
void OfficeArtDrawingGroup::readBStore(std::span<const uint8_t> body) {
    WalkChildren(body, [&](const OfficeArtRecordHeader& entry, std::span<const uint8_t> bse) {
        if (entry.is(OfficeArtType::Bse))
            if (auto fbse = ReadFbse(bse)) blips.push_back(*fbse);
        return true;
    });
}

bool OfficeArtDrawingGroup::readDg(std::span<const uint8_t> body, DrawingStory story) {
    // The reference stays valid through the walk, since nothing below adds another drawing.
    Drawing& drawing = drawings.emplace_back();
    drawing.story = story;
    return WalkChildren(body, [&](const OfficeArtRecordHeader& header, std::span<const uint8_t> child) {
        if (header.is(OfficeArtType::SpgrContainer)) return readSpgr(child, drawing.shapes, 0);
        if (header.is(OfficeArtType::SpContainer))
            if (auto shape = officeArtWalker(child)) drawing.shapes.push_back(std::move(shape));
        return true;
    });
}

// A group's first shape container holds the group's own shape; the shapes after it are its
// children, unless it is the drawing's patriarch, whose shapes stay at the top level.
bool OfficeArtDrawingGroup::readSpgr(std::span<const uint8_t> body,
                                     Vector<std::unique_ptr<OfficeArtShape>>& into, int depth) {
    // True skips the group and lets the walk of its parent go on. The limit bounds the recursion
    // here and, through the depth of the tree, in index.
    if (depth >= kMaxShapeGroupNesting) return true;
    // Take a patriarch P, then a group of G, A and B, then C: P, G and C land at the top level,
    // and A and B under G.
    Vector<std::unique_ptr<OfficeArtShape>>* target = &into;
    return WalkChildren(body, [&](const OfficeArtRecordHeader& header, std::span<const uint8_t> child) {
        if (header.is(OfficeArtType::SpgrContainer)) return readSpgr(child, *target, depth + 1);
        if (!header.is(OfficeArtType::SpContainer)) return true;
        auto shape = officeArtWalker(child);
        if (!shape) return true;
        // Taken before the move, which leaves `shape` null. The children list lives in the heap
        // object, so `target` survives growth of the list that holds the shape.
        OfficeArtShape* added = shape.get();
        target->push_back(std::move(shape));
        if (added->has(FspFlag::Group) && !added->has(FspFlag::Patriarch)) target = &added->children;
        return true;
    });
}

void OfficeArtDrawingGroup::readFopt(OfficeArtShape& shape, std::span<const uint8_t> body, uint16_t count) {
    shape.primary = OfficeArtPropertyTable::Read(body, count);
    // The flag is raised by any shape's primary table and not lowered again.
    if (shape.primary.hasPicture()) hasPictures = true;
}

void OfficeArtDrawingGroup::readTertiaryFopt(OfficeArtShape& shape, std::span<const uint8_t> body,
                                             uint16_t count) {
    // Secondary and tertiary records share this slot; when a container has both, the later one is
    // kept.
    shape.tertiary = OfficeArtPropertyTable::Read(body, count);
}

std::unique_ptr<OfficeArtShape> OfficeArtDrawingGroup::officeArtWalker(std::span<const uint8_t> body) {
    auto shape = std::make_unique<OfficeArtShape>();
    const bool whole =
        WalkChildren(body, [&](const OfficeArtRecordHeader& header, std::span<const uint8_t> child) {
            ByteReader in(child);
            switch (header.type) {
                case OfficeArtType::Sp:
                    // The shape type is in the record header's instance, not in the body, which
                    // starts with the spid.
                    shape->shapeType = header.instance;
                    shape->spid = in.u32();
                    shape->flags = in.u32();
                    break;
                case OfficeArtType::Spgr:
                    shape->groupBox = ReadRect(child);
                    break;
                case OfficeArtType::Opt:
                    readFopt(*shape, child, header.instance);
                    break;
                case OfficeArtType::SecondaryOpt:
                case OfficeArtType::TertiaryOpt:
                    readTertiaryFopt(*shape, child, header.instance);
                    break;
                case OfficeArtType::ChildAnchor:
                    shape->childAnchor = ReadRect(child);
                    break;
                case OfficeArtType::ClientAnchor:
                    shape->clientAnchor = in.u32();
                    break;
                case OfficeArtType::ClientTextbox:
                    shape->clientTextbox = in.u32();
                    break;
                default:
                    break;
            }
            return true;
        });
    // A shape cut short by an overrunning record is dropped whole, not returned half filled.
    return whole ? std::move(shape) : nullptr;
}

void OfficeArtDrawingGroup::index(const OfficeArtShape& shape) {
    // try_emplace keeps the first shape when a spid repeats, and a group comes before its
    // children.
    byId_.try_emplace(shape.spid, &shape);
    for (const auto& child : shape.children)
        index(*child);
}

const OfficeArtShape* OfficeArtDrawingGroup::shapeById(uint32_t spid) const {
    const auto found = byId_.find(spid);
    return found == byId_.end() ? nullptr : found->second;
}

const Fbse* OfficeArtDrawingGroup::blipForPib(uint32_t pib) const {
    if (blips.empty()) return nullptr;
    // In a store of three, pib 1 gives index 0, 3 gives 2 and 9 gives 2. Zero is tested first
    // because pib - 1 would wrap and pick the last entry.
    const size_t index = pib == 0 ? 0 : std::min<size_t>(pib - 1, blips.size() - 1);
    return &blips[index];
}

}  // namespace kx
