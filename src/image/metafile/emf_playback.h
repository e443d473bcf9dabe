// Plays the records of an EMF through its player's state, objects and mapping.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/geometry.h"

namespace kx {

class ByteReader;
class DeviceContext;
class MetafilePlayer;
struct MetafileDcState;
struct EmfRecord;

class EmfPlayback {
  public:
    explicit EmfPlayback(MetafilePlayer& player);
    // Plays from the header to EMR_EOF, a bad size or the end of the data.
    // True when the records end with the end-of-file record, false when the data is cut short or
    // a record's size cannot be trusted.
    bool Run();

  private:
    // Plays one record; `record` is the whole of it, `in` reads what follows its type and size.
    void Dispatch(uint32_t type, std::span<const uint8_t> record, ByteReader& in);
    // Each plays the records of its group and says whether `type` was one of them.
    bool PlayMappingRecord(uint32_t type, ByteReader& in);
    bool PlayStateRecord(uint32_t type, ByteReader& in);
    bool PlayObjectRecord(uint32_t type, std::span<const uint8_t> record, ByteReader& in);
    bool PlayPathRecord(uint32_t type);
    void PlayDrawingRecord(uint32_t type, std::span<const uint8_t> record, ByteReader& in);
    void Header(ByteReader& in);
    void SetWindowExt(ByteReader& in);
    void SetWorldTransform(ByteReader& in, bool modify);
    // Maps `count` points (16- or 32-bit) into the player's scratch; false when the record holds fewer.
    bool ReadPoints(ByteReader& in, uint32_t count, bool small, bool dropRepeats);
    void Poly(uint32_t type, ByteReader& in);
    void PolyPoly(uint32_t type, ByteReader& in);
    Rect ReadBox(ByteReader& in, bool normalise);
    void SetPixel(ByteReader& in);
    void SelectClipRegion(ByteReader& in);
    void MoveOrLine(uint32_t type, ByteReader& in);
    // Ellipse, rectangle, rounded rectangle, arc and pie: a box and what the figure adds to it.
    void Figure(uint32_t type, ByteReader& in);
    void CreatePen(ByteReader& in, bool extended);
    void CreateBrush(ByteReader& in);
    void CreateMonoBrush(std::span<const uint8_t> record, ByteReader& in);
    void CreateDibPatternBrush(std::span<const uint8_t> record, ByteReader& in);
    void CreateFont(ByteReader& in);
    void SelectObject(uint32_t handle);
    void Text(uint32_t type, std::span<const uint8_t> record, ByteReader& in);
    // The fields of EMR_BITBLT, EMR_STRETCHBLT, EMR_MASKBLT, EMR_STRETCHDIBITS and EMR_ALPHABLEND.
    struct BitmapFields {
        int32_t xDest = 0, yDest = 0, cxDest = 0, cyDest = 0, xSrc = 0, ySrc = 0, cxSrc = 0, cySrc = 0;
        uint32_t rop = 0, offBmi = 0, cbBmi = 0, offBits = 0, cbBits = 0;
    };
    static std::optional<BitmapFields> ReadBitmapFields(uint32_t type, ByteReader& in);
    Rect BitmapDestination(const BitmapFields& fields) const;
    // PATCOPY of a record without a bitmap: the brush over the destination, without an outline.
    void FillWithoutPen(const Rect& dest);
    void Bitmap(uint32_t type, std::span<const uint8_t> record, ByteReader& in);
    // A bitmap record the heap had no room for: its fields read from the stream, its bitmap
    // decoded from there, and on to its end.
    void PlayDeferredBitmap(const EmfRecord& record);

    MetafilePlayer& p_;
    DeviceContext& dc_;
    MetafileDcState& s_;
    bool boundsExceedFrame_ = false;
};

}  // namespace kx
