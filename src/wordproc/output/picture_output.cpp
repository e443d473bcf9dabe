// Pictures of frames: a page picture or a shape's picture fill, with the page image that holds the
// stored bytes or the source that decodes them; and animated pictures composed frame by frame.
#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/resample.h"
#include "image/codecs/gif_decoder.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/shape_objects.h"
#include "wordproc/model/drawing_object.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/output/drawing_output.h"
#include "wordproc/output/embedded_object.h"
#include "wordproc/output/frame_text.h"
#include "wordproc/output/page_output.h"
#include "wordproc/output/shape_records.h"

namespace kx {
namespace {

using K = ShapePropertyKind;

constexpr uint8_t kPictureFill = 0x80;  // frame flags1
constexpr uint16_t kPictureFrameType = 75;
constexpr int32_t kNoShapeTypeCode = -1;
constexpr int32_t kMinPictureSide = 2;  // twips
// An inch has 1440 twips, and 1440 / 96 = 15. An animation frame set 10 pixels to the right is
// thus stored with an offset of 150.
constexpr int32_t kTwipsPerPixel = 15;  // 96 dpi at 100 %
constexpr int32_t kNoPictureError = 16;
// The disposal value after which a frame's area is cleared before the next frame is drawn.
constexpr uint8_t kReturnsToBackground = 2;

ObjectBounds BoundsOf(const Rect& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

struct Flips {
    uint8_t vertical = 0, horizontal = 0;
};

// A frame without a shape has no flips. The initializer follows the member order of the struct,
// vertical before horizontal, so the two must be kept in step.
Flips FlipsOf(const FrameNode& frame) {
    const ShapeBase* shape = frame.shape();
    return shape ? Flips{shape->flipV, shape->flipH} : Flips{};
}

// Adds the picture object and links it to a page image by index; the image itself is added
// separately by the callers. An index of -1 means that no image belongs to it. Null comes back
// when the builder gives no object, and then nothing has been filled in.
PagePicture* AddPicture(WpPageOutput& output, WpDocument& document, PageObjectPage& target, FrameNode& frame,
                        int32_t index, BoundsMode bounds) {
    auto* picture = ObjectAs<PagePicture>(
        output.builder().AddObject(&target, static_cast<uint32_t>(ObjectKind::Picture)));
    if (!picture) return nullptr;
    picture->imageIndex = static_cast<int16_t>(index);
    picture->hyperlink = EmitFrameHyperlink(output, document, frame);
    picture->bounds = BoundsOf(frame.boundingRect(bounds, false));
    const Flips flips = FlipsOf(frame);
    picture->flipVertical = flips.vertical;
    picture->flipHorizontal = flips.horizontal;
    return picture;
}

// The image of a source is registered with the shared document, so that a page kept in the page
// cache and read back while the document is open still finds it.
PageImage* AddImage(WpPageOutput& output, PageObjectPage& target, const FramePicture& picture) {
    PageImage* image = output.builder().AddPageImage(target);
    if (!image) return nullptr;
    // A source takes precedence over stored bytes. The bytes are borrowed, not copied, so their
    // owner has to outlive this use of the image. With neither, the image is still added and takes
    // up an index, but holds no picture.
    if (picture.source) {
        image->source = picture.source;
        image->sourceId = output.currentDocument().pictureSources.Register(picture.source);
    } else if (!picture.stored.empty()) {
        image->BorrowData(picture.stored.data(), static_cast<uint32_t>(picture.stored.size()));
    }
    image->imageWord = picture.sizeHint;
    return image;
}

// The brightness and contrast a picture frame was given, in percent.
template <class PictureRecord>
void SetPictureLook(FrameNode& frame, PictureRecord& record) {
    const PictureFrameNode* picture = frame.asPictureFrame();
    if (!picture) return;
    if (picture->brightnessSet) record.adjustSigned[0] = SaturateCast<int16_t>(picture->brightness);
    if (picture->contrastSet) record.adjustSigned[1] = SaturateCast<int16_t>(picture->contrast);
}

bool HoldsPicture(const PageImage& image) {
    return image.source || !image.Data().empty();
}

// The frames of an animated picture, decoded from its stored bytes; they own the bitmaps that the
// composed page images are made from.
struct DecodedAnimation {
    GifAnimationPtr decoded;
    Vector<AnimationFrame> frames;
    AnimatedPicture picture;
};

// Takes the leading run of frames that have a bitmap. If the third of five has none, two frames
// are used. The result is false when no frame is left or the screen size is not positive, and the
// caller then falls back to a still picture.
bool DecodeAnimation(std::span<const uint8_t> stored, DecodedAnimation& out) {
    out.decoded = DecodeGifFrames(PictureSource::FromMemory(stored.data(), stored.size()), DecodeArgs{});
    if (!out.decoded || out.decoded->frames.empty()) return false;
    for (const GifFrame& f : out.decoded->frames) {
        if (!f.dib) break;
        out.frames.push_back({.bitmap = f.dib.get(),
                              .x = f.left,
                              .y = f.top,
                              .delay = f.delay,
                              .key = f.transparent,
                              .disposal = static_cast<uint8_t>(f.disposal)});
    }
    const GifAnimation& gif = *out.decoded;
    out.picture = {.width = SaturateCast<int32_t>(gif.screenWidth),
                   .height = SaturateCast<int32_t>(gif.screenHeight),
                   .animationWord = gif.loopCount,
                   .frames = out.frames};
    return !out.frames.empty() && out.picture.width > 0 && out.picture.height > 0;
}

// A frame that could not be composed still borrows its decoded bitmap, which goes when the
// emission ends: it is left without data rather than pointing at freed memory.
void DropBorrowedFrames(PageObjectPage& target, size_t first) {
    for (size_t i = first; i < target.GetImageCount(); ++i)
        if (PageImage* image = target.GetImage(i); image && !image->OwnsData()) image->ReleaseData();
}

// The return value says whether the bytes could be decoded, and emitted whether the picture was
// composed. The caller needs both: undecodable bytes are tried as a still picture, a failed
// composition is not.
bool EmitAnimatedPicture(WpPageOutput& output, WpDocument& document, PageObjectPage& target, FrameNode& frame,
                         std::span<const uint8_t> stored, bool& emitted) {
    DecodedAnimation animation;
    if (!DecodeAnimation(stored, animation)) return false;
    // Taken before composing adds its images, so the cleanup leaves the earlier images of the page
    // alone.
    const size_t first = target.GetImageCount();
    emitted =
        ComposeAnimationFrames(output, document, target, frame, animation.picture, output.viewBackground);
    // Must run while the decoded animation is still in scope, since its bitmaps are freed on
    // return.
    DropBorrowedFrames(target, first);
    return true;
}

}  // namespace

// Looks for the picture in a fixed order and stops at the first hit: the frame's own source, a
// source made from the BLIP record, the stored picture data, then the bytes of the embedded
// object. If all fail, source and stored are both empty, which callers test for. Tiling and size
// hint are filled in for any picture frame, whichever way is taken.
FramePicture PictureOfFrame(WpPageOutput& output, WpDocument& document, FrameNode& frame) {
    FramePicture picture;
    PictureFrameNode* pictureFrame = frame.asPictureFrame();
    if (!pictureFrame) return picture;
    picture.tiled = pictureFrame->tiled();
    picture.sizeHint = pictureFrame->sizeHint;
    // A picture a reader found in its package decodes from there when the page is drawn.
    picture.source = pictureFrame->source;
    if (picture.source) return picture;
    // A .doc picture is decoded from its BLIP record, through the reader's streams, when drawn.
    if (pictureFrame->streamKind != DocPictureStream::None &&
        pictureFrame->blipOffset != PictureFrameNode::kNoBlipOffset && document.pictureStreams) {
        // The streams are handed over before the source is asked for. If no source results, the
        // search goes on with the stored data below.
        output.setPictureStreams(document.pictureStreams);
        const PictureCrop& c = pictureFrame->crop;
        const double crop[4] = {c.left, c.top, c.right, c.bottom};
        const int32_t values[3] = {pictureFrame->pictureValues[0], pictureFrame->pictureValues[1],
                                   static_cast<int32_t>(pictureFrame->pictureFlags)};
        picture.source =
            output.findOrCreatePictureSource(static_cast<int32_t>(pictureFrame->streamKind),
                                             pictureFrame->blipOffset, pictureFrame->sizeHint, crop, values);
        if (picture.source) return picture;
    }
    picture.stored = pictureFrame->pictureData(&document);
    if (picture.stored.empty() && pictureFrame->objectData)
        picture.stored = pictureFrame->objectData->bytes();
    return picture;
}

// True means that the picture was handled, false that there was no picture, no target page or no
// finished animation. With a target shape the picture goes into that shape; without one, a frame
// with the picture-fill flag gets a new shape.
bool EmitFrameShape(WpPageOutput& output, WpDocument& document, PageObjectPage* target, FrameNode& frame,
                    PageShape* targetShape) {
    const int32_t rotation = frame.shape() ? frame.shape()->rotation : 0;
    const bool pictureFill = frame.flags1 & kPictureFill;
    const FramePicture picture = PictureOfFrame(output, document, frame);
    // An empty picture still leaves a picture object with index -1 and an image that carries the
    // size hint, provided there is a target and both sides measure at least 2 twips. A frame 1
    // twip wide leaves nothing. The result is false either way.
    if (!picture.source && picture.stored.empty()) {
        if (frame.rect.right - frame.rect.left < kMinPictureSide ||
            frame.rect.bottom - frame.rect.top < kMinPictureSide || !target)
            return false;
        AddPicture(output, document, *target, frame, -1, BoundsMode::Drawn);
        if (PageImage* image = output.builder().AddPageImage(*target)) image->imageWord = picture.sizeHint;
        return false;
    }
    if (!target) return false;
    const PictureFrameNode* pictureFrame = frame.asPictureFrame();
    // Stored bytes that cannot be decoded into frames are shown as a still picture.
    bool animated = false;
    // Only stored bytes are composed frame by frame; an animated picture that comes from a source
    // takes the still path.
    if (pictureFrame && pictureFrame->animated && !picture.source &&
        EmitAnimatedPicture(output, document, *target, frame, picture.stored, animated))
        return animated;
    // Read before the image is added, so it is the position that image will get: with 4 images on
    // the page the new one has index 4.
    const auto index = static_cast<int32_t>(target->GetImageCount());
    PagePicture* made = nullptr;
    PageShape* shape = targetShape;
    if (targetShape || !pictureFill) {
        // Given a target shape, a flagged frame with no shape of its own, or with one of type -1,
        // becomes a plain picture object instead. The target shape then gets no picture
        // properties, because the function returns once the image is added.
        if ((!frame.shape() || frame.shape()->type == kNoShapeTypeCode) && pictureFill)
            made = AddPicture(output, document, *target, frame, index, BoundsMode::Frame);
    } else {
        auto fresh = std::make_unique<PageShape>();
        // The plain pointer stays valid after the move into the page: ownership changes hands, the
        // object does not move.
        shape = fresh.get();
        shape->type = frame.shape() ? static_cast<uint16_t>(frame.shape()->type) : kPictureFrameType;
        shape->bounds = BoundsOf(frame.rect);
        if (const DrawingObject* drawing = frame.drawing()) {
            const LineProps& line = drawing->line();
            AddShapeValue<K::LineDash>(*shape, line.dash);
            AddShapeValue<K::LineCompound>(*shape, line.compound);
            // A line that is switched off is written as colour -1, while its dash, compound and
            // width values are kept.
            AddShapeValue<K::LineColor>(*shape, line.isOn() ? line.color : -1);
            AddShapeValue<K::LineWidth>(*shape, std::clamp(line.width, 0, 0xFFFF));
        }
        target->Append(std::move(fresh));
    }
    PageImage* image = AddImage(output, *target, picture);
    if (made || !shape) return true;
    const bool textEffect = frame.shape() && frame.shape()->IsTextEffect() && frame.shape()->fill().tileFlag;
    EmitPictureProperties(output, target, *shape, frame,
                          {.image = image,
                           .imageIndex = index,
                           .textEffect = textEffect,
                           .rotation = rotation,
                           .tiled = picture.tiled});
    return true;
}

// Writes the picture either into the given shape or, for a rotated picture fill that is neither
// tiled nor a text effect, into a separate shape that carries the rotation. In the second case the
// given shape is left unchanged.
void EmitPictureProperties(WpPageOutput& /*output*/, PageObjectPage* target, PageShape& shape,
                           FrameNode& frame, const PictureEmission& picture) {
    // An image that is missing or holds no picture gives kNoIndex and size 0, so the record does
    // not refer to an empty image.
    const bool held = picture.image && HoldsPicture(*picture.image);
    const int16_t index = held ? static_cast<int16_t>(picture.imageIndex) : kNoIndex;
    const uint32_t size = held ? static_cast<uint32_t>(picture.image->Data().size()) : 0;
    const int32_t pictureType = frame.asPictureFrame() ? frame.asPictureFrame()->pictureType : 0;
    const bool pictureFill = frame.flags1 & kPictureFill;
    if (!picture.tiled && !picture.textEffect && picture.rotation != 0 && pictureFill && target) {
        // A turned picture gets a frame shape of its own, drawn under the shape that holds it.
        auto own = std::make_unique<PageShape>();
        own->type = kPictureFrameType;
        own->bounds = BoundsOf(frame.rect);
        own->keepBoxOnRotation = shape.keepBoxOnRotation;
        own->drawingMLSource = shape.drawingMLSource;
        if (auto* p = AddShapeRecord<K::Picture>(*own)) {
            SetPictureLook(frame, *p);
            p->imageType = static_cast<int16_t>(pictureType);
            p->index = index;
            p->word = size;
            p->fillSlot = 0;
        }
        AddShapeValue<K::Rotation>(*own, picture.rotation);
        if (const ShapeBase* base = frame.shape())
            if (const uint16_t flip = FlipCode(*base)) AddShapeValue<K::Flip>(*own, flip);
        auto& objects = target->objects;
        // Goes in just before the last object: a list of A and S becomes A, own, S. The position
        // relies on the holding shape being last in the list. An empty list has no last element to
        // step back to, hence the separate case.
        objects.insert(objects.empty() ? objects.end() : objects.end() - 1, std::move(own));
        return;
    }
    // The fill type and flags[0] below depend on the same condition and have to change together: 5
    // with flag 1 when tiled or a text effect, 4 with flag 0 otherwise.
    AddShapeValue<K::FillType>(shape, picture.tiled || picture.textEffect ? 5 : 4);
    if (auto* p = AddShapeRecord<K::Picture>(shape)) {
        SetPictureLook(frame, *p);
        p->index = index;
        p->word = size;
        p->flags[0] = picture.tiled || picture.textEffect ? 1 : 0;
        p->flags[1] = static_cast<uint8_t>(picture.rotation & 0xFF);
        if (pictureFill) p->imageType = static_cast<int16_t>(pictureType);
        p->fillSlot = 1;
    }
}

// An index past the end is ignored. Images behind the removed one move down by one, so indexes
// kept elsewhere stay right only if removal starts from the end, as the trimming in
// ComposeAnimationFrames does.
void RemovePageImageAt(PageObjectPage& page, size_t index) {
    if (index < page.images.size()) page.images.erase(page.images.begin() + static_cast<ptrdiff_t>(index));
}

namespace {

// Progress for one composed frame; a cancel arrives at the yield point.
void StepAnimationProgress() {
    EngineState& state = GetEngineState();
    state.progressDone =
        state.progressDone > state.progressTotal ? state.progressTotal : state.progressDone + 1;
    YieldPoint();
}

void Blit(Dib& canvas, const AnimationFrame& frame) {
    const DibCopy copy{
        .dx = frame.x, .dy = frame.y, .width = frame.bitmap->width(), .height = frame.bitmap->height()};
    BlitDibMirrored(canvas, *frame.bitmap, copy, frame.key);
}

// Clears the part of the frame that lies on the canvas. A frame at x -5 and 20 wide covers 0 to 15
// on a canvas 100 wide; a frame wholly outside clears nothing. If the patch cannot be created, the
// whole canvas is filled instead.
void ClearArea(Dib& canvas, const AnimationFrame& frame, uint32_t background) {
    const int x0 = std::max(0, frame.x), y0 = std::max(0, frame.y);
    const int x1 = std::min(canvas.width(), frame.x + frame.bitmap->width());
    const int y1 = std::min(canvas.height(), frame.y + frame.bitmap->height());
    if (x1 <= x0 || y1 <= y0) return;
    DibPtr patch = CreateDib(x1 - x0, y1 - y0);
    if (!patch) return FillDib(&canvas, background);
    FillDib(patch.get(), background);
    BlitDib(canvas, *patch, {.dx = x0, .dy = y0, .width = x1 - x0, .height = y1 - y0});
}

// A copy of a bitmap as the bytes a page image owns.
bool StoreComposed(PageImage& image, const Dib& dib) {
    // Reads the bitmap as one block that starts at the Dib itself. The copy gives the image its
    // own bytes, so the scaled bitmap may be freed after the call.
    return image.CopyData({reinterpret_cast<const uint8_t*>(&dib), DibTotalSize(dib)});
}

}  // namespace

// Works in two passes. The first adds an image for each frame with its timing and a borrowed
// bitmap; the second draws the frames in turn on one canvas and replaces each borrowing with a
// scaled copy of the canvas. Images the second pass did not reach are then trimmed from the end.
bool ComposeAnimationFrames(WpPageOutput& output, WpDocument& document, PageObjectPage& target,
                            FrameNode& frame, const AnimatedPicture& picture, uint32_t background) {
    // The index the first frame's image will have; frame k of the animation is image first + k
    // from here on.
    const auto first = static_cast<int32_t>(target.GetImageCount());
    PagePicture* shown = AddPicture(output, document, target, frame, first, BoundsMode::Drawn);
    if (!shown) {
        GetEngineState().lastError = kNoPictureError;
        NoteNotDrawn(NotDrawnCause::Picture);
        SignalEngineError();
        return false;
    }
    shown->firstFrame = static_cast<int16_t>(first);
    shown->animationWord = picture.animationWord;
    int32_t canvasWidth = picture.width, canvasHeight = picture.height;
    for (const AnimationFrame& f : picture.frames) {
        PageImage* image = output.builder().AddPageImage(target);
        if (!image || !f.bitmap) return false;
        // The frame's bitmap stays its owner's: the image borrows it until it is composed.
        image->BorrowData(reinterpret_cast<const uint8_t*>(f.bitmap),
                          static_cast<uint32_t>(DibTotalSize(*f.bitmap)));
        // Here 1 means that the image still waits for its own bitmap. The second pass sets it to
        // 0, and the trimming loop goes by it.
        image->composed = 1;
        image->frameDelay = f.delay;
        image->disposal = f.disposal;
        image->offsetX = f.x * kTwipsPerPixel, image->offsetY = f.y * kTwipsPerPixel;
        image->imageWord = static_cast<int32_t>(f.key);
        // A frame that is moved right or down may reach past the stated size, so the canvas grows:
        // a width of 100 and a frame 60 wide at x 50 need 110.
        if (f.x > 0 || f.y > 0) {
            canvasWidth = std::max(canvasWidth, f.bitmap->width() + f.x);
            canvasHeight = std::max(canvasHeight, f.bitmap->height() + f.y);
        }
    }
    int32_t last = static_cast<int32_t>(target.GetImageCount()) - 1;
    shown->lastFrame = static_cast<int16_t>(last);
    // With no canvas the loop below does not run, and the trimming removes all images but the
    // first.
    DibPtr canvas = picture.frames.empty() ? nullptr : CreateDib(canvasWidth, canvasHeight);
    const AnimationFrame* previous = nullptr;
    for (size_t k = 0; canvas && k < picture.frames.size() && first + int32_t(k) <= last; ++k) {
        StepAnimationProgress();
        const AnimationFrame& f = picture.frames[k];
        // The background is filled in once. Later frames are drawn over what the earlier ones
        // left, so a frame that holds only the changed part still gives a full picture.
        if (k == 0) FillDib(canvas.get(), background);
        // The previous frame is cleared only now, since its own image had to be stored with it
        // still visible.
        if (previous && previous->disposal == kReturnsToBackground) ClearArea(*canvas, *previous, background);
        Blit(*canvas, f);
        previous = &f;
        // The result has the stated size even if the canvas grew, so the images of one animation
        // are equally large. A side is at least 1.
        DibPtr scaled = CreateDib(std::max(1, picture.width), std::max(1, picture.height));
        if (!scaled) break;
        StretchDibResampled(*scaled, {0, 0, scaled->width(), scaled->height()}, *canvas,
                            {0, 0, canvas->width(), canvas->height()});
        PageImage* image = target.GetImage(size_t(first) + k);
        if (!image || !StoreComposed(*image, *scaled)) break;
        image->composed = 0;
        // The copy is a finished picture, so the key colour stored in the first pass is replaced
        // by -1.
        image->imageWord = -1;
    }
    // Stops at the last finished image and keeps the first in any case, so the range shown is not
    // empty. With images 3 to 7 and 3 and 4 finished, 7, 6 and 5 go and last becomes 4.
    while (last > first) {
        PageImage* image = target.GetImage(size_t(last));
        if (!image || !image->composed) break;
        RemovePageImageAt(target, size_t(last--));
    }
    shown->lastFrame = static_cast<int16_t>(last);
    return true;
}

}  // namespace kx
