/*
 * Tells a compound file from a zip package by comparing the first bytes with two signatures. Given
 * a path, it reads up to eight bytes and judges them by the same comparison.
 */
#include "doc/file/doc_container.h"

#include <algorithm>
#include <array>

#include "base/file_object.h"

namespace kx {

namespace {

constexpr std::array<uint8_t, 8> kCompoundFileSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// A zip's first record: a local file header.
constexpr std::array<uint8_t, 4> kZipLocalHeaderSignature = {'P', 'K', 3, 4};

// The size test must come first, because std::equal reads as many bytes from head as the signature
// has.
bool StartsWith(std::span<const uint8_t> head, std::span<const uint8_t> signature) {
    return head.size() >= signature.size() && std::equal(signature.begin(), signature.end(), head.begin());
}

}  // namespace

DocContainer DocContainerOf(std::span<const uint8_t> head) {
    if (StartsWith(head, kCompoundFileSignature)) return DocContainer::CompoundFile;
    if (StartsWith(head, kZipLocalHeaderSignature)) return DocContainer::ZipPackage;
    return DocContainer::Unknown;
}

DocContainer DocContainerOfFile(const char* path) {
    FileObject file;
    std::array<uint8_t, kCompoundFileSignature.size()> head{};
    if (!file.Open(path, "rb")) return DocContainer::Unknown;
    const size_t read = file.Read(head.data(), head.size());
    // Only the bytes read are judged: a four-byte file can still match the zip signature, and an
    // empty one is Unknown.
    return DocContainerOf(std::span(head).first(read));
}

}  // namespace kx
