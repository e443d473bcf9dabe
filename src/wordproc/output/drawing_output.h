// Drawing frames and pictures into page objects: plain lines, boxes and ellipses become primitives;
// lines with arrow heads, polylines, preset shapes and text effects become page shapes with their
// property records; pictures become page pictures or the picture fill of a shape, with their page
// images. Pictures are never decoded here: a page image holds the stored bytes (borrowed from the
// document's picture store) or a picture source that decodes when the page is drawn.
//
// A null page leaves a made shape in the frame's place and draws nothing (the caller keeps it).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"

namespace kx {

class FillProps;
class FrameNode;
class PageImage;
class PageObjectPage;
class PageShape;
class PageSource;
class ShapeBase;
class ShapeProps;
class WpDocument;
class WpPage;
class WpPageOutput;
struct Dib;

void EmitDrawingObject(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                       FrameNode& frame, bool outlineOnly);
// The shape of a text frame or table.
void EmitShapeOutline(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                      FrameNode& frame);
bool EmitLineShape(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame);
bool EmitPolylineShape(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame);
// 0 without a shape; else the fill's answer (false: a picture fill still to be drawn).
int8_t EmitPresetShape(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame);

bool EmitFillProperties(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame,
                        const FillProps& fill, PageShape& shape);
void EmitShadowProperty(ShapeProps& props, PageShape& shape);
void EmitAdjustProperties(const ShapeBase& base, PageShape& shape);
void EmitArrowHeadProperties(const ShapeProps& props, PageShape& shape);
// The flip record's value from the properties' flip bytes; 0 for none.
uint16_t FlipCode(const ShapeProps& props);

// What a picture frame shows, as the output reads it from the model.
struct FramePicture {
    PageSource* source = nullptr;     // decodes at draw time; stays the document's
    std::span<const uint8_t> stored;  // the picture store's bytes, borrowed
    int32_t sizeHint = -1;
    bool tiled = false;
};
FramePicture PictureOfFrame(WpPageOutput& output, WpDocument& document, FrameNode& frame);

// The picture of a frame: a page picture, or the picture fill of `targetShape` (or of a new frame
// shape); false when nothing was drawn.
bool EmitFrameShape(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame,
                    PageShape* targetShape);

struct PictureEmission {
    PageImage* image = nullptr;
    int32_t imageIndex = -1;
    bool textEffect = false;
    int32_t rotation = 0;
    bool tiled = false;
};
void EmitPictureProperties(WpPageOutput& output, PageObjectPage* target, PageShape& shape, FrameNode& frame,
                           const PictureEmission& picture);

// An animated picture: its canvas in pixels and its frames, each a bitmap placed on the canvas. The
// frames' bitmaps stay their owner's.
struct AnimationFrame {
    const Dib* bitmap = nullptr;
    int32_t x = 0, y = 0;  // pixels on the canvas
    int32_t delay = 0;
    uint32_t key = 0xFFFFFFFF;  // transparent colour, RGB565 with the colour bit; -1 none
    uint8_t disposal = 0;       // 2: the frame's area returns to the background after it
};
struct AnimatedPicture {
    int32_t width = 0, height = 0;
    uint32_t animationWord = 0;
    std::span<const AnimationFrame> frames;
};
// One page picture stepping through the frames, each composed onto the canvas and scaled to the
// picture's size in a page image of its own. Frames that cannot be composed are dropped from the
// end; false when no page picture can be made.
bool ComposeAnimationFrames(WpPageOutput& output, WpDocument& document, PageObjectPage& target,
                            FrameNode& frame, const AnimatedPicture& picture, uint32_t background);

// Removes image `index` of the page's list; nothing for an index past it.
void RemovePageImageAt(PageObjectPage& page, size_t index);

}  // namespace kx
