// The OfficeArt drawing data of a .doc: records built in code, some of them hostile.
#include <gtest/gtest.h>

#include <vector>

#include "doc/officeart/drawing_group.h"
#include "doc_fixture.h"

namespace kx {
namespace {

using test::OfficeArtRecordBytes;
using test::PutU16;
using test::PutU32;
using Bytes = std::vector<uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The picture store is added only when `blips` has bytes, which must already be whole records. No
// cluster is written whatever `cidcl` claims, so Dgg(2, 1) announces one that is absent.
Bytes Dgg(uint32_t cidcl, uint32_t drawings, Bytes blips = {}) {
    Bytes fdgg;
    PutU32(fdgg, 1026);
    PutU32(fdgg, cidcl);
    PutU32(fdgg, 2);
    PutU32(fdgg, drawings);
    Bytes body = OfficeArtRecordBytes(0xF006, 0, fdgg);
    if (!blips.empty()) body = Join({body, OfficeArtRecordBytes(0xF001, 1, blips, 0xF)});
    return OfficeArtRecordBytes(0xF000, 0, body, 0xF);
}

Bytes Shape(uint32_t spid, uint32_t flags, Bytes extra = {}) {
    Bytes fsp;
    PutU32(fsp, spid);
    PutU32(fsp, flags);
    return OfficeArtRecordBytes(0xF004, 0, Join({OfficeArtRecordBytes(0xF00A, 1, fsp, 2), extra}), 0xF);
}

Bytes Group(std::initializer_list<Bytes> children) {
    return OfficeArtRecordBytes(0xF003, 0, Join(children), 0xF);
}

// In a .doc one byte before each drawing container tells which text it belongs to, 0 being the
// main document. It lies outside the container's length.
Bytes Drawing(const Bytes& content) {
    return Join({Bytes{0}, OfficeArtRecordBytes(0xF002, 0, content, 0xF)});
}

// Bits of the FSP's flags, joined by or: a patriarch carries 1 | 4 = 5, a group nested in another
// 1 | 2 = 3.
constexpr uint32_t kGroup = 1, kChild = 2, kPatriarch = 4;

TEST(OfficeArtDrawingGroup, ShapesNestInTheirGroups) {
    const Bytes data = Join({
        Dgg(2, 1),
        Drawing(Group({Shape(1024, kGroup | kPatriarch), Shape(1025, 0),
                       Group({Shape(1026, kGroup | kChild), Shape(1027, kChild)})})),
    });
    const auto group = OfficeArtDrawingGroup::Read(data);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->drawings.size(), 1u);
    const auto& top = group->drawings[0].shapes;
    ASSERT_EQ(top.size(), 3u);  // the patriarch keeps its shapes at the top
    EXPECT_EQ(top[2]->spid, 1026u);
    // 1026 describes the group itself, so only 1027 counts as its child.
    ASSERT_EQ(top[2]->children.size(), 1u);
    EXPECT_EQ(group->shapeById(1027), top[2]->children[0].get());
    EXPECT_EQ(group->shapeById(9999), nullptr);
}

TEST(OfficeArtDrawingGroup, DeepGroupsAreCut) {
    Bytes nested = Shape(5000, 0);
    // Wraps from the inside out: 2000 ends up innermost beside 5000, and 2199 outermost. 5000 lies
    // 200 groups deep and must be dropped, yet the outer levels must still be read.
    for (int depth = 0; depth < 200; ++depth)
        nested = Group({Shape(static_cast<uint32_t>(2000 + depth), kGroup | kChild), nested});
    const auto group = OfficeArtDrawingGroup::Read(Join({Dgg(1, 1), Drawing(nested)}));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->shapeById(5000), nullptr);
    EXPECT_NE(group->shapeById(2199), nullptr);
}

