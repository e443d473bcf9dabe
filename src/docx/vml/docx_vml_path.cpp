/*
 * Cuts a VML path into single commands and maps the letters of a command to a number. The splitter
 * moves through the path call by call, keeping its position and, after an overlong command, the
 * letter that the next piece starts with. A command ends where StartsCommand sees the next one
 * begin, at an 'h', at the end of the path or when the buffer is full.
 */
#include "docx/vml/docx_vml_path.h"

#include <algorithm>

namespace kx {
namespace {

bool IsLetter(char c) {
    return c >= 'a' && c <= 'z';
}

char At(std::string_view text, size_t i) {
    return i < text.size() ? text[i] : '\0';
}

}  // namespace

namespace {

struct PathCommandRule {
    char first, second;  // second 0: any
    int32_t code;
};

// The relative forms r, v and t share the codes of l, c and m, so the code alone does not tell
// them apart; the splitter's relative flag does.
constexpr PathCommandRule kPathCommands[] = {
    {'l', 0, 1},    {'r', 0, 1},    {'c', 0, 2},   {'v', 0, 2},    {'m', 0, 4},    {'t', 0, 4},
    {'a', 'l', 5},  {'a', 'e', 6},  {'a', 'r', 9}, {'a', 't', 10}, {'w', 'r', 11}, {'w', 'a', 12},
    {'q', 'x', 14}, {'q', 'y', 15}, {'x', 0, 16},  {'e', 0, 17},   {'n', 'f', 18}, {'n', 's', 19},
};

const PathCommandRule* FindCommand(std::string_view command) {
    // At gives a zero past the end, so a lone 'a' matches no rule and its code is 0.
    const char first = At(command, 0), second = At(command, 1);
    for (const PathCommandRule& rule : kPathCommands)
        if (rule.first == first && (rule.second == 0 || rule.second == second)) return &rule;
    return nullptr;
}

}  // namespace

int32_t VmlPathCommandCode(std::string_view command) {
    const PathCommandRule* rule = FindCommand(command);
    return rule ? rule->code : 0;
}

namespace {

// Whether `next`, after `copied`, begins a new command (and so ends the one being copied).
bool StartsCommand(char copied, char next, char after) {
    // A letter that can be the second half of a pair starts nothing after its first half: in "wa"
    // the 'a' belongs to the 'w', but in "l10,10ae" it follows a digit and begins a command.
    switch (next) {
        case 'n':
            return after == 'f' || after == 's';
        case 'q':
            return after == 'x' || after == 'y';
        case 'w':
            return after == 'a' || after == 'r';
        case 'a':
            return copied != 'w' && (after == 'e' || after == 'l' || after == 'r' || after == 't');
        case 'x':
            return copied != 'q';
        case 'e':
        case 'l':
        case 't':
            return copied != 'a';
        case 'r':
            return copied != 'a' && copied != 'w';
        case 'c':
        case 'm':
        case 'v':
            return true;
        default:
            return false;
    }
}

}  // namespace

// The returned text points into buffer_, so it holds only until the next call. "m0,0l10,10xe"
// comes out as "m0,0", "l10,10", "x" and "e", then nullopt.
std::optional<VmlPathCommand> VmlPathSplitter::nextVmlPathCommand() {
    // Blanks between commands belong to none of them.
    while (position_ < path_.size() && (path_[position_] == ' ' || path_[position_] == ','))
        ++position_;
    if (position_ >= path_.size() && !continuation_) return std::nullopt;
    size_t length = 0;
    VmlPathCommand command;
    if (continuation_) {
        buffer_[length++] = continuation_;
        continuation_ = 0;
    }
    const size_t start = position_;
    bool full = false;
    while (position_ < path_.size()) {
        const char c = path_[position_];
        // The first character read is copied untested, since it is the command's own letter or
        // follows a carried-over one.
        if (length > 0 && position_ > start) {
            const char copied = buffer_[length - 1];
            if (c == 'h') {
                // A 'h' and the letter after it are no command of their own.
                position_ = std::min(path_.size(), position_ + 2);
                break;
            }
            if (StartsCommand(copied, c, At(path_, position_ + 1))) {
                command.nextRelative = c == 'v' || c == 'r' || c == 't';
                break;
            }
        }
        if (length >= kMaxCommandText) {
            full = true;
            break;
        }
        buffer_[length++] = c;
        ++position_;
    }
    if (full) {
        // Too long: keep whole groups of six values and lead the rest with the same letter.
        size_t commas = 0;
        for (size_t i = 0; i < length; ++i)
            commas += buffer_[i] == ',';
        // With 14 commas, drop is 3: going back three commas stops at the twelfth, which leaves 12
        // values and reads on from the thirteenth. With fewer than six commas drop never reaches 0
        // and the text stays uncut.
        size_t drop = commas % 6 + 1;
        size_t cut = length;
        while (cut > 1 && drop > 0)
            if (buffer_[--cut] == ',') --drop;
        if (drop == 0 && cut > 1) {
            position_ -= length - cut - 1;  // the values after the comma are read again
            length = cut;
        }
        continuation_ = IsLetter(buffer_[0]) ? buffer_[0] : 0;
    }
    // Length can equal kMaxCommandText here, so buffer_ needs one character more than that.
    buffer_[length] = '\0';
    command.text = std::string_view(buffer_, length);
    const char lead = buffer_[0];
    command.relative = lead == 'v' || lead == 'r' || lead == 't';
    return command;
}

}  // namespace kx
