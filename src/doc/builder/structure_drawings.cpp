// Frames in the text: inline pictures (their PICF and shape in "Data"), drawn objects placed by an
// FSPA, the stories of text boxes, and the text frames of positioned paragraphs and drop caps.
#include <algorithm>

#include "base/checked.h"
#include "base/ole_file.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/builder/doc_structure.h"
#include "doc/builder/frame_position.h"
#include "doc/file/doc_reader.h"
#include "shapes/officeart/officeart_records.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// makeInlinePicture compares the shape's type with this: a shape of this type, or no shape at all,
// becomes a picture frame, and a shape of another type is built as a drawn shape.
constexpr int32_t kPictureFrameType = 75;
// The most of an inline picture's data read to find its shape and store entry.
constexpr uint32_t kPictureHeadBytes = 64 * 1024;
// An inline picture's bottom margin.
constexpr int32_t kInlinePictureBottom = 50;
// A positioned paragraph without a width or measured text is this wide; a drop cap's frame is this
// much larger than the size it gives.
constexpr int32_t kDefaultFrameWidth = 300;
// Added to a drop cap's stated width, and to its stated height when the text fits in that height:
// a width of 600 gives a frame of 883.
constexpr int32_t kDropCapExtra = 283;
// Added only in a header or footer, and only when the drop cap states no width and the measured
// text or the default width stands in.
constexpr int32_t kHeaderDropCapExtra = 200;
// The room left at the page's right edge when a frame anchored to the page or the margin is pulled
// in.
constexpr int32_t kPageEdgeGap = 100;
// FrameNode::flags1: the frame's height follows its text.
constexpr uint8_t kAutoHeight = 0x10;
// The wrap kind whose neighbours an inline picture takes back into the line.
constexpr int kSquareWrap = 1;

// The bytes of a stream range, as far as the stream holds them.
Vector<uint8_t> ReadRange(OleStream& stream, uint32_t offset, uint32_t length) {
    // The result can be shorter than asked, or empty, so callers must check its size. With 100
    // bytes in the stream, a request for 68 at offset 90 returns 10.
    Vector<uint8_t> bytes;
    if (offset >= stream.length()) return bytes;
    bytes.resize(std::min<uint32_t>(length, stream.length() - offset));
    // The stream is shared with other readers, so its position is noted here and put back after
    // the read.
    const uint32_t keep = stream.Tell();
    stream.Seek(offset);
    // The second resize drops the tail that a short read did not fill; otherwise zeros would pass
    // for file data.
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    stream.TakeError();
    stream.Seek(keep);
    return bytes;
}

}  // namespace

// A snapshot of the current flow, so it has to be taken again once the page, body frame or used
// height changes. Without a page, the number falls back to 1 and the reference width to the
// section's page width.
DocDrawingContext DocStructure::drawingContext() const {
    const DocPageFlow& flow = builder_.flow();
    const DocBuildModes& modes = builder_.modes();
    DocDrawingContext context{.document = &document(),
                              .drawings = &reader().drawings(),
                              .blipStream = reader().mainStream(),
                              .sep = &sep(),
                              .page = flow.page,
                              .pageNumber = flow.page ? flow.page->pageNumber : 1,
                              .heightUsed = flow.heightUsed,
                              .referenceWidth = flow.page ? flow.page->pageSize.width : sep().xaPage,
                              .headerStory = modes.headerFooter,
                              .inShapeField = builder_.fieldKinds().shape,
                              .textBoxes = const_cast<DocStructure*>(this)};
    // In a header or footer, widths refer to the frame being filled and not to the page, so the
    // value set above is replaced. Without a body frame both fields keep what they had.
    if (flow.bodyFrame) {
        context.bodyTop = flow.bodyFrame->rect.top;
        if (modes.headerFooter)
            context.referenceWidth = flow.bodyFrame->rect.right - flow.bodyFrame->rect.left;
    }
    return context;
}

// Ownership passes to the document's list of floating frames; the pointer returned is only a view
// of the frame. A null frame passes through as null, so callers need no check of their own.
FrameNode* DocStructure::keepFloating(std::unique_ptr<FrameNode> frame) {
    if (!frame) return nullptr;
    FrameNode* kept = frame.get();
    document().floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
    return kept;
}

