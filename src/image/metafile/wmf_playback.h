// Plays the records of a WMF through its player's state, objects and mapping.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

class ByteReader;
class DeviceContext;
class MetafilePlayer;
struct MetafileDcState;
enum class WmfFunction : uint16_t;
struct WmfRecord;

class WmfPlayback {
  public:
    explicit WmfPlayback(MetafilePlayer& player);
    // Plays from the record at `firstRecord` to the end record, a bad size or the end of the data.
    // True when the records end with the end-of-file record, false when the data is cut short or
    // a record's size or function cannot be trusted.
    bool Run(size_t firstRecord);

  private:
    // The progress steps: one for each tenth of the metafile's bytes.
    struct Progress {
        explicit Progress(uint64_t total) : step(total > 9 ? total / 10 : 1) {}
        uint64_t step;
        uint64_t last = 0;
    };
    // The records of a metafile in memory, read where they lie.
    bool PlayInPlace(size_t firstRecord);
    // The records of a streamed metafile, read one at a time.
    bool PlayStreamed(size_t firstRecord);
    // After each record: a progress step when a tenth is done, and a yield.
    void Advance(Progress& progress, uint64_t consumed);
    // A bitmap record the heap had no room for: its fields from the stream, its bitmap drawn from
    // there, and on to its end.
    void PlayDeferredStretchDib(const WmfRecord& record);
    void Dispatch(WmfFunction function, ByteReader& in);
    void SetWindow(ByteReader& in, int32_t& x, int32_t& y);
    void ScaleViewportExt(ByteReader& in);
    void CreatePen(ByteReader& in);
    void CreateBrush(ByteReader& in);
    void CreateFont(ByteReader& in);
    void CreateDibPatternBrush(ByteReader& in);
    void CreatePatternBrush(ByteReader& in);
    void MoveOrLine(ByteReader& in, bool move);
    void SetPixel(ByteReader& in);
    // Maps `count` 16-bit points into the player's scratch; false when the record holds fewer.
    bool ReadPoints(ByteReader& in, size_t count, bool dropRepeats);
    void Poly(ByteReader& in, bool polygon);
    void PolyPolygon(ByteReader& in);
    void Box(WmfFunction function, ByteReader& in);
    void Arc(ByteReader& in, bool pie);
    Rect Destination(int32_t x, int32_t y, int32_t width, int32_t height) const;
    void TextOut(ByteReader& in);
    void ExtTextOut(ByteReader& in);
    void PatBlt(ByteReader& in);
    void MetafileBitBlt(ByteReader& in);
    void PlayWmfStretchDib(ByteReader& in, bool withUsage);

    MetafilePlayer& p_;
    DeviceContext& dc_;
    MetafileDcState& s_;
    Vector<int32_t> advances_;  // the mapped advances of a text record
};

}  // namespace kx
