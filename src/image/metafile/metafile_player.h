// MetafilePlayer: plays a Windows Metafile (with or without its placeable header) or an Enhanced
// Metafile through a DeviceContext, one DeviceContext operation for each drawing record.
//
// A metafile in memory is read in place; one in a file, a compound-file stream or a zlib stream is
// read a record at a time into one growing buffer, and a bitmap record too large for the heap is
// drawn from the stream at falling sizes. Every size, count, offset and handle in a record is held
// against that record before it is used. A record that lies about its contents is skipped; a
// record whose own size cannot be right (zero, or past the end) ends the play, as the end of the data
// does. The coordinate mapping is kept in doubles and saturated into the context's integer range, so
// no window or viewport a file names can overflow it or divide by zero.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/allocator.h"
#include "base/geometry.h"
#include "graphics/raster_ops.h"
#include "image/decode.h"
#include "image/image_type.h"
#include "image/metafile/metafile_objects.h"
#include "image/metafile/metafile_words.h"

namespace kx {

class DeviceContext;
class PatternPen;
class Brush;
class TextStyleState;
class ByteReader;
class ImageStream;

enum class MetafileKind : uint8_t { None, Wmf, Emf };

// The map modes of SETMAPMODE: text (pixels), the five metric modes from 0.1 mm to twips, and the
// two that scale a window onto a viewport.
namespace MapMode {
inline constexpr int32_t Text = 1, LoMetric = 2, Twips = 6, Isotropic = 7, Anisotropic = 8;
}

// SETBKMODE's TRANSPARENT: text and hatch backgrounds are not painted (OPAQUE, 2, paints them).
inline constexpr uint32_t kTransparentBackground = 1;

// PATBLT's operation that paints the brush; the players draw no other.
inline constexpr uint32_t kPatCopy = 0xF00021;

// ETO_OPAQUE of the text records: their box is filled with the background colour.
inline constexpr uint32_t kTextOpaque = 0x0002;

// Scale and offset of one axis pair; b and c of the formats' transforms never take part in mapping.
struct MetafileXform {
    double a = 1, d = 1, e = 0, f = 0;
};

// The drawing state that SAVEDC pushes whole and RESTOREDC brings back.
struct MetafileDcState {
    uint32_t textAlign = 0;
    uint32_t bkMode = 0;
    uint8_t windingFill = 0;
    uint32_t textColor = 0;
    uint32_t bkColor = 0xFFFFFF;
    int32_t pen = kDefaultObject;  // object-table indices, or the defaults, or kNoObject
    int32_t brush = kDefaultObject;
    int32_t font = kNoObject;
    Rect clipRect{0, 0, 0, 0};
    int32_t rop2 = kRop2CopyPen;
    int32_t mapMode = MapMode::Anisotropic;
    int32_t scaleNumX = 1, scaleNumY = 1, scaleDenX = 1, scaleDenY = 1;
    MetafileXform base;
    MetafileXform world;
    MetafileXform device;
    int32_t windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
    int32_t viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
};

// The picture's kind and its size in pixels at 96 dpi.
struct MetafileInfo {
    MetafileKind kind = MetafileKind::None;
    int32_t width = 0;
    int32_t height = 0;
};

// The bytes a metafile's kind and headers are told from: the placeable and standard WMF headers,
// or the EMF header up to its device sizes.
inline constexpr size_t kMetafileHeadBytes = 108;
// The kind of a metafile's first bytes: WMF when its headers are valid, EMF when " EMF" sits at
// byte 40.
MetafileKind DetectMetafileKind(std::span<const uint8_t> head);

// A streamed WMF record: its function and parameters, or, for a bitmap record the heap had no room
// for, a stand-in whose parameters and bitmap are still in the stream up to `end`.
struct WmfRecord {
    uint16_t function = 0;
    std::span<const uint8_t> params;
    bool deferred = false;
    uint64_t end = 0;
};

// A streamed EMF record, whole (type and size included), or the same stand-in for a bitmap record
// that lies in the stream from `start` to `end`.
struct EmfRecord {
    uint32_t type = 0;
    std::span<const uint8_t> bytes;
    bool deferred = false;
    uint64_t start = 0, end = 0;
};

// The one buffer streamed records are read into, grown as larger ones come; growing never raises.
class RecordBuffer {
  public:
    RecordBuffer() = default;
    ~RecordBuffer();
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;
    // Room for n bytes; false when the heap has none (the buffer is then empty).
    bool Reserve(size_t n);
    uint8_t* data() const { return data_; }
    void Release();