// Reads the PICF at the run's fcPic, scans the records after it for a shape and a store entry, and
// builds a shape or picture frame at the current flow position. Null means no "Data" stream, an
// unusable header, a size that is not positive, or a shape that gave no frame.
FrameNode* DocStructure::makeInlinePicture(const Chp& chp) {
    OleStream* data = reader().dataStream();
    if (!data) return nullptr;
    Pic pic;
    const Vector<uint8_t> head = ReadRange(*data, chp.fcPic, kPicfBytes);
    // lcb counts the header too, so it must exceed kPicfBytes: the length of the body is found
    // below by subtracting one from the other.
    if (!ReadPicf(pic, head) || pic.cbHeader != kPicfBytes || pic.lcb <= kPicfBytes) return nullptr;
    // The scale is in thousandths: a goal width of 1440 with mx 500 gives 720. The product is
    // taken in 64 bits and clamped, so large goals cannot wrap.
    const int32_t width = ClampToInt32(int64_t{pic.dxaGoal} * pic.mx / 1000);
    const int32_t height = ClampToInt32(int64_t{pic.dyaGoal} * pic.my / 1000);
    if (width <= 0 || height <= 0) return nullptr;

    // The rest of the picture's data: a shape container (after a name when it does not come first),
    // then the BSE whose BLIP follows it in the stream.
    const uint64_t bodyAt = uint64_t{chp.fcPic} + kPicfBytes;
    // The sum is kept in 64 bits so that an fcPic near the top of the range is refused here and
    // does not wrap round to the start of the stream.
    if (bodyAt > UINT32_MAX) return nullptr;
    // Only the records before the picture are read, not the picture itself.
    const Vector<uint8_t> body =
        ReadRange(*data, static_cast<uint32_t>(bodyAt), std::min(pic.lcb - kPicfBytes, kPictureHeadBytes));
    // A record's type sits in bytes 2 and 3, low byte first. If they do not say shape container,
    // the data starts with a name: one count byte and that many characters, so a count of 5 moves
    // the reader 6 bytes.
    ByteReader in(std::span<const uint8_t>(body.data(), body.size()));
    if (body.size() >= 4 && (body[2] | body[3] << 8) != uint16_t(OfficeArtType::SpContainer))
        in.skip(in.u8());
    std::unique_ptr<OfficeArtShape> shape;
    std::optional<uint32_t> blipOffset;
    Fbse inlineBse;
    // Walks whole records until fewer bytes than a header remain. The start of each is kept
    // because the BLIP's place in the stream is worked out from it.
    while (in.remaining() >= kOfficeArtHeaderBytes && !in.failed()) {
        const size_t start = in.position();
        in.skip(2);
        const auto type = OfficeArtType{in.u16()};
        const uint32_t length = in.u32();
        // Tested before the length check below: the entry's length may count a picture that lies
        // beyond the bytes read here, and that must not make the entry look cut off. The scan ends
        // with it.
        if (type == OfficeArtType::Bse) {
            // The store entry's own fields; its picture follows them in the stream.
            const auto fbse = ReadFbse(in.bytes(std::min<size_t>(length, in.remaining())));
            if (fbse) inlineBse = *fbse;
            // Turns a position in the buffer into one in the stream: with bodyAt 1000, the entry
            // at 200 and no name, the BLIP is at 1200 plus the record header and the fixed entry
            // fields. If the entry cannot be read, the offset stays unset and a plain frame is
            // made.
            if (fbse)
                blipOffset =
                    static_cast<uint32_t>(bodyAt + start + kOfficeArtHeaderBytes + kFbseBytes + fbse->cbName);
            break;
        }
        // A record that claims more than is left ends the scan; a shape found before it is still
        // used.
        if (length > in.remaining()) break;
        const std::span<const uint8_t> record = in.bytes(length);
        if (type == OfficeArtType::SpContainer && !shape)
            shape = OfficeArtDrawingGroup::ReadShapeContainer(record);
    }

    // The frame starts at the section's left margin plus gutter, just under the text set so far: a
    // body top of 1440 with 600 used gives a top of 2040.
    const Sep& section = sep();
    const DocPageFlow& flow = builder_.flow();
    const int32_t left = ClampToInt32(int64_t{section.dxaLeft} + section.dzaGutter);
    const int32_t top =
        ClampToInt32(int64_t{flow.bodyFrame ? flow.bodyFrame->rect.top : 0} + flow.heightUsed);
    const Rect rect{left, top, ClampToInt32(int64_t{left} + width), ClampToInt32(int64_t{top} + height)};
    DocShapeFrames frames(drawingContext());
    std::unique_ptr<FrameNode> frame;
    // The anchor made here carries only the size. The place in the flow comes from the setRect
    // that follows, once the shape's frame exists.
    if (shape && shape->shapeType != kPictureFrameType) {
        const ShapeAnchor fspa{.spid = int32_t(shape->spid), .xaRight = width, .yaBottom = height};
        frame = frames.makeShapeFrame(fspa, *shape, true);
        if (frame) frame->setRect(rect, true);
    } else {
        // Without a store entry there is no picture to draw: the frame still holds its room.
        frame = blipOffset ? std::make_unique<PictureFrameNode>() : std::make_unique<FrameNode>();
        frame->kind = FrameKind::Shape;
        frame->setId(document().newFrameId());
        frame->page = flow.page;
        frame->pageNumber = flow.page ? flow.page->pageNumber : 1;
        frame->setRect(rect, false);
        frame->setContent(FrameNode::createContent(frame.get(), FrameKind::Shape));
        // Null for the plain frame made when there is no store entry, so loading and cropping are
        // skipped for it.
        PictureFrameNode* picture = frame->asPictureFrame();
        const BsePictureSource source{.kind = DocPictureStream::Data, .stream = data, .position = blipOffset};
        if (picture && LoadBsePicture(*picture, inlineBse, source, document())) {
            // PICF crops are lengths in the unit of the goal size, while the frame wants fractions
            // of it: 144 cut from a goal width of 1440 becomes 0.1. The goals are the divisors,
            // hence the test for positive values.
            if (pic.dxaGoal > 0 && pic.dyaGoal > 0 &&
                (pic.dxaCropLeft || pic.dyaCropTop || pic.dxaCropRight || pic.dyaCropBottom)) {
                picture->crop = PictureCrop{.given = true,
                                            .left = double(pic.dxaCropLeft) / pic.dxaGoal,
                                            .top = double(pic.dyaCropTop) / pic.dyaGoal,
                                            .right = double(pic.dxaCropRight) / pic.dxaGoal,
                                            .bottom = double(pic.dyaCropBottom) / pic.dyaGoal};
            }
        }
    }
    if (!frame) return nullptr;
    if (shape) frames.applyShapeDefaults(*frame, *shape);
    if (PictureFrameNode* picture = frame->asPictureFrame(); picture && shape) {
        // The shape's own crop, when it gives one, is the picture's.
        const ShapeFormat format = DecodeShapeFormat(*shape, {});
        // Runs after the PICF crop was stored and so replaces it; when the shape gives no crop,
        // the PICF's stays.
        if (format.crop)
            picture->crop = PictureCrop{.given = true,
                                        .left = format.crop->left,
                                        .top = format.crop->top,
                                        .right = format.crop->right,
                                        .bottom = format.crop->bottom};
    }
    // Done after the shape's defaults, so that these cannot undo the inline placing or the margins
    // set below. While a text box is being sized, the margins are left as they are.
    SetFrameInline(*frame, true);
    if (!builder_.modes().sizingTextBox) {
        frame->distLeft = frame->distTop = frame->distRight = 0;
        frame->distBottom = kInlinePictureBottom;
    }
    return keepFloating(std::move(frame));
}

