// The action buttons: a bevelled square with an icon in the middle. The icon is written as offsets
// from the centre, scaled down as the bevel grows; each offset becomes a product guide and a sum
// guide, generated here at compile time.
#include <algorithm>
#include <array>
#include <span>

#include "shapes/templates/builders.h"
#include "shapes/templates/extended_notation.h"

namespace kx::templates {

namespace {

using namespace notation;
using namespace notation_more;

constexpr int32_t kSide = kGeometryBoxSize;
constexpr int32_t kHalf = kSide / 2;
constexpr int32_t kBevel = 1400;
constexpr int32_t kCornerStretch = 10800;

// At scale 1, dx counts to the right of the centre and dy downwards, so a negative dy is above it.
struct Offset {
    int dx, dy;
};

// The bevel's insets, then the icon's scale and centre.
enum : int { InsetX, InsetY, InsetRight, InsetBottom, Shrink, Scale, CenterX, CenterY, FirstIconGuide };
// Entries stand in the order of the enum above, because vertices and later guides refer to them by
// position. Shrink is the half side less the bevel, and Scale is that as a share of the half side:
// 1 with no bevel, 0.5 when the bevel takes half of the half side, which turns an offset of 8000
// into 4000. Scale is a fraction, so the icon depends on guide values keeping their fractions.
constexpr GuideFormula kFrameGuides[] = {Val(Adj(0)),           Val(Adj(0)),
                                         Sum(Wx, 0, Adj(0)),    Sum(Hy, 0, Adj(0)),
                                         Sum(kHalf, 0, Adj(0)), MulDiv(F(Shrink), 1, kHalf),
                                         MulDiv(Wx, 1, 2),      MulDiv(Hy, 1, 2)};
// The blank button insets both axes by the same value, a hair less than a0.
constexpr GuideFormula kBlankFrameGuides[] = {MulDiv(Adj(0), 21599, 21600), Val(F(0)), Sum(Wx, 0, F(0)),
                                              Sum(Hy, 0, F(0))};

// The face, then the top, right, bottom and left bevels.
constexpr PathVertex kFrame[] = {P(0, 0),
                                 P(kSide, 0),
                                 P(kSide, kSide),
                                 P(0, kSide),
                                 P(0, 0),
                                 P(kSide, 0),
                                 P(G(InsetRight), G(InsetY)),
                                 P(G(InsetX), G(InsetY)),
                                 P(kSide, 0),
                                 P(kSide, kSide),
                                 P(G(InsetRight), G(InsetBottom)),
                                 P(G(InsetRight), G(InsetY)),
                                 P(kSide, kSide),
                                 P(0, kSide),
                                 P(G(InsetX), G(InsetBottom)),
                                 P(G(InsetRight), G(InsetBottom)),
                                 P(0, kSide),
                                 P(0, 0),
                                 P(G(InsetX), G(InsetY)),
                                 P(G(InsetX), G(InsetBottom))};
// One closed figure with four corners. Five of them use up the twenty vertices of kFrame, four
// apiece, which is why shared corners are written again there.
constexpr PathSegment kFrameQuad[] = {M(), L(3), Z, N};
constexpr size_t kFrameSegments = 5 * std::size(kFrameQuad);

// Arrays sized exactly for the frame followed by one icon. The home icon has 23 points and 12 path
// segments, so its button holds 20 + 23 = 43 vertices, 20 + 12 = 32 segments and 8 + 4 * 23 = 100
// guides.
template <size_t Points, size_t Segments>
struct Button {
    std::array<PathVertex, std::size(kFrame) + Points> vertices{};
    std::array<PathSegment, kFrameSegments + Segments> segments{};
    std::array<GuideFormula, std::size(kFrameGuides) + 4 * Points> guides{};
};

// Both sizes are deduced from the icon's tables. The path has to use up exactly the icon's points:
// a move, a line and an X step take one each, a C step takes three. For the home icon that is 11 +
// 4 + 8 = 23.
template <size_t Points, size_t Segments>
constexpr Button<Points, Segments> MakeButton(const Offset (&icon)[Points],
                                              const PathSegment (&path)[Segments]) {
    Button<Points, Segments> b;
    size_t v = 0, s = 0, g = 0;
    for (const PathVertex& corner : kFrame)
        b.vertices[v++] = corner;
    for (int bevel = 0; bevel < 5; ++bevel)
        for (const PathSegment& segment : kFrameQuad)
            b.segments[s++] = segment;
    for (const PathSegment& segment : path)
        b.segments[s++] = segment;
    // The frame's guides go in first, since the icon's guides name Scale, CenterX and CenterY by
    // fixed numbers. Each guide refers only to guides before it.
    for (const GuideFormula& guide : kFrameGuides)
        b.guides[g++] = guide;
    for (const Offset& o : icon) {
        // Both numbers are taken before g moves on. For the first icon point x is 8 and y is 10:
        // guides 8 and 10 are the products, 9 and 11 the sums, and the vertex names the two sums.
        const int x = int(g), y = int(g) + 2;
        b.guides[g++] = MulDiv(o.dx, F(Scale), 1);
        b.guides[g++] = Sum(F(CenterX), F(x));
        b.guides[g++] = MulDiv(o.dy, F(Scale), 1);
        b.guides[g++] = Sum(F(CenterY), F(y));
        b.vertices[v++] = P(G(x + 1), G(y + 1));
    }
    return b;
}

// Three figures of 11, 4 and 8 points: the whole silhouette, the chimney again, and the walls
// running round the doorway. Points that figures share are repeated, because each figure reads on
// from where the last one stopped.
constexpr Offset kHome[] = {{0, -8000},    {2960, -5000}, {2960, -7000}, {5000, -7000}, {5000, -2960},
                            {8000, 0},     {6100, 0},     {6100, 8260},  {-6100, 8260}, {-6100, 0},
                            {-8000, 0},    {2960, -5000}, {2960, -7000}, {5000, -7000}, {5000, -2960},
                            {-1060, 4020}, {1060, 4020},  {1060, 8260},  {6100, 8260},  {6100, 0},
                            {-6100, 0},    {-6100, 8260}, {-1060, 8260}};
constexpr PathSegment kHomePath[] = {M(), L(10), Z, N, M(), L(3), Z, N, M(), L(7), Z, N};

// The first five points are the dot, its start repeated so that four quarter arcs come back round.
// The other 28 trace the question mark's hook: 1 + 1 + 12 + 1 + 12 + 1.
constexpr Offset kHelp[] = {{0, 4600},      {-1690, 6290},  {0, 7980},      {1690, 6290},   {0, 4600},
                            {1270, 4000},   {1270, 1750},   {1270, 800},    {1650, 0},      {2340, 0},
                            {3640, 0},      {4670, -1570},  {4670, -3390},  {4670, -6050},  {2540, -8050},
                            {0, -8050},     {-2540, -8050}, {-4460, -6050}, {-4460, -3390}, {-2330, -3390},
                            {-2330, -4700}, {-1270, -5720}, {0, -5720},     {1270, -5720},  {2340, -4700},
                            {2340, -3390},  {2340, -2540},  {1800, -1700},  {1270, -1700},  {0, -1700},
                            {-1270, 0},     {-1270, 1750},  {-1270, 4000}};
constexpr PathSegment kHelpPath[] = {M(), X(4), Z, N, M(), L(), C(4), L(), C(4), L(), Z, N};

// A disc of radius 8050, a dot of radius 2060 about (0, -5560), then the ten corners of the
// letter's stem.
constexpr Offset kInformation[] = {
    {0, -8050},   {-8050, 0},    {0, 8050},     {8050, 0},      {0, -8050},     {0, -7620},    {-2060, -5560},
    {0, -3500},   {2060, -5560}, {0, -7620},    {-2960, -2960}, {1480, -2960},  {1480, 5080},  {2960, 5080},
    {2960, 6140}, {-2960, 6140}, {-2960, 5080}, {-1480, 5080},  {-1480, -1920}, {-2960, -1920}};
constexpr PathSegment kInformationPath[] = {M(), X(4), Z, N, M(), X(4), Z, N, M(), L(9), Z, N};

// These two triangles mirror each other left to right and share one path, so both must keep three
// points.
constexpr Offset kForward[] = {{-8050, -8050}, {8050, 0}, {-8050, 8050}};
constexpr Offset kBack[] = {{-8050, 0}, {8050, -8050}, {8050, 8050}};
constexpr PathSegment kTrianglePath[] = {M(), L(2), Z, N};

// The triangle's tip stops at 4020 and the bar runs from 6140 to 8050, which leaves a gap of 2120
// between them. The next table is its mirror image.
constexpr Offset kEnd[] = {{4020, 0},    {-8050, 8050}, {-8050, -8050}, {6140, -8050},
                           {6140, 8050}, {8050, 8050},  {8050, -8050}};
constexpr Offset kBeginning[] = {{-4020, 0},     {8050, -8050}, {8050, 8050}, {-8050, -8050},
                                 {-6140, -8050}, {-6140, 8050}, {-8050, 8050}};
constexpr PathSegment kTriangleAndBarPath[] = {M(), L(2), Z, N, M(), L(3), Z, N};

// A bent arrow in one figure: along the inner bend, round the arrow head at the upper right, then
// back along the outer bend. Each rounded corner is one C step, two control points and an end
// point.
constexpr Offset kReturn[] = {{-8050, -3800}, {-4020, -3800}, {-4020, 2330}, {-4020, 3390}, {-3100, 4230},
                              {-1910, 4230},  {0, 4230},      {1190, 4230},  {2110, 3390},  {2110, 2330},
                              {2110, -3800},  {0, -3800},     {4030, -7830}, {8250, -3800}, {6140, -3800},
                              {6140, 2330},   {6140, 5510},   {3180, 8450},  {0, 8450},     {-1910, 8450},
                              {-5090, 8450},  {-8050, 5510},  {-8050, 2330}};
constexpr PathSegment kReturnPath[] = {M(), L(2), C(), L(), C(), L(6), C(), L(), C(), Z, N};

// Five points for the page with its corner cut off, then three for the folded corner, which reuses
// both ends of the cut.
constexpr Offset kDocument[] = {{-6350, -7830}, {1690, -7830}, {6350, -3810}, {6350, 7830},
                                {-6350, 7830},  {1690, -7830}, {6350, -3810}, {1690, -3810}};
constexpr PathSegment kDocumentPath[] = {M(), L(4), Z, N, M(), L(2), Z, N};

constexpr Offset kSound[] = {{-8050, -2750}, {-2960, -2750}, {2120, -8050}, {2120, 8050},
                             {-2960, 2750},  {-8050, 2750},  {4020, 0},     {8050, 0},
                             {4020, -2750},  {8050, -5930},  {4020, 2750},  {8050, 5930}};
// The speaker is closed, but the three sound lines have no Z and stay open strokes of two points
// each.
constexpr PathSegment kSoundPath[] = {M(), L(5), Z, N, M(), L(), N, M(), L(), N, M(), L(), N};

constexpr Offset kMovie[] = {{-8050, -4020}, {-7000, -4020}, {-6560, -3600}, {4020, -3600}, {4660, -2960},
                             {4660, -2330},  {6780, -2330},  {7200, -2960},  {8050, -2960}, {8050, 2960},
                             {7200, 2960},   {6780, 2330},   {4660, 2330},   {4660, 3800},  {-6350, 3800},
                             {-6350, -1060}, {-6560, -1060}, {-7000, -640},  {-8050, -640}};
// The move takes the first of the 19 points and the lines take the other 18.
constexpr PathSegment kMoviePath[] = {M(), L(18), Z, N};

// These are evaluated at compile time, so a write past the end of an array in MakeButton stops the
// build.
constexpr auto kHomeButton = MakeButton(kHome, kHomePath);
constexpr auto kHelpButton = MakeButton(kHelp, kHelpPath);
constexpr auto kInformationButton = MakeButton(kInformation, kInformationPath);
constexpr auto kForwardButton = MakeButton(kForward, kTrianglePath);
constexpr auto kBackButton = MakeButton(kBack, kTrianglePath);
constexpr auto kEndButton = MakeButton(kEnd, kTriangleAndBarPath);
constexpr auto kBeginningButton = MakeButton(kBeginning, kTriangleAndBarPath);
constexpr auto kReturnButton = MakeButton(kReturn, kReturnPath);
constexpr auto kDocumentButton = MakeButton(kDocument, kDocumentPath);
constexpr auto kSoundButton = MakeButton(kSound, kSoundPath);
constexpr auto kMovieButton = MakeButton(kMovie, kMoviePath);

// Repeats the quad's four segments five times; entry 5, for example, is 5 % 4 = 1, the L(3). The
// blank button can't come from MakeButton, whose array parameters can't be empty.
constexpr std::array<PathSegment, kFrameSegments> kBlankSegments = [] {
    std::array<PathSegment, kFrameSegments> s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = kFrameQuad[i % std::size(kFrameQuad)];
    return s;
}();

using S = SubpathShade;
constexpr S kL1 = S::LightenLess, kL2 = S::Lighten, kD3 = S::DarkenLess, kD4 = S::Darken;
// Top, right, bottom and left bevels, then the icon's figures.
constexpr SubpathShade kBevelShades[] = {kL2, kD4, kD3, kL1};
// The face is the first sub-path and has no entry, so a list is one shorter than the number of
// sub-paths: home has 5 + 3 = 8 and lists seven shades.
constexpr SubpathShade kHomeShades[] = {kL2, kD4, kD3, kL1, kD4, kD3, kD3};
// Help and information swap the top and left bevel shades compared with the other buttons.
constexpr SubpathShade kHelpShades[] = {kL1, kD4, kD3, kL2, kD4, kD4};
constexpr SubpathShade kInformationShades[] = {kL1, kD4, kD3, kL2, kD4, kL1, kL1};
constexpr SubpathShade kOneFigureShades[] = {kL2, kD4, kD3, kL1, kD4};
constexpr SubpathShade kTwoFigureShades[] = {kL2, kD4, kD3, kL1, kD4, kD4};
constexpr SubpathShade kDocumentShades[] = {kL2, kD4, kD3, kL1, kD3, kD4};
// Each sound line is a sub-path of its own and so takes an entry, though it is open.
constexpr SubpathShade kSoundShades[] = {kL2, kD4, kD3, kL1, kD4, kD4, kD4, kD4};

// Buttons differ in type with the size of their icon; this brings them to one type, so that a
// single table can hold them.
template <typename B>
constexpr OutlineTemplate Of(const B& button, std::span<const SubpathShade> shades) {
    return {button.vertices, button.segments, button.guides, shades, 0};
}

struct ButtonKind {
    int32_t type;
    OutlineTemplate outline;
};

// Type 189 brings its own four guides. It can still share kFrame, whose vertices name only guides
// 0 to 3, and both guide sets hold the insets there in the same order.
constexpr ButtonKind kKinds[] = {
    {189, {kFrame, kBlankSegments, kBlankFrameGuides, kBevelShades, 0}},
    {190, Of(kHomeButton, kHomeShades)},
    {191, Of(kHelpButton, kHelpShades)},
    {192, Of(kInformationButton, kInformationShades)},
    {193, Of(kForwardButton, kOneFigureShades)},
    {194, Of(kBackButton, kOneFigureShades)},
    {195, Of(kEndButton, kTwoFigureShades)},
    {196, Of(kBeginningButton, kTwoFigureShades)},
    {197, Of(kReturnButton, kOneFigureShades)},
    {198, Of(kDocumentButton, kDocumentShades)},
    {199, Of(kSoundButton, kSoundShades)},
    {200, Of(kMovieButton, kOneFigureShades)},
};

}  // namespace

// Looks the type up in kKinds, then sets the bevel and stretch values and loads the tables. A type
// outside 189 to 200 leaves the outline untouched.
void BuildActionButton(const OutlineSource& source, Outline& outline) {
    const auto* kind = std::ranges::find(kKinds, source.shapeType, &ButtonKind::type);
    if (kind == std::end(kKinds)) return;
    // DrawingML gives the bevel as it stands, and none when it is not given.
    outline.adjust[0] = source.AdjustOr(0, source.drawingML ? 0 : kBevel);
    outline.stretchX = kCornerStretch;
    outline.stretchY = kCornerStretch;
    outline.LoadOutline(kind->outline);
}

}  // namespace kx::templates
