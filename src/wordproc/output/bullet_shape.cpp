// Bullets of symbol fonts that the device cannot draw as text become drawn bullet shapes.
#include "pageobj/model/shape_objects.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/output/frame_text.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

constexpr uint16_t kBulletShapeType = 210;
constexpr char16_t kSectionSign = 167;
constexpr char16_t kBlackSquare = 9632;
constexpr double kWidthShare = 0.865, kSizeShare = 0.8;

struct BulletEntry {
    char16_t ch;
    double factor;
    uint16_t kind;
};
constexpr double kDefaultFactor = 0.296;
constexpr uint16_t kDefaultKind = 1;
// The lookup takes the first row whose character matches, so a character should stand here once.
// Characters without a row get the two defaults above, which equal the row of 8226.
constexpr BulletEntry kBullets[] = {
    {8226, 0.296, 1}, {117, 1.0, 3},   {167, 0.37, 5},  {9675, 0.703, 2}, {108, 0.703, 1}, {9679, 0.5, 1},
    {118, 0.785, 4},  {216, 0.777, 7}, {252, 0.814, 8}, {9633, 0.9, 6},   {9632, 0.9, 13}, {9635, 0.5, 5},
    {110, 0.7, 5},    {9642, 0.37, 5}, {8211, 0.7, 9},  {45, 0.36, 9},
};

const BulletEntry* FindBullet(char16_t ch) {
    for (const BulletEntry& entry : kBullets)
        if (entry.ch == ch) return &entry;
    return nullptr;
}

}  // namespace

double BulletSizeFactor(char16_t ch) {
    const BulletEntry* entry = FindBullet(ch);
    return entry ? entry->factor : kDefaultFactor;
}

uint16_t BulletKind(char16_t ch) {
    const BulletEntry* entry = FindBullet(ch);
    return entry ? entry->kind : kDefaultKind;
}

bool EmitBulletShape(WpPageOutput& /*output*/, WpDocument& document, PageObjectPage* target, int32_t x,
                     int32_t y, int32_t width, int32_t size, uint32_t color, char16_t ch) {
    // Without a page nothing is made. The caller learns it from the false answer and has to treat
    // the bullet as not drawn.
    if (!target) return false;
    // The symbol rule draws the section sign as a black square.
    if (document.viewRules.symbolRule && ch == kSectionSign) ch = kBlackSquare;
    auto shape = std::make_unique<PageShape>();
    shape->type = kBulletShapeType;
    // Both products are cut to whole units, one after the other. With width 100 and character 108
    // the first gives 86 and the second, 86 * 0.703, gives d = 60. A section sign replaced above
    // is measured, and later given its kind, by the row of the black square.
    const auto d = static_cast<int32_t>(static_cast<int32_t>(width * kWidthShare) * BulletSizeFactor(ch));
    // The square is centred in the upper 0.8 of the size: with size 200 and d = 60 it starts (160
    // - 60) / 2 = 50 below y.
    shape->bounds = {x, static_cast<int32_t>(y + (size * kSizeShare - d) * 0.5), d, d};
    ShapePropertyRecord* record = shape->AddProperty(uint16_t(ShapePropertyKind::ColorMode));
    if (!record) return false;
    auto& mode = record->As<ShapePropertyKind::ColorMode>();
    mode.color = static_cast<int32_t>(color);
    mode.mode = static_cast<uint8_t>(BulletKind(ch));
    // The page gets the shape only once its record is filled; the return above therefore drops the
    // shape and leaves the page as it was.
    target->Append(std::move(shape));
    return true;
}

}  // namespace kx