// Looks up the FSPA by the current position and builds its frame. Text boxes and note texts get
// none: the anchor lists used here cover only the main text and the headers.
FrameNode* DocStructure::drawnObject(const Chp&, bool& failed) {
    failed = false;
    const DocBuildModes& modes = builder_.modes();
    if (modes.textBoxStory || (builder_.position().storyOffsetMode && !modes.headerFooter)) return nullptr;
    const bool header = modes.headerFooter;
    const Vector<ShapeAnchor>& anchors = header ? reader().headerShapeAnchors() : reader().mainShapeAnchors();
    // Header anchors count from the start of the header story: with that story at 5000, position
    // 5012 is looked up as 12. A position before the story gives a negative number and draws
    // nothing.
    const int64_t cp = int64_t{builder_.position().cp} - (header ? reader().stories().of(Story::Headers) : 0);
    if (cp < 0 || cp > UINT32_MAX) return nullptr;
    // An FSPA or shape that is missing draws nothing; the rest of the text stands.
    const ShapeAnchor* fspa = FindShapeAnchor(anchors, static_cast<uint32_t>(cp));
    if (!fspa) return nullptr;
    std::unique_ptr<FrameNode> frame = DocShapeFrames(drawingContext()).makeDrawnObject(*fspa);
    if (!frame) return nullptr;
    // Inside a shape field the object takes its place in the line, whatever its anchor says.
    if (builder_.fieldKinds().shape) SetFrameInline(*frame, true);
    return keepFloating(std::move(frame));
}

