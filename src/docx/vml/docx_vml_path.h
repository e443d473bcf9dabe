// VML path text into outline commands: the code of each command letter and the split of a path text
// into its commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

// The segment code of a path command ("m", "l", "c", "x", "e", "ar", "qx" ...): 0 for none known.
int32_t VmlPathCommandCode(std::string_view command);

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
    std::optional<VmlPathCommand> nextVmlPathCommand();

  private:
    std::string_view path_;
    size_t position_ = 0;
    char continuation_ = 0;  // the letter of a command that was cut, to lead its rest
    char buffer_[kMaxCommandText + 2] = {};
};

}  // namespace kx
