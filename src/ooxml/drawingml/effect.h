// DrawingML effects: the shadows, and the luminance, opacity, colour-change and duotone effects of
// pictures, which are what the drawers use.
#pragma once

#include <cstdint>
#include <memory>

#include "ooxml/drawingml/fill.h"

namespace kx {

enum class EffectKind : uint8_t {
    Other = 0,
    AlphaModFix = 6,
    ColorChange = 12,
    Duotone = 15,
    Luminance = 22,
    OuterShadow = 25,
    PresetShadow = 26,
};

class Effect : public SaxHandler {
  public:
    Effect(DrawingContext context, EffectKind kind) : kind(kind), color(context) {}
    // The colour child; a colour change's clrFrom and clrTo; a duotone's first two colours.
    int start(SaxElementRecord& record) override;

    EffectKind kind;
    int32_t direction = 0;                 // whole degrees
    int32_t distance = 0;                  // EMU
    int32_t blurRadius = 0;                // EMU
    int32_t brightness = 0, contrast = 0;  // percent, of a luminance effect
    int32_t amount = 100000;               // an opacity effect's, 1000ths of a percent
    bool useAlpha = false;                 // a colour change that compares alpha too
    OpcString preset;                      // a preset shadow's prst
    // The shadow's colour; the colour a colour change replaces; a duotone's dark colour.
    SolidFill color;
    // The colour a colour change puts in its place; a duotone's light colour.
    std::unique_ptr<SolidFill> toColor;

  private:
    int startDuotoneColor(SaxElementRecord& record);
};

// The effect object of an effect element, installed for its content; null for another element.
std::unique_ptr<Effect> CreateEffect(DrawingContext context, SaxElementRecord& record);

// An effectLst or effectDag, or the theme's effect style list, whose effectStyle elements each
// contribute their first effect (null for a style with none), in their own places.
class EffectContainer : public SaxHandler {
  public:
    explicit EffectContainer(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    void add(std::unique_ptr<Effect> effect) { effects_.push_back(std::move(effect)); }
    Effect* at(int32_t index) const;
    size_t size() const { return effects_.size(); }

  private:
    DrawingContext context_;
    Vector<std::unique_ptr<Effect>> effects_;
    bool inStyle_ = false;  // reading the theme's effect styles: one effect each
    bool styleTaken_ = false;
};

}  // namespace kx
