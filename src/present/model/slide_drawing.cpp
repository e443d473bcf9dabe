// DrawSlide: the background, then every visible shape as a page shape with its properties, its
// pictures as page images, group markers around groups and framed text shapes, its text, and
// media markers.
#include "present/model/slide_drawing.h"

#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/yield.h"
#include "present/model/slide_emit.h"

namespace kx {
namespace {

using K = ShapePropertyKind;

// A shape of this type shows its own picture through EmitShapeFill; other types with a picture get
// only their fill there.
constexpr uint16_t kPictureFrameType = 75;
// Narrowed to int16_t this becomes -1, the same mark that EmitPictureFill writes for a picture
// with nothing to show.
constexpr uint32_t kNoImageIndex = 0xFFFF;

// Adds a property of the given kind and returns its typed payload, or null when the page shape
// gives no record. Callers test the result and leave the property out, so a failed property
// doesn't stop the rest of the shape.
template <K Kind>
auto* Add(PageShape& shape) {
    ShapePropertyRecord* r = shape.AddProperty(uint16_t(Kind));
    return r ? &r->As<Kind>() : nullptr;
}

// The value is converted to the payload field's own type, so a caller may pass a plain int for a
// narrower field. It is a cast and not a saturation: the range has to be settled before the call.
template <K Kind, class V>
void AddValue(PageShape& shape, V value) {
    if (auto* p = Add<Kind>(shape)) p->value = decltype(p->value)(value);
}

int32_t ColorWord(SlideRgb c) {
    return int32_t(c.Word());
}

// Line dash codes of the page model.
uint8_t MapLineDash(int32_t dash) {
    // Code 0 stands for no line here, and FramesItsText relies on that to tell whether a shape has
    // an outline. Codes 2 to 8 pass unchanged; what remains, such as 1, 10 or a negative code,
    // becomes 1.
    if (dash == 0 || dash == 9 || dash == kSlideUnset) return 0;
    if (dash >= 2 && dash <= 8) return uint8_t(dash);
    return 1;
}

// BLIP instance codes and image-type codes into the page model's image types.
int16_t ImageTypeOfBlip(int32_t code) {
    // Codes that are already page image types pass through unchanged, so both kinds of input can
    // share this function. An unknown code gives 0. Results 10 and 11 matter beyond the stored
    // type: EmitShapeFill gathers a picture's words only for those.
    switch (code) {
        case 0x46A:
            return 1;  // JPEG
        case 0x6E0:
            return 3;  // PNG
        case 0x7A8:
            return 4;  // DIB
        case 0x216:
            return 10;  // WMF
        case 0x3D4:
            return 11;  // EMF
        case 1:
        case 3:
        case 4:
        case 9:
        case 10:
        case 11:
            return int16_t(code);
        default:
            return 0;
    }
}

void AdvanceProgress() {
    EngineState& state = GetEngineState();
    // The total grows by one with each shape that DrawShapes visits and stops at INT32_MAX, where
    // another increment would overflow.
    if (state.progressTotal < INT32_MAX) ++state.progressTotal;
    state.progressDone =
        state.progressDone > state.progressTotal ? state.progressTotal : state.progressDone + 1;
    YieldPoint();
}

// The image also names its source by the document's id for it, so that a page stored in the page
// cache and loaded back while the document is open still draws the picture.
void SetImageSource(PageObjectDocument& document, PageImage& image, PageSource* source) {
    image.source = source;
    // The id has to change together with the pointer; an image without a source gets id 0.
    image.sourceId = source ? document.pictureSources.Register(source) : 0;
}

PageImage& NewPageImage(SlideEmitContext& c, int32_t& index) {
    PageImage* image = c.builder.AddPageImage(c.page);
    // The new image stands last in the page's list, so the index has to be taken before another
    // image is added. Properties refer to images by this index.
    index = int32_t(c.page.images.size() - 1);
    return *image;
}

// The page image of a shape's picture: the one that an earlier picture of the same source made,
// so that pictures used many times are held once, or else a new one that takes its bytes.
PageImage& PictureImage(SlideEmitContext& c, SlidePicture& picture, int32_t& index) {
    PageImage* image = nullptr;
    // The list holds indexes into this page's images. A picture without a source never matches, so
    // it gets an image of its own each time even if its bytes equal another's.
    for (const auto& [source, imageIndex] : c.pictureImages)
        if (picture.source && source == picture.source) {
            image = c.page.GetImage(size_t(imageIndex));
            index = imageIndex;
            break;
        }
    if (!image) {
        image = &NewPageImage(c, index);
        SetImageSource(c.Document(), *image, picture.source);
        // Recorded only for a real source, since the search above ignores null ones.
        if (picture.source) c.pictureImages.push_back({picture.source, index});
    }
    // This also runs for a reused image: if the first picture of a source brought no bytes, a
    // later one can still supply them. The model's bytes are dropped only after the copy
    // succeeded, so a failed copy leaves them in place.
    if (image->Data().empty() && !picture.data.empty() &&
        image->CopyData({picture.data.data(), picture.data.size()}))
        picture.data = {};
    return *image;
}

// Each image owns its decoded picture, so a shared one is copied.
DibPtr CopyOfDib(const Dib& dib) {
    // Header and pixels are copied as one block, which works because the source and the copy are
    // created with the same width, height and bit count. With a size of 0 nothing is copied, and a
    // failed allocation returns null.
    const size_t size = DibBlockSizeFor(dib.width(), dib.height(), dib.bitCount());
    DibPtr copy = CreateDib(dib.width(), dib.height(), dib.bitCount());
    if (copy && size) std::memcpy(copy.get(), &dib, size);
    return copy;
}

// The picture a fill shows: moved out of the detail, or shared with the background's image.
void TakeFillPicture(SlideEmitContext& c, SlideFillDetail& detail, bool shared, PageImage& image,
                     int32_t index) {
    // The first shared call finds no index, moves the decoded picture into its image and records
    // that image's index in the detail. Later calls, from shapes that follow the background, find
    // the index and take what they need from that image, because the detail no longer holds the
    // picture.
    if (shared && detail.pageImageIndex >= 0) {
        if (PageImage* first = c.page.GetImage(size_t(detail.pageImageIndex))) {
            // The first image keeps its decoded picture, since it still has to draw the background
            // and may serve further shapes.
            if (first->decoded) image.decoded.reset(CopyOfDib(*first->decoded).release());
            image.BorrowData(first->Data().data(), uint32_t(first->Data().size()));
            image.source = first->source;
            image.sourceId = first->sourceId;
        }
        return;
    }
    if (detail.picture) image.decoded.reset(detail.picture.release());
    // Left unset for a shape's own fill, whose detail isn't used by another shape through the
    // background.
    if (shared) detail.pageImageIndex = index;
}

// True for either form of the picture, decoded or still as bytes. A source that could load it
// later doesn't count, so callers test for that separately.
bool ImageHoldsData(const PageImage& image) {
    return image.decoded || !image.Data().empty();
}

void EmitPictureFill(PageShape& shape, const SlideFillProps& fill, PageImage& image, int32_t index,
                     bool tiled) {
    const SlideFillDetail& detail = *fill.detail;
    // The fill types written here are 1 solid, 2 pattern, 3 gradient, 4 picture and 5 tiled
    // texture.
    AddValue<K::FillType>(shape, tiled ? 5 : 4);
    if (!shape.drawingMLSource) AddValue<K::FillColor>(shape, ColorWord(fill.color));
    if (auto* p = Add<K::Picture>(shape)) {
        p->imageType = ImageTypeOfBlip(detail.pictureKind);
        p->transparentColor = -1;
        // The condition covers both tests: the flag is 0 only for an untiled picture that came
        // from the picture store.
        p->flags[2] = tiled || !detail.fromPictureStore ? 1 : 0;
        p->brushFlag = detail.brushFlag;
        p->word = detail.byteSize;
        p->word2 = detail.reserved;
        // A tile's word is its scale, which the shape layer draws it by.
        p->value = tiled ? detail.tileScale : detail.transparentColor;
        const bool holds = ImageHoldsData(image);
        // An image without data keeps its index when the fill has a source, because the bytes can
        // still come from there. The test reads fill.source and not image.source, as
        // EmitDetailedFill attaches the source only after this call.
        p->index = int16_t(!holds && !fill.source ? -1 : index);
        // Slot 1 marks the picture of a fill and slot 0 a picture frame's own picture; one shape
        // can be given both.
        p->fillSlot = 1;
    }
    image.imageWord = ImageHoldsData(image) ? int32_t(detail.byteSize) : 0;
}

void EmitSolidFill(PageShape& shape, const SlideFillProps& fill) {
    AddValue<K::FillType>(shape, 1);
    AddValue<K::FillColor>(shape, ColorWord(fill.color));
}

void EmitPatternFill(PageShape& shape, const SlidePattern& pattern) {
    AddValue<K::FillType>(shape, 2);
    AddValue<K::FillColor>(shape, ColorWord(pattern.foreground));
    AddValue<K::FillBackColor>(shape, ColorWord(pattern.background));
    AddValue<K::Pattern>(shape, pattern.index);
}

void EmitGradientFill(PageShape& shape, const SlideGradient& gradient) {
    AddValue<K::FillType>(shape, 3);
    AddValue<K::FillColor>(shape, ColorWord(gradient.color1));
    AddValue<K::FillBackColor>(shape, ColorWord(gradient.color2));
    if (auto* p = Add<K::Gradient>(shape)) {
        // A style outside 1 to 6 or a variant outside 1 to 4 is stored as 0, so style 7 with
        // variant 2 becomes 0 and 2.
        p->first = uint8_t(gradient.style >= 1 && gradient.style <= 6 ? gradient.style : 0);
        p->second = uint8_t(gradient.variant >= 1 && gradient.variant <= 4 ? gradient.variant : 0);
    }
}

// A fill with its detail; answers whether it was a gradient (which carries no opacity).
bool EmitDetailedFill(SlideEmitContext& c, PageShape& shape, SlideFillProps& fill, bool background) {
    SlideFillDetail& detail = *fill.detail;
    switch (detail.kind) {
        case SlideFillKind::Gradient:
            if (detail.gradient) EmitGradientFill(shape, *detail.gradient);
            // Answers true even when the gradient record is absent and nothing was added, so the
            // caller leaves out the opacity in that case too.
            return true;
        case SlideFillKind::Pattern:
            if (detail.pattern) EmitPatternFill(shape, *detail.pattern);
            return false;
        case SlideFillKind::Texture:
        case SlideFillKind::Picture: {
            int32_t index = 0;
            // A new image is made for each fill, even one that shares the background's picture;
            // TakeFillPicture then supplies its content.
            PageImage& image = NewPageImage(c, index);
            TakeFillPicture(c, detail, background, image, index);
            EmitPictureFill(shape, fill, image, index, detail.kind == SlideFillKind::Texture);
            // An image filled from the background's may already have its source and id; those are
            // kept, and the fill's own source is used only when there is none.
            if (!image.source) SetImageSource(c.Document(), image, fill.source);
            return false;
        }
        default:
            return false;
    }
}

void EmitSlideBackground(SlideEmitContext& c) {
    SlideFillProps* fill = c.model.background.get();
    if (!fill || fill->kind == SlideFillKind::Unset) return;
    // Kinds other than solid are described by their detail, so without one there is nothing to
    // emit, and no empty background shape is added.
    if (fill->kind != SlideFillKind::Solid && !fill->detail) return;
    auto* shape = ObjectAs<PageShape>(c.builder.AddObject(&c.page, uint32_t(ObjectKind::Shape)));
    if (!shape) return;
    shape->type = kPageBackgroundShape;
    shape->bounds = {0, 0, c.model.width, c.model.height};
    if (fill->kind == SlideFillKind::Solid)
        EmitSolidFill(*shape, *fill);
    else
        EmitDetailedFill(c, *shape, *fill, true);
}

void EmitShapeFill(SlideEmitContext& c, SlideShape& shape, PageShape& out) {
    const bool fromBackground = shape.followBackground && c.model.background;
    // The background wins over the shape's own fill. If the slide has no background, a shape that
    // asks to follow it falls back to its own fill.
    SlideFillProps* fill = fromBackground ? c.model.background.get() : shape.fill.get();
    if (fill) {
        bool gradient = false;
        // Here the missing detail, and not the fill's kind, selects a solid fill.
        if (!fill->detail)
            EmitSolidFill(out, *fill);
        else
            gradient = EmitDetailedFill(c, out, *fill, fromBackground);
        // Opacity is written for solid, pattern and picture fills, including those taken from the
        // background.
        if (!gradient) AddValue<K::Alpha>(out, fill->opacity);
    }
    if (!shape.picture || shape.shapeType != kPictureFrameType) return;
    SlidePicture& picture = *shape.picture;
    auto* p = Add<K::Picture>(out);
    if (!p) return;
    int32_t index = 0;
    PageImage& image = PictureImage(c, picture, index);
    const bool hasData = !image.Data().empty();
    p->imageType = ImageTypeOfBlip(picture.kind);
    p->transparentColor = int32_t(picture.transparentColor);
    // A picture without bytes keeps its index as long as its source can load them; with neither,
    // the index becomes -1.
    p->index = int16_t(hasData || picture.source ? uint32_t(index) : kNoImageIndex);
    p->word = picture.byteSize;
    p->value = uint32_t(picture.value1);
    p->word2 = uint32_t(picture.value2);
    // The two middle crop values change places: crop values 10, 20, 30, 40 in the model are
    // written as 10, 30, 20, 40.
    const int order[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
        p->crop[size_t(i)] = SaturateCast<uint32_t>(picture.crop[order[i]]);
    p->adjustSigned[0] = SaturateCast<int16_t>(picture.adjust[0]);
    p->adjustSigned[1] = SaturateCast<int16_t>(picture.adjust[1]);
    p->flags[3] = picture.mode == 4 ? 1 : 0;
    p->fillSlot = 0;
    // The word boxes are added to the page while this shape is still being filled in, so they
    // follow it in the page's objects. They use the shape's rotation, which EmitSlideShape has
    // already brought into range.
    if (IsMetafileImageType(p->imageType)) EmitPictureWords(c, shape, image);
}

void EmitShapeShadow(const SlideShape& shape, PageShape& out) {
    if (!shape.shadow) return;
    const SlideShadowProps& s = *shape.shadow;
    auto* p = Add<K::Shadow>(out);
    if (!p) return;
    // Types 0 to 5 move up by one to 1 to 6, which leaves 0 for an unknown type; type 2 is written
    // as 3.
    p->type = uint8_t(s.type >= 0 && s.type <= 5 ? s.type + 1 : 0);
    p->variant = uint8_t(s.preset);
    p->color = ColorWord(s.color);
    p->color2 = ColorWord(s.highlight);
    p->offsetX = s.offsetX, p->offsetY = s.offsetY;
    p->wordArtWords = {s.secondOffsetX, s.secondOffsetY, s.scaleXToX,    s.scaleXToY, s.scaleYToX,
                       s.scaleYToY,     s.perspectiveX,  s.perspectiveY, s.originX,   s.originY};
    p->extra = int16_t(s.weight);
    p->opacity = int8_t(s.opacity);
}

void EmitAdjustValues(const SlideShape& shape, PageShape& out) {
    // Only values that were set are written, each with its slot number, so a reader can tell a gap
    // from a value of zero.
    for (uint8_t i = 0; i < 10; ++i)
        if (shape.adjustSet[i])
            if (auto* p = Add<K::Adjust>(out)) p->slot = i, p->value = uint32_t(shape.adjust[i]);
}

void EmitArrowHead(PageShape& out, int32_t kind, int32_t size, bool start) {
    // A size of 0 or kind 1 means no arrow head, and no property is added at all.
    if (size == 0 || kind == 1) return;
    ShapePropertyRecord* r = out.AddProperty(uint16_t(start ? K::StartArrow : K::EndArrow));
    if (!r) return;
    auto& p = start ? r->As<K::StartArrow>() : r->As<K::EndArrow>();
    // Kinds 2 to 6 become 1 to 5, so kind 3 with size 5 is written as 2 and 5. Other kinds still
    // add the property, with 0 in this field.
    p.first = uint8_t(kind >= 2 && kind <= 6 ? kind - 1 : 0);
    p.second = uint8_t(size >= 1 && size <= 9 ? size : 0);
}

void EmitArrowHeads(const SlideShape& shape, PageShape& out) {
    if (!shape.arrows) return;
    EmitArrowHead(out, shape.arrows->startKind, shape.arrows->startSize, true);
    EmitArrowHead(out, shape.arrows->endKind, shape.arrows->endSize, false);
}

void EmitLine(const SlideShape& shape, PageShape& out) {
    const SlideLineProps& line = shape.line;
    // The line properties are added even for a shape without an outline; its dash of 0 then says
    // that no line is drawn.
    AddValue<K::LineDash>(out, MapLineDash(line.dash));
    AddValue<K::LineCompound>(out,
                              line.compoundStyle >= 1 && line.compoundStyle <= 5 ? line.compoundStyle : 0);
    // The pattern index is unsigned, so the unset mark has to be cast before the comparison.
    if (line.pattern && line.pattern->index != uint32_t(kSlideUnset))
        AddValue<K::LineExtra>(out, line.pattern->index);
    AddValue<K::LineColor>(out, ColorWord(line.color));
    AddValue<K::LineBackColor>(out, ColorWord(line.backColor));
    // Widths are stored in twentieths of the model's unit: 0.75 becomes 15.
    AddValue<K::LineWidth>(out, uint16_t(SaturateCast<int32_t>(line.width * 20.0)));
}

void EmitWordArt(const SlideShape& shape, PageShape& out) {
    // Indexed by the model's alignment: 0, 4 and 5 become 3, 1 stays 1, 2 becomes 0 and 3 becomes
    // 2. A value outside the table gives 0.
    static constexpr uint16_t kAlignments[] = {3, 1, 0, 2, 3, 3};
    auto* p = Add<K::TextEffect>(out);
    if (!p) return;
    p->style = {shape.wordArtStyle[2], shape.wordArtStyle[0], shape.wordArtStyle[1], shape.wordArtStyle[3]};
    p->color = ColorWord(shape.wordArtColor);
    const int32_t a = shape.wordArtAlignment;
    p->option = a >= 0 && a <= 5 ? kAlignments[a] : 0;
    p->pointSize = int16_t(shape.wordArtSize);
    p->flag = shape.wordArtFlag;
    p->face = {};
    for (size_t i = 0; i < shape.wordArtText.Length(); ++i)
        p->text.push_back(shape.wordArtText.Units()[i]);
}

void EmitSlideShape(SlideEmitContext& c, SlideShape& shape, int32_t hyperlink) {
    if (!shape.visible) return;
    auto* out = ObjectAs<PageShape>(c.builder.AddObject(&c.page, uint32_t(ObjectKind::Shape)));
    if (!out) return;
    out->type = uint16_t(shape.shapeType);
    out->drawingMLSource = shape.ownExtents;
    out->bounds = {shape.left, shape.top, shape.width, shape.height};
    // -1 is the answer of RunHyperlinkIndex for no link, and the page shape then keeps its
    // default.
    if (hyperlink != -1) out->hyperlink = int16_t(hyperlink);
    if (shape.rotation != 0 || shape.rotationOffset != 0) {
        // The angle is normalised in the model itself, because the word boxes and WordArt words
        // read it later and cast it to an unsigned type. The remainder keeps the sign, so -90
        // stays -90 and needs the added 360 to become 270. The offset is added to the written
        // property only.
        shape.rotation %= 360;
        if (shape.rotation < 0) shape.rotation += 360;
        AddValue<K::Rotation>(*out, uint16_t(shape.rotation + shape.rotationOffset));
    }
    if (shape.flags & (kShapeFlagFlipH | kShapeFlagFlipV))
        AddValue<K::Flip>(*out, shape.FlipH() && shape.FlipV() ? 3 : shape.FlipH() ? 2 : 1);
    EmitShapeFill(c, shape, *out);
    EmitShapeShadow(shape, *out);
    EmitAdjustValues(shape, *out);
    EmitLine(shape, *out);
    EmitArrowHeads(shape, *out);
    if (shape.IsWordArt()) EmitWordArt(shape, *out);
    if (shape.keyedValues)
        if (ShapePropertyRecord* r = out->AddProperty(uint16_t(K::CustomGeometry)))
            r->As<K::CustomGeometry>() = std::move(*shape.keyedValues);
}

void EmitMediaMarker(SlideEmitContext& c, const SlideShape& shape) {
    auto* marker = ObjectAs<PageLabelObject>(c.builder.AddObject(&c.page, uint32_t(ObjectKind::Label)));
    if (!marker) return;
    marker->bounds = {shape.left, shape.top, shape.width, shape.height};
    marker->labelKind = int8_t(shape.mediaKind);
    marker->text = shape.mediaLink;
}

// A text shape gets group markers of its own when it draws a fill or an outline.
bool FramesItsText(const SlideShape& shape) {
    const bool outlined =
        MapLineDash(shape.line.dash) != 0 && shape.line.compoundStyle >= 1 && shape.line.compoundStyle <= 5;
    return shape.fill || outlined;
}

// The shape's text, closing the frame marker opened around the shape and its text.
void EmitShapeText(SlideEmitContext& c, SlideShape& shape, bool framed) {
    // The text is told whether its shape has a shadow.
    EmitSlideText(c, shape, shape.shadow != nullptr);
    if (framed)
        AddGroupMarker(c, shape, nullptr, shape.left, shape.top, shape.width, shape.height,
                       RegionKind::CloseGroup);
}

void DrawShapes(SlideEmitContext& c) {
    // Markers opened by groups not yet closed. Each gets its closing marker, so that the markers
    // stay balanced for every reader of the page; the reflow view ends its kept region at the first.
    int openGroups = 0;
    // The last shape that passed the visibility tests; groups still open at the end take the
    // bounds of their closing markers from it.
    const SlideShape* last = nullptr;
    // Closes every open group at once, nested ones included, with the bounds of the shape passed
    // in and not those of the groups.
    auto close = [&](const SlideShape& shape) {
        for (; openGroups > 0; --openGroups)
            AddGroupMarker(c, shape, nullptr, shape.left, shape.top, shape.width, shape.height,
                           RegionKind::CloseGroup);
    };
    for (auto& owned : c.model.shapes) {
        // Counted before the tests below, so skipped shapes advance the progress and yield too.
        AdvanceProgress();
        SlideShape& shape = *owned;
        if (!shape.visible) continue;
        if (c.model.hideMasterShapes && shape.masterPlaceholder != MasterPlaceholder::None) continue;
        last = &shape;
        // The list is flat: a group shape stands before its members, and only its marker is
        // emitted. Group, member, member, plain shape gives open, shape, shape, close, shape. A
        // hidden group was skipped above and opens nothing.
        if (shape.IsGroupShape()) {
            AddGroupMarker(c, shape, nullptr, shape.left, shape.top, shape.width, shape.height,
                           RegionKind::OpenGroup);
            ++openGroups;
            continue;
        }
        // The first shape outside a group ends all open ones. This has to come before the framing
        // test below, which looks at whether a group is still open.
        if (openGroups && !shape.IsMember()) close(shape);
        const int32_t link = ShapeHyperlinkIndex(c, shape);
        // Within an open group a text shape gets no markers of its own, so frames don't nest
        // inside groups.
        const bool framed = !openGroups && shape.text && FramesItsText(shape);
        if (framed)
            AddGroupMarker(c, shape, nullptr, shape.left, shape.top, shape.width, shape.height,
                           RegionKind::OpenGroup);
        EmitSlideShape(c, shape, link);
        // A WordArt shape that also has a text frame gets its text boxes from EmitShapeText
        // instead.
        if (shape.IsWordArt() && !shape.text) EmitWordArtWords(c, shape);
        if (shape.text) EmitShapeText(c, shape, framed);
        // The media marker comes after the frame's closing marker and so stands outside it.
        if (shape.mediaKind != 0) EmitMediaMarker(c, shape);
    }
    // With no shape drawn there is no open group either, since opening one also sets the last
    // shape.
    if (last) close(*last);
}

}  // namespace

PageRegionObject* AddGroupMarker(SlideEmitContext& c, const SlideShape& shape, const SlideParagraph* line,
                                 int32_t left, int32_t top, int32_t width, int32_t height, RegionKind mode) {
    auto* marker = ObjectAs<PageRegionObject>(c.builder.AddObject(&c.page, uint32_t(ObjectKind::Region)));
    if (!marker) return nullptr;
    marker->bounds = {left, top, width, height};
    marker->regionKind = uint32_t(mode);
    // Only a list marker with a paragraph and a text frame to read from carries detail; the others
    // are complete with their bounds and kind.
    if (mode != RegionKind::OpenList || !line || !shape.text) return marker;
    if (!marker->detail) marker->detail = std::make_unique<RegionListDetail>();
    RegionListDetail& d = *marker->detail;
    const SlideTextFrame& t = *shape.text;
    // The first line's indent relative to the left margin: an indent of 0 with a margin of 36
    // gives -36, a hanging first line.
    d.level = SaturateCast<int32_t>(double(line->firstIndent) - line->leftMargin);
    d.words[0] = uint32_t(t.insetLeft), d.words[1] = uint32_t(t.insetTop);
    d.words[2] = uint32_t(t.insetRight), d.words[3] = uint32_t(t.insetBottom);
    const int32_t a = line->alignment;
    // Centre and right are written as 2 and 1; other alignments keep their own code.
    d.bulletKind = int8_t(a == kAlignCentre ? 2 : a == kAlignRight ? 1 : a);
    // Spacings are kept in twentieths, so 1.5 becomes 30.
    d.indent[0] = SaturateCast<int32_t>(line->lineSpacing * 20.0);
    d.indent[1] = SaturateCast<int32_t>(line->spaceBefore * 20.0);
    d.indent[2] = SaturateCast<int32_t>(line->spaceAfter * 20.0);
    d.flag = 0;
    marker->hasDetail = 1;
    return marker;
}

int32_t ShapeHyperlinkIndex(SlideEmitContext& c, const SlideShape& shape) {
    return RunHyperlinkIndex(c, shape.hyperlink);
}

int32_t RunHyperlinkIndex(SlideEmitContext& c, const WString& target) {
    if (target.IsEmpty()) return -1;
    // The length is a 16-bit field, so a longer target is limited to its first 65535 units.
    const auto length = uint16_t(std::min<size_t>(target.Length(), UINT16_MAX));
    const std::optional<uint16_t> index = c.builder.FindOrAddHyperlink(target, length, 0, 0);
    // No room for the link gives the same -1 as an empty target, so the shape or run is still
    // drawn, without a link.
    return index ? int32_t(*index) : -1;
}

// Drawing takes content out of the model: picture bytes, fill pictures and custom geometry move to
// the page, and rotations are normalised in place. The model can't be counted on to give the same
// page a second time.
void DrawSlide(SlideModel& model, PageModelBuilder& builder, PageObjectPage& page, uint32_t flags) {
    // Static because the context may refer to this empty table when the model has no run formats.
    static const SlideRunFormatTable kNoFormats;
    SlideTextMeasurer measurer;
    SlideEmitContext c{
        .model = model,
        .builder = builder,
        .page = page,
        .text = {.formats = model.runFormats ? *model.runFormats : kNoFormats, .measurer = measurer}};
    // The background comes first, so that it precedes the shapes on the page and its image index
    // is recorded before a shape that follows it asks for the picture. It is emitted whatever the
    // flags say.
    EmitSlideBackground(c);
    if (flags & kDrawSlideShapes) DrawShapes(c);
}

}  // namespace kx