// Looks at the first cell of the paragraph. If that is the anchor of a square-wrapped frame other
// than a table, the frame loses its wrapping and is brought in front of the text.
void DocStructure::fixInlineNeighbour(ParagraphNode& node, FrameNode&) {
    ParagraphNode* holder = &node;
    // An empty paragraph has no first cell to look at. The one before it is used instead, but only
    // while it has no closing paragraph mark, that is, while its line is still open.
    if (node.charCount() == 0 && node.list) {
        ParagraphNode* before = node.list->prev(&node);
        const CharCell* last = before ? before->lastChar() : nullptr;
        if (last && !last->isParagraphMark()) holder = before;
    }
    const CharCell* first = holder->charAt(0);
    FrameNode* neighbour = first && first->isAnchor() ? first->frameById(&document()) : nullptr;
    if (!neighbour || neighbour->isTable() || neighbour->wrapMode() != kSquareWrap) return;
    SetFrameWrap(*neighbour, FrameWrap::None);
    SetFrameBehindText(*neighbour, false);
}

// Finds the box's entry by shape id and reads its part of the text box story into the frame. False
// means there is no entry, no paragraph list or an empty range; the frame is then untouched.
bool DocStructure::readTextBox(FrameNode& frame, uint32_t spid) {
    const bool header = builder_.modes().headerFooter;
    const Vector<TextBoxStory>& boxes = header ? reader().headerTextBoxes() : reader().textBoxes();
    const Story story = header ? Story::HeaderTextBoxes : Story::TextBoxes;
    const uint32_t storyLength = reader().fib().storyLength(story);
    size_t i = 0;
    while (i < boxes.size() && uint32_t(boxes[i].lid) != spid)
        ++i;
    if (i == boxes.size()) return false;
    const uint32_t from = boxes[i].cp;
    // A box's text ends where the next entry starts, or at the end of the story for the last one.
    // With entries at 0 and 40 in a story of 90, the second box takes 40 to 90.
    const uint32_t to = std::min(i + 1 < boxes.size() ? boxes[i + 1].cp : storyLength, storyLength);
    const int64_t start = reader().stories().of(story) + from;
    if (!frame.paragraphs() || from >= to || start > UINT32_MAX) return false;

    // The box is read in the middle of another story, so the builder's whole state is set aside.
    // It must be restored on both paths, also when the seek fails, or the outer text would go on
    // from the wrong place.
    std::unique_ptr<DocStoryState> saved = builder_.saveStoryState();
    if (builder_.seekToCp(static_cast<uint32_t>(start))) {
        DocPageFlow& flow = builder_.flow();
        flow.bodyFrame = &frame;
        flow.list = frame.paragraphs();
        flow.overrideList = nullptr;
        flow.finishedParagraphs = frame.paragraphs()->count();
        flow.heightUsed = 0;
        flow.newPagePending = false;
        flow.sectionEnd = false;
        // The body's column width stays: the box's own lines are measured by layout.
        builder_.modes() = DocBuildModes{.headerFooter = header, .textBoxStory = true};
        // The position is now a plain one in the document, not an offset in a note story, and must
        // not be read as such.
        builder_.position().storyOffsetMode = false;
        builder_.readStory(DocStoryMode::TextBox, frame.paragraphs(), static_cast<int32_t>(to - from));
    }
    builder_.restoreStoryState(std::move(saved));
    EnsureFrameParagraph(&document(), frame);
    return true;
}