  private:
    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
};

class MetafilePlayer {
  public:
    // A metafile held in memory.
    explicit MetafilePlayer(std::span<const uint8_t> bytes);
    // Nothing to play until a stream is attached.
    MetafilePlayer();
    ~MetafilePlayer();
    MetafilePlayer(const MetafilePlayer&) = delete;
    MetafilePlayer& operator=(const MetafilePlayer&) = delete;

    // Plays into `target` (right and bottom exclusive) on `dc`; false when the bytes hold neither
    // format. The context's pen, brush and text style are given back afterwards. Yields between
    // records and may raise the running task's cancel.
    bool Play(DeviceContext& dc, const Rect& target);
    // The metafile in `stream` from now on (read in place when it is a plain memory stream).
    void AttachStream(ImageStream& stream);
    // Play and GetInfo with that stream attached.
    bool PlayStream(DeviceContext& dc, const Rect& target, ImageStream& stream);
    MetafileInfo GetInfo(ImageStream& stream);
    // Walks the records as Play would but paints nothing: every string goes to `sink`, placed in
    // `target`'s units. `dc` lends its text style for the strings' advances.
    bool GatherWords(DeviceContext& dc, const Rect& target, MetafileWordsSink& sink);
    // Whether the walk under way only gathers words.
    bool GathersWords() const { return wordsSink_ != nullptr; }
    // Kind and size; kind None when the metafile is neither format.
    MetafileInfo GetInfo();
    // Deletes every object, empties the saved states and frees the record buffer.
    void Release();
    // Whether the last play stopped at damage before the end-of-file record: what came before it
    // was drawn, the rest is missing.
    bool endedEarly() const { return endedEarly_; }

  private:
    friend class WmfPlayback;
    friend class EmfPlayback;

    bool PlayRecords(DeviceContext& dc, const Rect& target);
    // The record loops of the two formats, once BeginPlay has set the context and target; false
    // when the records are cut short.
    bool PlayWmf();
    bool PlayEmf();
    // The first bytes of the metafile, as far as kMetafileHeadBytes.
    std::span<const uint8_t> Head() const;
    // A WMF without a usable placeable header: the window its records name, by the map mode.
    MetafileInfo ScanWmfBounds(size_t firstRecord);
    // The next record of a streamed WMF or EMF; nothing at the end record, at a size that cannot be
    // right or past the data, at a truncated record, or when the heap has no room for one (engine
    // error -1) that cannot be deferred. An EMF record comes whole, type and size included.
    std::optional<WmfRecord> ReadWmfRecord();
    std::optional<EmfRecord> ReadEmfRecord();
    // Whether the stream knows its own length: a file, memory block or compound-file stream, not
    // an inflating one.
    bool StreamKnowsLength() const;
    void BeginPlay(DeviceContext& dc, const Rect& target);
    void EndPlay();

    // Mapping of logical coordinates to the context's pixels.
    void UpdateMetafileMapping();
    // EMF: the world transform, then the window onto the viewport by the map mode, then the fit of
    // the reference device onto the target.
    void UpdateEmfMapping();
    int32_t MapMetafileX(int32_t x) const;
    int32_t MapMetafileY(int32_t y) const;
    Point MapPoint(int32_t x, int32_t y) const { return {MapMetafileX(x), MapMetafileY(y)}; }
    int32_t MapMetafileDx(int32_t v) const;
    int32_t MapMetafileDy(int32_t v) const;
    Rect MapBox(int32_t left, int32_t top, int32_t right, int32_t bottom, bool normalise) const;

    // Objects.
    int32_t AddObject(MetafileObjectPtr object);                // first free slot (WMF)
    void PutObject(uint32_t handle, MetafileObjectPtr object);  // at a handle (EMF)
    void DeleteMetafileObject(uint32_t index);
    void SelectObject(uint32_t index);
    void SelectPen(const MetafilePen& pen);
    void SelectBrush(const MetafileBrush& brush);
    void SelectFont(const MetafileFont& font, bool applyTextColor);
    // A hatch on the player's brush: its lines in the brush's colour, its gaps in the background
    // colour or, in the transparent background mode, left unpainted.
    void SetHatch(const MetafileBrush& brush);
    // SETBKMODE and SETBKCOLOR: the state, and the gaps of a selected hatch.
    void SetBackground(uint32_t mode, uint32_t colorRef);
    void RefreshHatch();
    // The em size of the selected face whose cell, ascent and descent together, is `cell` high.
    int32_t EmSizeOfCell(int32_t cell, bool bold, bool italic);
    // A brush that tiles a packed DIB (header, colours, bits); null when the DIB does not decode.
    // A DIB whose colours index the logical palette, which the player keeps none of, paints white.
    static MetafileObjectPtr DibPatternBrush(std::span<const uint8_t> packedDib, bool paletteIndices);
    // The engine's angle for a font's clockwise escapement under the current mapping.
    uint16_t EngineTextAngle(int32_t escapement) const;
    void SetTextColor(uint32_t colorRef);

