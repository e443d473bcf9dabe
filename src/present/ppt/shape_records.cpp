/*
 * Walks a deck's tree of shape and group containers and hands a visitor each shape's record with
 * its property table, bracketing a group's members between an enter and a leave call. A record is
 * put together from the container's child records: identity first, then properties laid over
 * defaults and a master shape, then an anchor converted to twips. Custom geometry is a separate
 * step that works from the finished property table. That table holds offsets into the deck's
 * stream, so the geometry step must get the same stream the table was read from.
 */
#include "present/ppt/shape_records.h"

#include "base/checked.h"
#include "base/units.h"
#include "base/yield.h"
#include "present/ppt/presentation.h"
#include "shapes/officeart/officeart_geometry.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {

namespace {

constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kMasterUnitsDivisor = 575;  // master units are 576 to the inch; 575 rounds as writers do
// Four 16-bit sides; an anchor of any other length is read as four 32-bit sides.
constexpr uint32_t kShortAnchorBytes = 8;
constexpr int32_t kGeometrySpace = 21600;
constexpr uint32_t kShapeIdsPerCluster = 1 << 10;

// 575 gives exactly 1440 twips; 8 gives 20.03, which becomes 20.
int32_t ShortToTwips(int16_t v) {
    return MulDivRound(v, kTwipsPerInch, kMasterUnitsDivisor);
}
int32_t LongToTwips(int32_t v) {
    return MulDivDouble(v, kTwipsPerInch, kMasterUnitsDivisor);
}

// Anchors hold any 32-bit values: their sides are held wide, and what does not fit saturates.
AnchorBox BoxBetween(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // With left at -2000000000 and right at 2000000000 the width is 4000000000, which is stored as
    // 2147483647.
    return {.left = left,
            .top = top,
            .width = ClampToInt32(int64_t{right} - left),
            .height = ClampToInt32(int64_t{bottom} - top)};
}

AnchorBox ReadClientAnchor(ByteReader in, uint32_t length) {
    int32_t top, left, right, bottom;
    if (length == kShortAnchorBytes) {
        // A client anchor stores top before left, unlike a child anchor. The comma operator fixes
        // the order of the reads, so these must not become arguments of one call, where the order
        // is unspecified.
        top = ShortToTwips(in.i16()), left = ShortToTwips(in.i16());
        right = ShortToTwips(in.i16()), bottom = ShortToTwips(in.i16());
    } else {
        top = LongToTwips(in.i32()), left = LongToTwips(in.i32());
        right = LongToTwips(in.i32()), bottom = LongToTwips(in.i32());
    }
    return BoxBetween(left, top, right, bottom);
}

AnchorBox ReadChildAnchor(ByteReader in, uint32_t length) {
    if (length == kShortAnchorBytes) {
        const int32_t left = ShortToTwips(in.i16()), top = ShortToTwips(in.i16());
        const int32_t right = ShortToTwips(in.i16()), bottom = ShortToTwips(in.i16());
        return BoxBetween(left, top, right, bottom);
    }
    const int32_t left = LongToTwips(in.i32()), top = LongToTwips(in.i32());
    const int32_t right = LongToTwips(in.i32()), bottom = LongToTwips(in.i32());
    // The long form measures the distance between the sides, so a right side that lies before the
    // left still gives a positive width: 100 and 40 give 60.
    auto distance = [](int64_t a, int64_t b) { return ClampToInt32(a > b ? a - b : b - a); };
    return {.left = left, .top = top, .width = distance(right, left), .height = distance(bottom, top)};
}

}  // namespace

// The shape id itself tells which drawing to search: id 2050 is in cluster 2, which is entry 1 of
// the deck's list. Ids below 1024 fall in cluster 0, which has no entry, and find nothing. The
// header returned is that of the shape's container, not of its atom.
std::optional<PptRecordHeader> FindMasterShape(const PptPresentation& deck, uint32_t shapeId) {
    const uint32_t cluster = shapeId / kShapeIdsPerCluster;
    if (cluster == 0 || cluster - 1 >= deck.clusters().size()) return std::nullopt;
    auto drawing = deck.drawingContainer(deck.clusters()[cluster - 1].dgid);
    if (!drawing) return std::nullopt;
    const std::span<const uint8_t> stream = deck.stream();
    // Into every container but shape containers; positions only move forward.
    ByteReader in(stream.first(drawing->end()));
    in.seek(drawing->bodyStart());
    // The nested tree is walked as one flat run of headers without recursion. After the header of
    // a container that is not a shape, the reader is left where it stands, so the next header read
    // is that container's first child.
    while (in.remaining() >= kRecordHeaderSize) {
        auto header = ReadPptRecordHeader(in);
        if (!header) return std::nullopt;
        if (header->is(RecordType::SpContainer)) {
            if (auto fsp = FindPptChild(stream, *header, RecordType::Fsp)) {
                ByteReader atom = PptRecordBody(stream, *fsp);
                // A truncated atom must not match on whatever the failed read returned.
                if (atom.u32() == shapeId && !atom.failed()) return header;
            }
            in.seek(header->end());
        } else if (!header->isContainer()) {
            in.seek(header->end());
        }
    }
    return std::nullopt;
}

