/*
 * Reduces stored entry names to relative names and bare file names by trimming views from the
 * front, without copying.
 */
#include "ooxml/zip/zip_entry_names.h"

namespace kx {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The position just past the last separator-".."-separator step, or 0.
size_t PastLastParentStep(std::string_view name) {
    for (size_t p = name.size() >= 4 ? name.size() - 4 + 1 : 0; p-- > 0;) {
        if (IsSeparator(name[p]) && name[p + 1] == '.' && name[p + 2] == '.' && IsSeparator(name[p + 3]))
            return p + 4;
    }
    return 0;
}

}  // namespace

std::string_view SanitizeEntryName(std::string_view name) {
    // Each cut can expose another prefix, so the checks start over: "/C:\x" becomes "C:\x", then
    // "\x", then "x".
    for (;;) {
        if (name.size() >= 2 && name[1] == ':') {
            name.remove_prefix(2);
        } else if (!name.empty() && IsSeparator(name[0])) {
            name.remove_prefix(1);
        } else if (const size_t cut = PastLastParentStep(name); cut > 0) {
            name.remove_prefix(cut);
        } else {
            return name;
        }
    }
}

std::string_view EntryFileName(std::string_view name) {
    // Without a separator the whole name is the file name.
    const size_t last = name.find_last_of("/\\");
    if (last != std::string_view::npos) name.remove_prefix(last + 1);
    if (name == "." || name == "..") return {};
    return name;
}

}  // namespace kx
