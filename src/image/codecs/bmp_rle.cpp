#include "image/codecs/bmp_rle.h"

#include <algorithm>
#include <cstring>

#include "base/progress_step.h"
#include "graphics/bitmap/dib_rows.h"
#include "graphics/bitmap/scratch.h"
#include "image/image_stream.h"
#include "image/scanline_sink.h"

namespace kx {
namespace {

// Bytes of the stream through a small buffer, so that the codes cost no call each.
class ByteFeed {
  public:
    explicit ByteFeed(ImageStream& in) : in_(in) {}
    // The next byte, or -1 at the end of the data.
    int Next() {
        if (position_ == fill_) {
            fill_ = in_.Read(buffer_, sizeof buffer_);
            position_ = 0;
            if (fill_ == 0) return -1;
        }
        return buffer_[position_++];
    }

  private:
    ImageStream& in_;
    uint8_t buffer_[4096];
    size_t position_ = 0, fill_ = 0;
};

// One source row of indices, a byte each, handed to the bitmap (or to a group of rows for the
// sink) as the cursor leaves it.
class RowCursor {
  public:
    RowCursor(const RleTarget& target, uint8_t* row, uint8_t* group)
        : t_(target), row_(row), group_(group), width_(size_t(target.sourceWidth)) {}

    bool done() const { return y_ >= t_.sourceHeight; }
    int rowsLeft() const { return t_.sourceHeight - y_; }
    int x() const { return x_; }
    void Put(unsigned index) {
        if (size_t(x_) < width_) row_[x_] = uint8_t(index);
        ++x_;
    }
    void MoveRight(int dx) { x_ = std::min(x_ + dx, int(width_)); }
    void NextRow() {
        Emit();
        std::memset(row_, 0, width_);
        ++y_;
        if (y_ % ProgressInterval(t_.sourceHeight) == 0) OpenEndedProgressStep();
        x_ = 0;
    }
    void SkipRows(int rows) {
        const int keepX = x_;
        for (int i = 0; i < rows && !done(); ++i)
            NextRow();
        x_ = keepX;
    }
    void Finish() {
        if (!done()) Emit();
    }

  private:
    void Emit() {
        Dib& dib = t_.dib;
        if (!t_.sink) {
            uint8_t* out = DibRow(dib, dib.height() - 1 - y_);
            if (dib.bitCount() == 8) {
                std::memcpy(out, row_, width_);
            } else {
                for (size_t i = 0; i < width_; ++i)
                    SetIndexAt<4>(out, int(i), row_[i]);
            }
            return;
        }
        std::memcpy(group_ + size_t(groupRow_) * width_, row_, width_);
        if (++groupRow_ < t_.boxHeight) return;
        groupRow_ = 0;
        const int outputRow = y_ / t_.boxHeight;
        if (outputRow >= dib.height()) return;
        const SourceBlock block{.bytes = {group_, width_ * size_t(t_.boxHeight)},
                                .stride = width_,
                                .count = dib.width(),
                                .boxWidth = t_.sink->boxWidth(),
                                .boxHeight = t_.boxHeight};
        t_.sink->RowFromIndex8(DibRow16(dib, dib.height() - 1 - outputRow), block);
    }

    const RleTarget& t_;
    uint8_t* row_;
    uint8_t* group_;
    size_t width_;
    int x_ = 0, y_ = 0, groupRow_ = 0;
};

enum Escape : int { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

}  // namespace

RleOutcome DecodeRle(ImageStream& in, const RleTarget& target, RleCoding coding) {
    const size_t width = size_t(target.sourceWidth);
    ScratchArray<uint8_t> row(width);
    ScratchArray<uint8_t> group(target.sink ? width * size_t(target.boxHeight) : 1);
    if (!row || !group) return RleOutcome::NoMemory;
    ByteFeed feed(in);
    RowCursor cursor(target, row.data(), group.data());
    const bool four = coding == RleCoding::Rle4;
    // Until the end-of-bitmap code or the last row, the data is expected to go on; a run past the
    // end of its row is cut there.
    bool ended = false, overran = false;
    const auto checkRun = [&](int pixels) { overran = overran || pixels > int(width) - cursor.x(); };

    while (!cursor.done()) {
        const int count = feed.Next(), value = feed.Next();
        if (count < 0 || value < 0) break;
        if (count > 0) {
            checkRun(count);
            for (int i = 0; i < count && cursor.x() < int(width); ++i)
                cursor.Put(four ? (i & 1 ? value & 0x0F : value >> 4) : unsigned(value));
            continue;
        }
        if (value == kEndOfLine) {
            // An end of line right at the start of a row follows a run that filled the row before.
            if (four || cursor.x() > 0) cursor.NextRow();
            continue;
        }
        if (value == kEndOfBitmap) {
            ended = true;
            break;
        }
        if (value == kDelta) {
            const int dx = feed.Next(), dy = feed.Next();
            if (dx < 0 || dy < 0) break;
            checkRun(dx);
            overran = overran || dy > cursor.rowsLeft();
            cursor.MoveRight(dx);
            cursor.SkipRows(dy);
            continue;
        }
        // An absolute block of `value` pixels, padded to a whole number of 16-bit words.
        checkRun(value);
        const int bytes = four ? (value + 1) / 2 : value;
        bool cut = false;
        for (int i = 0; i < bytes && !cut; ++i) {
            const int b = feed.Next();
            cut = b < 0;
            if (cut) break;
            if (!four) {
                cursor.Put(unsigned(b));
                continue;
            }
            cursor.Put(unsigned(b) >> 4);
            if (2 * i + 1 < value) cursor.Put(unsigned(b) & 0x0F);
        }
        if (cut || ((bytes & 1) && feed.Next() < 0)) break;
    }
    ended = ended || cursor.done();
    cursor.Finish();
    return ended && !overran ? RleOutcome::Whole : RleOutcome::Damaged;
}

}  // namespace kx
