// Small BMP and GIF pictures built by code, so that each test shows what its picture holds.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kx::test {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A BMP file or headerless DIB with a 40-byte header. `pixels` are the stored rows as they go into
// the file (the builder adds nothing to them).
struct BmpSpec {
    int32_t width = 1, height = 1;
    uint16_t bits = 8;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> table{};  // 0x00RRGGBB entries, written blue first
    std::vector<uint32_t> masks{};  // for compression 3
    Bytes pixels{};
    bool fileHeader = true;
};

inline Bytes BuildBmp(const BmpSpec& s) {
    Bytes info;
    Put32(info, 40);
    Put32(info, uint32_t(s.width));
    Put32(info, uint32_t(s.height));
    Put16(info, 1);
    Put16(info, s.bits);
    Put32(info, s.compression);
    Put32(info, s.sizeImage);
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, s.colorsUsed);
    Put32(info, 0);
    for (uint32_t m : s.masks)
        Put32(info, m);
    for (uint32_t c : s.table)
        Put32(info, c);
    Bytes out;
    if (s.fileHeader) {
        out = {'B', 'M'};
        Put32(out, uint32_t(14 + info.size() + s.pixels.size()));
        Put32(out, 0);
        Put32(out, uint32_t(14 + info.size()));
    }
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

inline Bytes Deflate(const Bytes& plain) {
    uLongf size = compressBound(uLong(plain.size()));
    Bytes out(size);
    compress(out.data(), &size, plain.data(), uLong(plain.size()));
    out.resize(size);
    return out;
}

// LZW data that a GIF decoder reads as these indices: every index is sent as a literal code, with a
// clear code often enough that the code size never grows.
inline Bytes GifLzwLiterals(const std::vector<uint8_t>& indices, int minimumCodeSize) {
    const int clear = 1 << minimumCodeSize, size = minimumCodeSize + 1;
    const int perClear = clear - 2;
    Bytes data;
    uint32_t acc = 0;
    int bits = 0;
    const auto put = [&](int code) {
        acc |= uint32_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            data.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i % size_t(perClear) == 0) put(clear);
        put(indices[i]);
    }
    put(clear + 1);
    if (bits > 0) data.push_back(uint8_t(acc));
    Bytes blocks = {uint8_t(minimumCodeSize)};
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        blocks.push_back(uint8_t(n));
        blocks.insert(blocks.end(), data.begin() + long(i), data.begin() + long(i + n));
    }
    blocks.push_back(0);
    return blocks;
}

struct GifImageSpec {
    uint16_t left = 0, top = 0, width = 1, height = 1;
    std::vector<uint32_t> localTable{};  // 0x00RRGGBB; its size must be a power of two
    bool interlaced = false;
    int transparentIndex = -1;  // writes a graphic-control extension when set
    uint16_t delay = 0;
    uint8_t disposal = 0;            // 2 restores the background afterwards
    std::vector<uint8_t> indices{};  // in stored order
    int minimumCodeSize = 0;         // 0: from the table
    Bytes data{};                    // replaces the LZW data when set
};

struct GifSpec {
    std::string signature = "GIF89a";
    uint16_t width = 1, height = 1;
    std::vector<uint32_t> globalTable{};
    int colorResolution = 1;  // bits
    std::vector<GifImageSpec> images{};
};

inline int TableBits(size_t entries) {
    int bits = 1;
    while ((size_t(1) << bits) < entries)
        ++bits;
    return bits;
}

inline void PutTable(Bytes& b, const std::vector<uint32_t>& table) {
    for (uint32_t c : table) {
        b.push_back(uint8_t(c >> 16));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c));
    }
}

inline Bytes BuildGif(const GifSpec& s) {
    Bytes out(s.signature.begin(), s.signature.end());
    Put16(out, s.width);
    Put16(out, s.height);
    const bool global = !s.globalTable.empty();
    out.push_back(uint8_t((global ? 0x80 : 0) | (s.colorResolution - 1) << 4 |
                          (global ? TableBits(s.globalTable.size()) - 1 : 0)));
    out.push_back(0);
    out.push_back(0);
    PutTable(out, s.globalTable);
    for (const auto& image : s.images) {
        if (image.transparentIndex >= 0 || image.delay || image.disposal) {
            out.insert(out.end(),
                       {0x21, 0xF9, 4, uint8_t(image.disposal << 2 | (image.transparentIndex >= 0 ? 1 : 0))});
            Put16(out, image.delay);
            out.insert(out.end(), {uint8_t(image.transparentIndex >= 0 ? image.transparentIndex : 0), 0});
        }
        out.push_back(0x2C);
        Put16(out, image.left);
        Put16(out, image.top);
        Put16(out, image.width);
        Put16(out, image.height);
        const bool local = !image.localTable.empty();
        out.push_back(uint8_t((local ? 0x80 : 0) | (image.interlaced ? 0x40 : 0) |
                              (local ? TableBits(image.localTable.size()) - 1 : 0)));
        PutTable(out, image.localTable);
        if (!image.data.empty()) {
            out.insert(out.end(), image.data.begin(), image.data.end());
            continue;
        }
        const size_t entries = local ? image.localTable.size() : s.globalTable.size();
        const int minimum = image.minimumCodeSize ? image.minimumCodeSize : std::max(2, TableBits(entries));
        const Bytes lzw = GifLzwLiterals(image.indices, minimum);
        out.insert(out.end(), lzw.begin(), lzw.end());
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace kx::test