namespace {

// Without the atom the id, flags and type keep their initial values and hasFsp stays unset. The
// type comes from the atom header's instance field, not from its body.
void ReadShapeAtom(std::span<const uint8_t> stream, RecordIndex& children, ShapeRecord& shape) {
    const PptRecordHeader* fsp = children.find(RecordType::Fsp);
    if (!fsp) return;
    ByteReader in = PptRecordBody(stream, *fsp);
    shape.shapeId = in.u32();
    shape.flags = in.u32();
    shape.type = fsp->instance;
    shape.hasFsp = true;
}

// The shape's own properties over the defaults, then what it leaves to its master shape.
void ReadShapeProperties(const PptPresentation& deck, RecordIndex& children, ShapeRecord& shape,
                         ShapePropertyTable& properties) {
    const std::span<const uint8_t> stream = deck.stream();
    if (const PptRecordHeader* fopt = children.find(RecordType::Fopt, RecordIndex::From::Around)) {
        properties.readFopt(stream, *fopt);
        shape.hasFopt = true;
    } else {
        properties.setDefaults();
    }
    // No default exists for this property, so it is set only when the shape's own record names a
    // master.
    if (properties.isSet(PropertyId::MasterShape)) {
        if (auto master = FindMasterShape(deck, properties.value(PropertyId::MasterShape))) {
            if (auto masterFopt = FindPptChild(stream, *master, RecordType::Fopt)) {
                // Only one level is followed: a master named by the master itself is not looked
                // up, so masters that name each other cannot loop. Complex offsets are positions
                // in the shared stream, so inherited blocks can still be read once this table is
                // gone.
                auto inherited = std::make_unique<ShapePropertyTable>();
                inherited->readFopt(stream, *masterFopt);
                properties.inheritFrom(*inherited);
            }
        }
    }
    // Read after the merge, so a rotation given only by the master counts; with none at all it is
    // 0.
    shape.rotation = properties.signedValue(PropertyId::Rotation);
}

void ReadShapeAnchors(std::span<const uint8_t> stream, RecordIndex& children, ShapeRecord& shape) {
    // A client anchor wins; the child anchor is looked for only when there is none, so at most one
    // of the two is filled.
    if (const PptRecordHeader* anchor = children.find(RecordType::ClientAnchor, RecordIndex::From::Around))
        shape.clientAnchor = ReadClientAnchor(PptRecordBody(stream, *anchor), anchor->length);
    else if (const PptRecordHeader* child = children.find(RecordType::ChildAnchor, RecordIndex::From::Around))
        shape.childAnchor = ReadChildAnchor(PptRecordBody(stream, *child), child->length);
}

}  // namespace

ShapeRecord ReadShapeRecord(const PptPresentation& deck, const PptRecordHeader& container,
                            ShapePropertyTable& properties) {
    const std::span<const uint8_t> stream = deck.stream();
    ShapeRecord shape{.container = container};
    RecordIndex children;
    children.build(stream, container);

    ReadShapeAtom(stream, children, shape);
    ReadShapeProperties(deck, children, shape, properties);
    ReadShapeAnchors(stream, children, shape);
    // Braced initialisers are evaluated left to right, so the four reads follow the stream's
    // order.
    if (std::optional<ByteReader> in = children.seekToChild(stream, RecordType::Fspgr))
        shape.groupBox =
            BoxRect{.left = in->i32(), .top = in->i32(), .right = in->i32(), .bottom = in->i32()};
    // Only the headers are kept; the text and client data are not read here.
    if (const PptRecordHeader* text = children.find(RecordType::ClientTextbox)) shape.clientTextbox = *text;
    if (const PptRecordHeader* data = children.find(RecordType::ClientData)) shape.clientData = *data;
    return shape;
}