// Reads paragraphs into a list of their own while the page's flow is set aside. The callers get
// the text's width from modes.measuredWidth and its height from lineBottom of the last node; an
// empty list carries no height.
std::unique_ptr<ParagraphList> DocStructure::readFramedStory(DocStoryMode mode, Pap& pap, int32_t& consumed) {
    auto content = std::make_unique<ParagraphList>();
    DocPageFlow& flow = builder_.flow();
    DocBuildModes& modes = builder_.modes();
    const DocPageFlow kept = flow;
    flow.list = content.get();
    flow.overrideList = nullptr;
    flow.finishedParagraphs = 0;
    flow.heightUsed = 0;
    // Cleared first, so that a width left by an earlier frame is not taken for this one's.
    modes.measuredWidth = 0;
    const uint32_t mainEnd = reader().fib().storyLength(Story::Main);
    const uint32_t cp = builder_.position().cp;
    // The reading may not run past the main text. At or beyond its end, as in a header, the limit
    // is 0.
    const int32_t limit =
        cp < mainEnd ? static_cast<int32_t>(std::min<uint32_t>(mainEnd - cp, INT32_MAX)) : 0;
    consumed = builder_.readStory(mode, content.get(), limit, &pap);
    const int32_t height = flow.heightUsed;
    // These must be picked up before the flow is put back, which would wipe them out. A section
    // end met inside the frame counts for the outer text as well, on top of one already noted
    // there.
    const bool sectionEnd = flow.sectionEnd, sectionStart = flow.sectionStart;
    flow = kept;
    flow.sectionEnd = flow.sectionEnd || sectionEnd;
    flow.sectionStart = sectionStart;
    // The measured height travels back through the content's last node.
    if (ParagraphNode* last = content->last()) last->lineBottom = height;
    // Frames anchored to a paragraph of the frame's text sit at its top.
    for (ParagraphNode* node = content->first(); node; node = content->next(node))
        for (const CharCell& cell : node->cells())
            if (FrameNode* f = cell.isAnchor() ? cell.frameById(&document()) : nullptr;
                f && f->vertAnchor == uint8_t(FrameAnchor::ColumnOrParagraph))
                f->vertOffset = 0;
    return content;
}

// Builds a text frame around the list, places it by the paragraph's properties and hands it to the
// document. Anchoring it in a paragraph is left to the caller.
FrameNode* DocStructure::makeParagraphFrame(const Pap& pap, std::unique_ptr<ParagraphList> list,
                                            int32_t width, int32_t height, bool autoHeight) {
    auto owned = std::make_unique<FrameNode>(FrameKind::TextBox);
    FrameNode* frame = owned.get();
    frame->setId(document().newFrameId());
    const DocPageFlow& flow = builder_.flow();
    frame->page = flow.page;
    frame->pageNumber = flow.page ? flow.page->pageNumber : 1;
    frame->setRect(Rect{0, 0, std::max(width, 1), std::max(height, 1)}, false);
    if (autoHeight) frame->flags1 |= kAutoHeight;
    // Set while the list is still reachable here; the next line moves it into the frame.
    list->owner = frame;
    frame->setContent(std::move(list));
    EnsureFrameParagraph(&document(), *frame);
    const Sep& section = sep();
    const FramePageContext page{.sep = &section, .pageNumber = frame->pageNumber};
    // With no vertical position given, the frame stands in the line. A position given as 0 is
    // still a position and goes through PositionParagraphFrame.
    if (pap.dyaAbs == 0 && !pap.dyaAbsGiven) {
        SetFrameInline(*frame, true);
    } else if (PositionParagraphFrame(*frame, pap, page, builder_.fieldKinds().shape,
                                      builder_.modes().inTableCell)) {
        // Reached only when PositionParagraphFrame returns true: the frame's height is then
        // counted as used, and the text goes on below it.
        builder_.flow().heightUsed = ClampToInt32(int64_t{builder_.flow().heightUsed} + height);
    }
    // A frame that runs past the page's right edge is pulled in.
    const int64_t right = int64_t{frame->horzOffset} + (frame->rect.right - frame->rect.left);
    // Each limit is counted from the origin of its anchor. On a page 12240 wide, a page-anchored
    // frame of 3000 at offset 11000 ends at 14000; the limit is 12140, so the offset becomes 9140.
    // A frame wider than its limit gets offset 0.
    if (right > section.xaPage) {
        const int64_t limit = frame->horzAnchor == uint8_t(FrameAnchor::Margin)
                                  ? int64_t{section.xaPage} - kPageEdgeGap - section.dxaLeft
                              : frame->horzAnchor == uint8_t(FrameAnchor::Page)
                                  ? int64_t{section.xaPage} - kPageEdgeGap
                                  : int64_t{section.xaPage} - section.dxaLeft - section.dxaRight;
        frame->horzOffset =
            ClampToInt32(std::max<int64_t>(0, limit - (frame->rect.right - frame->rect.left)));
    }
    return keepFloating(std::move(owned));
}