    // States.
    void SaveState();
    void RestoreState();
    void IntersectClip(const Rect& box);
    // Back to the clip the play began with, the region of any clip path dropped.
    void ResetClip();

    // Shared drawing helpers.
    void DrawMetafileArc(const Rect& box, Point start, Point end, bool pie);
    void DrawMetafileDib(std::span<const uint8_t> dib, const Rect& dest, uint32_t rop, int32_t srcX,
                         int32_t srcY, int32_t srcWidth, int32_t srcHeight);
    // The same for a DIB that lies in the stream at [from, to): decoded from there, at two thirds
    // of the size again while the heap is short, down to a tenth.
    void DrawStreamDib(uint64_t from, uint64_t to, const Rect& dest, uint32_t rop, int32_t srcX, int32_t srcY,
                       int32_t srcWidth, int32_t srcHeight);
    // A decoded DIB whose header named `fullSize` into `dest`, the source rectangle scaled with
    // what the decoder made of it.
    void DrawDecodedDib(const Dib& decoded, Point fullSize, const Rect& dest, uint32_t rop, int32_t srcX,
                        int32_t srcY, int32_t srcWidth, int32_t srcHeight);
    void DrawPolyline(std::span<const Point> points);
    void FillWithBrush(const Rect& box);
    // The opaque box of a text record: the background colour under it, whatever the background
    // mode, the brush and the raster mode. Writers fill rectangles this way with an empty string.
    void FillTextBox(const Rect& box);

    // Text, with the current text style and the state's alignment about the reference point `at`.
    // `advances` (pixels, one a character, 0 = the font's own) may be empty. The 8-bit form
    // converts by the selected font: symbol fonts byte by byte, others by their character set's code
    // page or the locale's.
    void DrawMetafileText(std::u16string_view text, Point at, std::span<const int32_t> advances);
    void MetafileTextOut(std::span<const uint8_t> bytes, Point at, std::span<const int32_t> advances);
    // A gathering's form of drawing: the string with its em box's top left at `corner`.
    void ReportWords(std::u16string_view text, Point corner, int64_t advance);
    // The selected font, null without one; and its face name, empty without one.
    const MetafileFont* SelectedFont() const;
    std::u16string_view SelectedFace() const;

    // EMF mapping inputs: pixels per millimetre of the reference device, and whether the window is
    // fitted straight onto the target because the header's frame cannot be trusted.
    bool emf_ = false;
    double pixelsPerMmX_ = 1, pixelsPerMmY_ = 1;
    bool fitWindow_ = false;
    bool endedEarly_ = false;
    bool sawEofRecord_ = false;  // the streamed record reader met the end-of-file record

    std::span<const uint8_t> bytes_;  // a metafile in memory; empty when it is streamed
    ImageStream* stream_ = nullptr;   // a streamed metafile
    std::array<uint8_t, kMetafileHeadBytes> head_{};
    size_t headSize_ = 0;
    RecordBuffer records_;
    DeviceContext* dc_ = nullptr;
    MetafileWordsSink* wordsSink_ = nullptr;
    Rect target_{};
    Rect playClip_{};  // the context's clip when the play began
    MetafileDcState state_;
    Vector<MetafileDcState> saved_;
    Vector<MetafileObjectPtr> objects_;
    Vector<Point> points_;        // scratch for mapped point lists, reused record after record
    Vector<char16_t> textUnits_;  // scratch of the text records
    Vector<uint8_t> textBytes_;
    Vector<int32_t> textAdvances_;
    Vector<int16_t> textGiven_;
    MetafilePen defaultPen_;
    MetafileBrush defaultBrush_;
    std::unique_ptr<PatternPen> pen_;
    std::unique_ptr<Brush> brush_;
    // The picture the player's brush paints with, and a pattern whose brush was deleted while it
    // still painted: GDI keeps a selected brush until another takes its place.
    const Dib* paintedPattern_ = nullptr;
    DibPtr retiredPattern_;
    std::unique_ptr<TextStyleState> textStyle_;
    PatternPen* previousPen_ = nullptr;
    Brush* previousBrush_ = nullptr;
    TextStyleState* previousTextStyle_ = nullptr;
};

}  // namespace kx
