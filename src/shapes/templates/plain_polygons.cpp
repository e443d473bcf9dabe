// The presets drawn as one polygon through constant points of the 21600 box. The drawing renders
// the rectangle, the ellipse (inscribed in points 0 and 2) and the line specially.
#include <algorithm>
#include <span>

#include "shapes/templates/builders.h"

namespace kx::templates {

namespace {

// Maps a shape type to a fixed list of points and hands it to the outline, with no guides or
// adjust values. The closed figures repeat their first point at the end, and only the line stays
// open with two. Many types share the rectangle's points, so a change to them reaches all of
// those.
constexpr Point kRect[] = {{0, 0}, {21600, 0}, {21600, 21600}, {0, 21600}, {0, 0}};
constexpr Point kDiamond[] = {{10800, 0}, {21600, 10800}, {10800, 21600}, {0, 10800}, {10800, 0}};
constexpr Point kRightTriangle[] = {{0, 0}, {21600, 21600}, {0, 21600}, {0, 0}};
constexpr Point kLine[] = {{0, 0}, {21600, 21600}};
constexpr Point kPentagon[] = {{10800, 0},     {0, 8260},     {4230, 21600},
                               {17370, 21600}, {21600, 8260}, {10800, 0}};
// The same figure as kDiamond, but starting from the left point instead of the top.
constexpr Point kDecision[] = {{0, 10800}, {10800, 0}, {21600, 10800}, {10800, 21600}, {0, 10800}};
constexpr Point kInputOutput[] = {{4230, 0}, {21600, 0}, {17370, 21600}, {0, 21600}, {4230, 0}};
constexpr Point kPreparation[] = {{4350, 0},     {17250, 0}, {21600, 10800}, {17250, 21600},
                                  {4350, 21600}, {0, 10800}, {4350, 0}};
constexpr Point kManualInput[] = {{0, 4300}, {21600, 0}, {21600, 21600}, {0, 21600}, {0, 4300}};
constexpr Point kManualOperation[] = {{0, 0}, {21600, 0}, {17250, 21600}, {4350, 21600}, {0, 0}};
// The top left corner is cut 4300 in along both sides, so there are five corners before the
// closing point.
constexpr Point kPunchedCard[] = {{4300, 0}, {21600, 0}, {21600, 21600}, {0, 21600}, {0, 4300}, {4300, 0}};
// The two diagonals cross at (10800, 10800), which makes two triangles tip to tip.
constexpr Point kCollate[] = {{0, 0}, {21600, 21600}, {0, 21600}, {21600, 0}, {0, 0}};
constexpr Point kExtract[] = {{10800, 0}, {21600, 21600}, {0, 21600}, {10800, 0}};
constexpr Point kMerge[] = {{0, 0}, {21600, 0}, {10800, 21600}, {0, 0}};
constexpr Point kOffpageConnector[] = {{0, 0},         {21600, 0}, {21600, 17150},
                                       {10800, 21600}, {0, 17150}, {0, 0}};

// The span only refers to the points, which live as constants for the whole run.
struct PolygonOf {
    int32_t type;
    std::span<const Point> points;
};

constexpr PolygonOf kPolygons[] = {
    {1, kRect},          {3, kRect},          {4, kDiamond},
    {6, kRightTriangle}, {20, kLine},         {24, kRect},
    {25, kRect},         {26, kRect},         {27, kRect},
    {28, kRect},         {29, kRect},         {30, kRect},
    {31, kRect},         {56, kPentagon},     {75, kRect},
    {109, kRect},        {110, kDecision},    {111, kInputOutput},
    {117, kPreparation}, {118, kManualInput}, {119, kManualOperation},
    {121, kPunchedCard}, {125, kCollate},     {127, kExtract},
    {128, kMerge},       {129, kRect},        {177, kOffpageConnector},
    {201, kRect},        {202, kRect},        {211, kRect},
    {401, kRect},
};

}  // namespace

void BuildPlainPolygon(const OutlineSource& source, Outline& outline) {
    // Takes the first entry with this type, so a type belongs in the table once. An unlisted type
    // leaves the outline as it was.
    const auto* found = std::ranges::find(kPolygons, source.shapeType, &PolygonOf::type);
    if (found != std::end(kPolygons)) outline.SetPolygon(found->points);
}

}  // namespace kx::templates