// Ties a finished frame to the text: through an anchor paragraph of its own when the list is empty
// or the page it needs is not there, otherwise through an anchor cell put into an existing
// paragraph.
void DocStructure::anchorPositionedFrame(FrameNode& frame, ParagraphList& list) {
    const DocPageFlow& flow = builder_.flow();
    const bool onPage = frame.positionFlags() == 0 && frame.vertAnchor == uint8_t(FrameAnchor::Page) &&
                        frame.horzAnchor <= uint8_t(FrameAnchor::Margin);
    if (list.empty() || (onPage && !flow.page)) {
        ParagraphNode* node = builder_.anchorParagraph(frame, list, false);
        if (!node->list) list.append(node);
        // Records how far down the flow this paragraph reaches, with the frame's full height
        // included.
        node->lineBottom = ClampToInt32(int64_t{flow.heightUsed} + (frame.rect.bottom - frame.rect.top));
        node->setFlag(ParaFlagNumber::HoldsAnchors, 1);
        return;
    }
    // By default the anchor goes after the last character of the last paragraph. This also holds
    // for a frame placed on the page when that page has no first paragraph yet.
    ParagraphNode* node = list.last();
    int32_t index = node->charCount();
    if (onPage) {
        // Placed on the page itself: anchored at the page's first paragraph.
        ParagraphNode* first = flow.page->firstParagraph();
        if (first) {
            node = first;
            index = 0;
        }
    }
    // The cell names the frame by id, and the frame stores the paragraph and cell index in return.
    // Both must give the same index, so a change to one needs the other.
    node->cells().insertAt(index, CharCell::make(static_cast<char16_t>(frame.id()), 0, CellKind::Anchor, 0));
    node->setFlag(ParaFlagNumber::HoldsAnchors, 1);
    frame.anchorParagraph = node;
    frame.anchorCell = index;
}

// Reads a positioned paragraph as a frame and returns the characters consumed: -1 on failure,
// otherwise at least 1, so that the caller always moves on.
int32_t DocStructure::readFramedParagraphs(Pap& pap, ParagraphList& list) {
    // The frame's reading changes its own copy of the properties; the caller's pap stays as it
    // was.
    Pap framePap;
    static_cast<PapProperties&>(framePap) = static_cast<const PapProperties&>(pap);
    int32_t consumed = 0;
    std::unique_ptr<ParagraphList> content = readFramedStory(DocStoryMode::Frame, framePap, consumed);
    if (consumed < 0) return -1;
    const int32_t measured = content->last() ? content->last()->lineBottom : 0;
    const int32_t textWidth = builder_.modes().measuredWidth;
    int64_t width = framePap.dxaWidth;
    // Without a stated width, the indents are added to the text's width: no measured text, a left
    // indent of 100 and a right one of 50 give 300 + 150 = 450.
    if (width <= 0)
        width =
            int64_t{textWidth > 0 ? textWidth : kDefaultFrameWidth} + framePap.dxaLeft + framePap.dxaRight;
    const bool autoHeight = framePap.dyaHeight == 0 || framePap.fMinHeight != 0;
    // Only the low 15 bits are the height: 0x8258 gives 0x0258, which is 600. Text taller than the
    // stated height still wins in the call below.
    const int32_t height = framePap.dyaHeight != 0 ? int32_t(framePap.dyaHeight & 0x7FFF) : measured;
    FrameNode* frame = makeParagraphFrame(framePap, std::move(content), ClampToInt32(width),
                                          std::max(height, measured), autoHeight);
    anchorPositionedFrame(*frame, list);
    if (builder_.modes().headerFooter)
        builder_.flow().heightUsed = ClampToInt32(int64_t{builder_.flow().heightUsed} + measured);
    // The list may have gained an anchor paragraph; it counts as finished, so that the text that
    // follows does not run on in it.
    builder_.flow().finishedParagraphs = list.count();
    return std::max(consumed, 1);
}

