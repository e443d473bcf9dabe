// VML path text into outline commands: the code of each command letter, the runs of equal commands a
// shape's path is kept as, the split of a path text into its commands, and the operation codes of a
// v:f equation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

// A run of equal path commands: the segment code and how many segments it holds.
struct VmlPathRun {
    uint16_t code = 0;
    int16_t count = 0;
};

// The segment code of a path command ("m", "l", "c", "x", "e", "ar", "qx" ...): 0 for none known.
int32_t VmlPathCommandCode(std::string_view command);

// Adds `count` values of the command to the runs: the count becomes a segment count (arcs take three
// or four points a segment). With `merge` set and a previous run of the same code, the previous run
// grows; otherwise `run` becomes the new run. False, changing nothing, for a command not known.
bool AddVmlPathRun(VmlPathRun* previous, VmlPathRun& run, std::string_view command, double count, bool merge);
// The same with the code already known; true when the previous run grew.
bool MergeVmlPathRun(VmlPathRun* previous, VmlPathRun& run, int32_t code, int32_t count, bool merge);

// One command of a path text: its letters and values, as written.
struct VmlPathCommand {
    std::string_view text;
    bool relative = false;      // v, r or t: its points are relative to the current one
    bool nextRelative = false;  // the command after it is one of those
};

// Splits a path text into its commands. A command longer than kMaxCommandText is cut after a multiple
// of six values (whole curve segments) and its remaining values come next as a command of the same
// letter. Every call moves on through the text, so a split always ends.
class VmlPathSplitter {
  public:
    static constexpr size_t kMaxCommandText = 1022;

    explicit VmlPathSplitter(std::string_view path) : path_(path) {}
    // The next command, or nothing at the end of the text. The text lives until the next call.
    std::optional<VmlPathCommand> next();

  private:
    std::string_view path_;
    size_t position_ = 0;
    char continuation_ = 0;  // the letter of a command that was cut, to lead its rest
    char buffer_[kMaxCommandText + 2] = {};
};

}  // namespace kx
