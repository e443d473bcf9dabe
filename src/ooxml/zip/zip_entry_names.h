// What an entry's stored name may become on this side: a name inside the package, and a
// file name inside a folder. Archives are hostile, so neither may climb out of its place.
#pragma once

#include <cstddef>
#include <string_view>

namespace kx {

// Drops drive prefixes and leading separators, and everything up to the last "/../"
// step (either separator), until none is left: "a/../b" becomes "b", "x/../../doc.xml"
// becomes "doc.xml". A leading "../" with nothing before it stays; it names no entry that
// a package looks for.
std::string_view SanitizeEntryName(std::string_view name);

// The part after the last '/' or '\'; empty when that part is empty, "." or "..", which
// name no file.
std::string_view EntryFileName(std::string_view name);

}  // namespace kx