// Works like readFramedParagraphs, but with sizes of its own, a height that always follows the
// text, and an anchor paragraph in every case.
int32_t DocStructure::readDropCap(Pap& pap, ParagraphList& list) {
    Pap capPap;
    static_cast<PapProperties&>(capPap) = static_cast<const PapProperties&>(pap);
    int32_t consumed = 0;
    std::unique_ptr<ParagraphList> content = readFramedStory(DocStoryMode::DropCap, capPap, consumed);
    if (consumed < 0) return -1;
    const int32_t measured = content->last() ? content->last()->lineBottom : 0;
    const int32_t textWidth = builder_.modes().measuredWidth;
    // A stated 600 gives 883. Without one, measured text of 500 gives 500 in the body and 700 in a
    // header.
    int64_t width = capPap.dxaWidth > 0 ? int64_t{capPap.dxaWidth} + kDropCapExtra
                                        : (textWidth > 0 ? textWidth : kDefaultFrameWidth) +
                                              (builder_.modes().headerFooter ? kHeaderDropCapExtra : 0);
    if (capPap.dcs != 0) width += capPap.dxaLeft;
    // The stated height counts only if the text fits in it: 800 against a measured 700 gives 1083,
    // while 600 against 700 gives 700.
    const int32_t height =
        capPap.dyaHeight != 0 && capPap.dyaHeight >= measured ? capPap.dyaHeight + kDropCapExtra : measured;

    auto owned = std::make_unique<FrameNode>(FrameKind::TextBox);
    FrameNode* frame = owned.get();
    frame->setId(document().newFrameId());
    frame->page = builder_.flow().page;
    frame->pageNumber = frame->page ? frame->page->pageNumber : 1;
    frame->setRect(Rect{0, 0, ClampToInt32(std::max<int64_t>(width, 1)), std::max(height, 1)}, false);
    frame->flags1 |= kAutoHeight;
    content->owner = frame;
    frame->setContent(std::move(content));
    EnsureFrameParagraph(&document(), *frame);
    // The result is not used: the height a drop cap takes from the flow is settled at the end of
    // this method, and only for headers and footers.
    PositionParagraphFrame(*frame, capPap, FramePageContext{.sep = &sep(), .pageNumber = frame->pageNumber},
                           builder_.fieldKinds().shape, builder_.modes().inTableCell);
    // A dropped capital stands at the first line of its paragraph with the lines beside it, whatever
    // wrapping its frame states; text kept above and below it would push the paragraph down.
    if (frame->positionFlags() == 0) SetFrameWrap(*frame, FrameWrap::Square);
    keepFloating(std::move(owned));
    ParagraphNode* node = builder_.anchorParagraph(*frame, list, false);
    // The anchor paragraph may come back without a list; it is appended only then, so it cannot be
    // entered twice.
    if (!node->list) list.append(node);
    node->setFlag(ParaFlagNumber::HoldsAnchors, 1);
    node->lineBottom = ClampToInt32(int64_t{builder_.flow().heightUsed} + height);
    if (builder_.modes().headerFooter)
        builder_.flow().heightUsed = ClampToInt32(int64_t{builder_.flow().heightUsed} + measured);
    builder_.flow().finishedParagraphs = list.count();
    return std::max(consumed, 1);
}

// For text that was already read and measured: the given height is fixed and does not follow the
// text. Null content gives a null frame.
FrameNode* DocStructure::positionedTextFrame(const Pap& pap, std::unique_ptr<ParagraphList> content,
                                             int32_t width, int32_t height) {
    if (!content) return nullptr;
    return makeParagraphFrame(pap, std::move(content), width, height, false);
}

}  // namespace kx
