// The fixed figures: the two explosion seals and the lightning bolt, polygons of fixed points in the
// square box, and the heart, whose outline depends on where the shape came from.
#include <algorithm>
#include <span>

#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

using namespace notation;

// Closed polygons without a segment list: the last point repeats the first.
constexpr PathVertex kSealOne[] = {
    P(10901, 5905),  P(8458, 2399),   P(7417, 6425),   P(476, 2399),    P(4732, 7722),
    P(106, 8718),    P(3828, 11880),  P(243, 14689),   P(5772, 14041),  P(4868, 17719),
    P(7819, 15730),  P(8590, 21600),  P(10637, 15038), P(13349, 19840), P(14125, 14561),
    P(18248, 18195), P(16938, 13044), P(21600, 13393), P(17710, 10579), P(21198, 8242),
    P(16806, 7417),  P(18482, 4560),  P(14257, 5429),  P(14623, 106),   P(10901, 5905)};
constexpr PathVertex kSealTwo[] = {
    P(11464, 4340),  P(9722, 1887),   P(8548, 6383),   P(4503, 3626),   P(5373, 7816),   P(1174, 8270),
    P(3934, 11592),  P(0, 12875),     P(3329, 15372),  P(1283, 17824),  P(4804, 18239),  P(4918, 21600),
    P(7525, 18125),  P(8698, 19712),  P(9871, 17371),  P(11614, 18844), P(12178, 15937), P(14943, 17371),
    P(14640, 14348), P(18878, 15632), P(16382, 12311), P(18270, 11292), P(16986, 9404),  P(21600, 6646),
    P(16382, 6533),  P(18005, 3172),  P(14524, 5778),  P(14789, 0),     P(11464, 4340)};
constexpr PathVertex kBolt[] = {P(8458, 0),      P(0, 3923),     P(7564, 8416),   P(4993, 9720),
                                P(12197, 13904), P(9987, 14934), P(21600, 21600), P(14768, 12911),
                                P(16558, 12016), P(11030, 6840), P(12831, 6120),  P(8458, 0)};

// The heart of the binary formats: two lobes traced by runs of cubic pieces in a box slightly larger
// than the usual one.
constexpr int32_t kHeartBoxWidth = 21615, kHeartBoxHeight = 21602;
constexpr PathVertex kBoxHeart[] = {
    P(10800, 21599), P(321, 6886),   P(70, 6036),    P(-9, 5766),    P(-1, 5474),    P(2, 5192),
    P(6, 4918),      P(43, 4641),    P(101, 4370),   P(159, 4103),   P(245, 3837),   P(353, 3582),
    P(460, 3326),    P(591, 3077),   P(741, 2839),   P(892, 2598),   P(1066, 2369),  P(1253, 2155),
    P(1443, 1938),   P(1651, 1732),  P(1874, 1543),  P(2097, 1351),  P(2337, 1174),  P(2587, 1014),
    P(2839, 854),    P(3106, 708),   P(3380, 584),   P(3656, 459),   P(3945, 350),   P(4237, 264),
    P(4533, 176),    P(4838, 108),   P(5144, 66),    P(5454, 22),    P(5771, 1),     P(6086, 3),
    P(6407, 7),      P(6731, 35),    P(7048, 89),    P(7374, 144),   P(7700, 226),   P(8015, 335),
    P(8344, 447),    P(8667, 590),   P(8972, 756),   P(9297, 932),   P(9613, 1135),  P(9907, 1363),
    P(10224, 1609),  P(10504, 1900), P(10802, 2169), P(11697, 1363), P(11971, 1116), P(12304, 934),
    P(12630, 756),   P(12935, 590),  P(13528, 450),  P(13589, 335),  P(13901, 226),  P(14227, 144),
    P(14556, 89),    P(14872, 35),   P(15195, 7),    P(15517, 3),    P(15830, 0),    P(16147, 22),
    P(16458, 66),    P(16764, 109),  P(17068, 177),  P(17365, 264),  P(17658, 349),  P(17946, 458),
    P(18222, 584),   P(18496, 708),  P(18762, 854),  P(19015, 1014), P(19264, 1172), P(19504, 1349),
    P(19730, 1543),  P(19950, 1731), P(20158, 1937), P(20350, 2155), P(20536, 2369), P(20710, 2598),
    P(20861, 2839),  P(21010, 3074), P(21143, 3323), P(21251, 3582), P(21357, 3835), P(21443, 4099),
    P(21502, 4370),  P(21561, 4639), P(21595, 4916), P(21600, 5192), P(21606, 5474), P(21584, 5760),
    P(21532, 6036),  P(21478, 6326), P(21366, 6603), P(21282, 6887), P(10802, 21602)};
constexpr PathSegment kBoxHeartPath[] = {M(), L(2), C(16), L(), C(16), L(), Z, N};

// The DrawingML heart: two cubic pieces from the notch down to the tip and back, left open.
constexpr PathVertex kFractionHeart[] = {P(10800, 5400),  P(15300, -5400), P(32850, 5400), P(10800, 21600),
                                         P(-11250, 5400), P(6300, -5400),  P(10800, 5400)};
constexpr PathSegment kFractionHeartPath[] = {M(), C(2), N};

struct Polygon {
    int32_t type;
    std::span<const PathVertex> vertices;
};
constexpr Polygon kPolygons[] = {{71, kSealOne}, {72, kSealTwo}, {73, kBolt}};

}  // namespace

void BuildFixedFigure(const OutlineSource& source, Outline& outline) {
    const auto* polygon = std::ranges::find(kPolygons, source.shapeType, &Polygon::type);
    if (polygon != std::end(kPolygons)) {
        outline.segments.clear();  // no path commands: the vertices are one closed polygon
        outline.LoadOutline({polygon->vertices, {}, {}, {}, 0});
        return;
    }
    if (source.drawingML) return outline.LoadOutline({kFractionHeart, kFractionHeartPath, {}, {}, 0});
    outline.boxWidth = kHeartBoxWidth;
    outline.boxHeight = kHeartBoxHeight;
    outline.LoadOutline({kBoxHeart, kBoxHeartPath, {}, {}, 0});
}

}  // namespace kx::templates