// False means that something in the subtree was not read: a record of another type, or a group
// nested too deep. A group the visitor declines, or one without shapes, still counts as complete.
bool ParseShapeContainer(PptPresentation& deck, const PptRecordHeader& container, int depth,
                         ShapeVisitor& visitor) {
    const std::span<const uint8_t> stream = deck.stream();
    if (container.is(RecordType::SpContainer)) {
        auto properties = std::make_unique<ShapePropertyTable>();
        ShapeRecord shape = ReadShapeRecord(deck, container, *properties);
        shape.depth = depth;
        visitor.visitShape(shape, *properties);
        return true;
    }
    if (!container.is(RecordType::SpgrContainer)) return false;
    // This bounds the recursion. A plain shape at the limit is still read, because it is handled
    // above.
    if (depth >= kMaxShapeGroupDepth) return false;

    // The group's own shape container comes first; the members follow it.
    bool entered = false;
    bool complete = true;
    bool first = true;
    ForEachPptChild(stream, container, [&](const PptRecordHeader& child) {
        YieldPoint();
        if (!child.is(RecordType::SpContainer) && !child.is(RecordType::SpgrContainer)) return true;
        if (first) {
            first = false;
            if (child.is(RecordType::SpContainer)) {
                auto properties = std::make_unique<ShapePropertyTable>();
                ShapeRecord own = ReadShapeRecord(deck, child, *properties);
                own.depth = depth;
                entered = visitor.enterGroup(own, *properties);
                // The group's own shape goes to enterGroup alone and is not visited as a member.
                // Returning false ends the walk over the children when the visitor declines.
                return entered;
            }
            // A group that starts with a nested group has no shape of its own, so it is entered
            // with a bare record and a table in which not even defaults are set. The nested group
            // is then parsed below as the first member.
            entered =
                visitor.enterGroup(ShapeRecord{.container = container, .depth = depth}, ShapePropertyTable{});
            if (!entered) return false;
        }
        // The call stands before the && so that one unread member does not keep the later ones
        // from being parsed.
        complete = ParseShapeContainer(deck, child, depth + 1, visitor) && complete;
        return true;
    });
    // Leave calls pair with accepted enters only; an empty group gets neither.
    if (entered) visitor.leaveGroup();
    return complete;
}

PptCustomGeometry ReadCustomGeometry(std::span<const uint8_t> stream, const ShapePropertyTable& properties,
                                     uint16_t shapeType) {
    PptCustomGeometry geometry;
    auto valueOr = [&](PropertyId id, int32_t fallback) {
        return properties.isSet(id) ? properties.signedValue(id) : fallback;
    };
    // One given side is enough to make a box, and the others fall back to 0 or 21600: a right side
    // of 10000 alone gives 0, 0, 10000, 21600.
    if (properties.isSet(PropertyId::GeometryLeft) || properties.isSet(PropertyId::GeometryTop) ||
        properties.isSet(PropertyId::GeometryRight) || properties.isSet(PropertyId::GeometryBottom)) {
        geometry.box = BoxRect{.left = valueOr(PropertyId::GeometryLeft, 0),
                               .top = valueOr(PropertyId::GeometryTop, 0),
                               .right = valueOr(PropertyId::GeometryRight, kGeometrySpace),
                               .bottom = valueOr(PropertyId::GeometryBottom, kGeometrySpace)};
    }
    // Supported types skip the stored path. Segments are read only when there are vertices for
    // them to refer to.
    if (!IsSupportedShapeType(shapeType)) {
        geometry.guides = ReadOfficeArtGuides(properties.seekComplex(stream, PropertyId::Guides));
        geometry.vertices = ReadOfficeArtVertices(properties.seekComplex(stream, PropertyId::Vertices));
        if (!geometry.vertices.empty())
            geometry.segments = ReadOfficeArtSegments(properties.seekComplex(stream, PropertyId::Segments));
    }
    // Read for every shape type; a missing handles block is passed on as an empty span.
    geometry.fixedPointAdjusts =
        OfficeArtFixedPointAdjusts(properties.seekComplex(stream, PropertyId::Handles));
    if (properties.isSet(PropertyId::StretchX))
        geometry.stretchX = properties.signedValue(PropertyId::StretchX);
    if (properties.isSet(PropertyId::StretchY))
        geometry.stretchY = properties.signedValue(PropertyId::StretchY);
    return geometry;
}

}  // namespace kx
