// The frames of a .doc drawing: a drawn object placed by its FSPA becomes a frame of the model (a
// group with its members, a line, a picture frame, or a preset shape that may hold a text box's
// story), with the fill, line, shadow, flips, insets and wrap of its OfficeArt properties.
//
// Groups are made member by member; a member that cannot be made is left out alone. A text box whose
// story is being read cannot be entered again from inside that story.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"
#include "base/geometry.h"
#include "doc/file/property_records.h"
#include "doc/file/story_tables.h"
#include "doc/officeart/drawing_group.h"
#include "doc/officeart/shape_format.h"
#include "wordproc/model/doc_picture_streams.h"

namespace kx {

class FrameNode;
class OleStream;
class PictureFrameNode;
class WpDocument;
class WpPage;

// Text boxes read inside the stories of other text boxes stop this deep.
inline constexpr size_t kMaxOpenTextBoxes = 8;

// Reads a text box's story into its frame; one whose story is already being read is not entered again.
class DocTextBoxReader {
  public:
    virtual ~DocTextBoxReader() = default;
    // False when no text box of the story has that shape id, or when it is open already.
    bool readOnce(FrameNode& frame, uint32_t spid);

  protected:
    virtual bool readTextBox(FrameNode& frame, uint32_t spid) = 0;

  private:
    Vector<uint32_t> open_;
};

// Where a drawing's frames go and what they are measured from.
struct DocDrawingContext {
    WpDocument* document = nullptr;
    const OfficeArtDrawingGroup* drawings = nullptr;
    OleStream* blipStream = nullptr;  // "WordDocument", where the drawing group's BLIPs lie
    const Sep* sep = nullptr;
    WpPage* page = nullptr;
    int32_t pageNumber = 1;
    std::optional<int32_t> bodyTop = std::nullopt;  // the current body frame's top, when there is one
    int32_t heightUsed = 0;                         // the text above the anchor in the current frame
    int32_t referenceWidth = 0;  // the page's width, or the current frame's in a header story
    bool headerStory = false;
    bool inShapeField = false;
    DocTextBoxReader* textBoxes = nullptr;
};

// The FSPA anchored at a CP; null when none is, or when its coordinates are all unset.
const ShapeAnchor* FindShapeAnchor(const Vector<ShapeAnchor>& anchors, uint32_t cp);

class DocShapeFrames {
  public:
    explicit DocShapeFrames(const DocDrawingContext& context) : context_(context) {}

    // The frame of the drawn object an FSPA places, positioned and with a group's members placed;
    // null when its shape is missing or of a kind that is not drawn.
    std::unique_ptr<FrameNode> makeDrawnObject(const ShapeAnchor& fspa);
    // The frame of one shape at the FSPA's anchor; `child` for a group's member.
    std::unique_ptr<FrameNode> makeShapeFrame(const ShapeAnchor& fspa, const OfficeArtShape& shape,
                                              bool child);
    // Margins, insets and the OfficeArt properties of the shape.
    void applyShapeDefaults(FrameNode& frame, const OfficeArtShape& shape);

    // The page rectangle of an anchor: measured from the section's left edge and, unless `child`, below
    // the text already in the current frame.
    Rect anchorRect(const ChildAnchor& anchor, bool child) const;

  private:
    std::unique_ptr<FrameNode> makeGroupFrame(const ShapeAnchor& fspa, const OfficeArtShape& group,
                                              int depth);
    std::unique_ptr<FrameNode> makeShapeFrameAt(ShapeAnchor& fspa, const OfficeArtShape& shape, bool child,
                                                int depth);
    std::unique_ptr<FrameNode> makeLineFrame(const Rect& rect, const OfficeArtShape& shape);
    std::unique_ptr<FrameNode> makeTextShapeFrame(const Rect& rect, const OfficeArtShape& shape);
    std::unique_ptr<FrameNode> makePictureFrame(const Rect& rect, const OfficeArtShape& shape, int kind);
    std::unique_ptr<FrameNode> makeFrame(int kind, const Rect& rect, bool picture);
    void fillTextBox(FrameNode& frame, const OfficeArtShape& shape, bool textEffect);
    void applyPatternPicture(FrameNode& frame, const ShapeFormat& format);

    DocDrawingContext context_;
};

// A group's members fill its rectangle: each coordinate is scaled from the members' common bounding
// box to the group's (x and y apart), then moved to the group's corner. A box without width or height
// keeps scale 1 on that axis.
void ScaleGroupChildren(Vector<ChildAnchor>& children, const ChildAnchor& group);

// Where a BSE's picture lies: in the stream of that kind, at the BSE's offset, or at `position` when
// given (an inline picture's BLIP record follows its BSE).
struct BsePictureSource {
    DocPictureStream kind = DocPictureStream::WordDocument;
    OleStream* stream = nullptr;  // when given, the record there is checked against the BSE
    std::optional<uint32_t> position = std::nullopt;
};
inline constexpr int32_t kDocPictureType = 4;

// Names a BSE's picture in its frame: the BLIP record, read when a page is drawn, and an entry of the
// document's picture store that refers to the record (equal references share one entry). False, and
// the frame keeps no picture, when the stream holds no BLIP there that agrees with the BSE.
bool LoadBsePicture(PictureFrameNode& picture, const Fbse& fbse, const BsePictureSource& source,
                    WpDocument& document);
// The picture of the BLIP record at `offset`: nothing unless the record is a picture that is no
// larger than its BSE says.
std::optional<OfficeArtBlipPayload> LoadBlip(OleStream& stream, uint32_t offset, const Fbse& fbse);

// Frames whose look lives in their drawing object rather than in a shape: lines, plain shapes,
// polylines, corners and arcs.
bool IsDrawingFrameKind(const FrameNode& frame);
// The OfficeArt properties of a shape as the model's frame carries them.
void ApplyShapeProperties(FrameNode& frame, const ShapeFormat& format);

}  // namespace kx
