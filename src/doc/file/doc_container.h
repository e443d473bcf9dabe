// What a file named .doc holds: a compound file for this reader, or a zip package that was only
// named .doc, which the WordprocessingML reader takes.
#pragma once

#include <cstdint>
#include <span>

namespace kx {

enum class DocContainer : uint8_t { CompoundFile, ZipPackage, Unknown };

DocContainer DocContainerOf(std::span<const uint8_t> head);
// From the file's first bytes; Unknown when it will not open.
DocContainer DocContainerOfFile(const char* path);

}  // namespace kx