TEST(OfficeArtDrawingGroup, HostileCountsAndLengthsFailCleanly) {
    Bytes tooLong = Dgg(1, 0);
    // Byte 4 is the low byte of the record's length. The body is 24 bytes, an 8-byte header and
    // the 16-byte FDGG, and now claims 255.
    tooLong[4] = 0xFF;  // the container claims more than there is
    EXPECT_FALSE(OfficeArtDrawingGroup::Read(tooLong));

    // cidcl 0 stores no cluster; a huge cidcl reads only those present.
    for (uint32_t cidcl : {0u, 0xFFFFFFFFu}) {
        const auto group = OfficeArtDrawingGroup::Read(Dgg(cidcl, 0));
        ASSERT_TRUE(group) << cidcl;
        EXPECT_TRUE(group->clusters.empty()) << cidcl;
    }

    // An FOPT whose complex property claims more than the record holds, and one that claims 1000
    // properties and holds two.
    Bytes opt;
    PutU16(opt, 0x0182);
    PutU32(opt, 0x8000);
    PutU16(opt, 0x8145);
    PutU32(opt, 5000);
    // A property entry is six bytes, an id of two and a value of four, so this copy holds one
    // entry and the join below holds two.
    const Bytes twoSimple(opt.begin(), opt.begin() + 6);
    // The complex data: an array header giving 3 elements, 3 allocated and element size 0xFFF0,
    // then two bytes of elements. The property asks for 5000 bytes and gets the 8 that are here.
    opt.insert(opt.end(), {3, 0, 3, 0, 0xF0, 0xFF, 1, 2});
    const Bytes manyClaimed = Join({twoSimple, twoSimple});
    // The shapes' complex data stays in the drawing data, which the table stream keeps.
    const Bytes data = Join(
        {Dgg(1, 1), Drawing(Group({Shape(1024, kGroup | kPatriarch),
                                   Shape(1025, 0, OfficeArtRecordBytes(0xF00B, 2, opt, 3)),
                                   Shape(1026, 0, OfficeArtRecordBytes(0xF00B, 1000, manyClaimed, 3))}))});
    const auto group = OfficeArtDrawingGroup::Read(data);
    ASSERT_TRUE(group);
    const OfficeArtShape* shape = group->shapeById(1025);
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->primary.all().size(), 2u);
    const OfficeArtProperty* vertices = shape->primary.find(OfficeArtPropertyId::Vertices);
    ASSERT_TRUE(vertices);
    EXPECT_EQ(vertices->complex.size(), 8u);
    const auto array = ReadOfficeArtArray(vertices->complex);
    ASSERT_TRUE(array);
    EXPECT_EQ(array->elementSize, 4);  // 0xFFF0
    EXPECT_EQ(array->elements.size(), 2u);
    // Opacity is 16.16 fixed point: 0x8000 is a half, 127.5 of 255, cut to 127.
    EXPECT_EQ(FillOpacity255(shape->primary.find(OfficeArtPropertyId::FillOpacity)->op), 127);
    EXPECT_EQ(FillOpacity255(0x10000), 255);
    ASSERT_TRUE(group->shapeById(1026));
    EXPECT_EQ(group->shapeById(1026)->primary.all().size(), 2u);
}

// Damaged copies of a drawing with groups, properties and a picture store read what they hold
// and nothing beyond it.
TEST(OfficeArtDrawingGroup, DamagedDrawingsStayInTheirBytes) {
    Bytes opt;
    for (uint16_t id : {0x0104, 0x0180, 0x8145, 0x8146}) {
        PutU16(opt, id);
        PutU32(opt, id & 0x8000 ? 12 : 1);
    }
    opt.insert(opt.end(), {1, 0, 1, 0, 8, 0, 1, 2, 3, 4, 5, 6, 1, 0, 1, 0, 2, 0, 0, 0x40});
    Bytes fbse(36);
    const Bytes pristine =
        Join({Dgg(3, 1, OfficeArtRecordBytes(0xF007, 5, fbse, 2)),
              Drawing(Group({Shape(1024, kGroup | kPatriarch),
                             Shape(1025, 0, OfficeArtRecordBytes(0xF00B, 4, opt, 3)),
                             Group({Shape(1026, kGroup | kChild), Shape(1027, kChild)})}))});
    // The fixed seed damages the same bytes on each run, so a failing round can be repeated. The
    // shift drops the low bits, which have short periods in a generator of this kind.
    uint32_t state = 99;
    const auto next = [&] { return state = state * 1103515245 + 12345, state >> 8; };
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged = pristine;
        for (int flips = 0; flips < 3; ++flips)
            damaged[next() % damaged.size()] = static_cast<uint8_t>(next());
        const auto cut = static_cast<std::ptrdiff_t>(next() % 8);
        damaged.erase(damaged.end() - cut, damaged.end());
        // Nothing is asserted, as a damaged copy may be refused or read. The walk makes use of the
        // complex data, so a length that escaped the bytes can show as a crash or a sanitizer
        // report.
        if (const auto group = OfficeArtDrawingGroup::Read(damaged)) {
            for (uint32_t spid = 1024; spid < 1028; ++spid)
                if (const OfficeArtShape* shape = group->shapeById(spid))
                    for (const OfficeArtProperty& property : shape->primary.all())
                        if (property.fComplex) ReadOfficeArtArray(property.complex);
        }
    }
}

TEST(OfficeArtDrawingGroup, PibsNameTheirBlips) {
    Bytes fbse(36);
    fbse[0] = 5;  // JPEG
    const auto group = OfficeArtDrawingGroup::Read(Dgg(
        1, 0, Join({OfficeArtRecordBytes(0xF007, 5, fbse, 2), OfficeArtRecordBytes(0xF007, 5, fbse, 2)})));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->blips.size(), 2u);
    // A pib counts from 1, so 2 is blips[1]. Values outside the store are held to its nearest
    // entry: 0 gives the first and 9 the last.
    EXPECT_EQ(group->blipForPib(0), &group->blips[0]);
    EXPECT_EQ(group->blipForPib(2), &group->blips[1]);
    EXPECT_EQ(group->blipForPib(9), &group->blips[1]);
    const auto empty = OfficeArtDrawingGroup::Read(Dgg(1, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->blipForPib(1), nullptr);

    // A picture store entry that claims more than the store holds ends the store, not the drawings.
    Bytes overlong = OfficeArtRecordBytes(0xF007, 5, fbse, 2);
    // The second entry's length goes from 36 to 255. The store is framed afterwards with its true
    // length, so the damage stays inside it and the first entry survives.
    overlong[4] = 0xFF;
    const auto damaged =
        OfficeArtDrawingGroup::Read(Dgg(1, 0, Join({OfficeArtRecordBytes(0xF007, 5, fbse, 2), overlong})));
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->blips.size(), 1u);
}

}  // namespace
}  // namespace kx
