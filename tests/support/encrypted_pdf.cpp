// An encrypted PDF for the password paths: the standard security handler of PDF 1.7 (ISO
// 32000-1, 7.6.3), revision 2, whose keys come from MD5 (RFC 1321) and RC4.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "support/pdf_builder.h"

namespace kx::test {
namespace {

using Digest = std::array<uint8_t, 16>;

uint32_t RotateLeft(uint32_t value, int bits) {
    // bits must be 1 to 31, since a shift by 32 is undefined; the shift table stays between 4 and
    // 23.
    return value << bits | value >> (32 - bits);
}

Digest Md5(const std::string& message) {
    static constexpr int kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    uint32_t sines[64];
    // The 64 round constants are computed as the whole part of |sin(i + 1)| * 2^32 rather than
    // listed.
    for (int i = 0; i < 64; ++i)
        sines[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    std::string padded = message + '\x80';
    // Leaves 8 bytes of the last block for the length. A message of 55 bytes needs no zeros and
    // fills one block, while one of 56 runs on to 120 bytes and takes two.
    while (padded.size() % 64 != 56)
        padded += '\0';
    // Taken from message, as the length must not count the padding.
    const uint64_t bits = uint64_t{message.size()} * 8;
    for (int i = 0; i < 8; ++i)
        padded += static_cast<char>(bits >> (8 * i));
    uint32_t h[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    for (size_t block = 0; block < padded.size(); block += 64) {
        uint32_t m[16];
        for (int i = 0; i < 16; ++i) {
            m[i] = 0;
            for (int b = 0; b < 4; ++b)
                m[i] |= uint32_t(uint8_t(padded[block + 4 * i + b])) << (8 * b);
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f = 0;
            int g = 0;
            if (i < 16)
                f = (b & c) | (~b & d), g = i;
            else if (i < 32)
                f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
            else if (i < 48)
                f = b ^ c ^ d, g = (3 * i + 5) % 16;
            else
                f = c ^ (b | ~d), g = (7 * i) % 16;
            // d is saved first because it is overwritten next, while a is still needed for the new
            // b.
            const uint32_t next = d;
            d = c;
            c = b;
            b = b + RotateLeft(a + f + sines[i] + m[g], kShifts[i]);
            a = next;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d;
    }
    Digest digest;
    for (int i = 0; i < 16; ++i)
        digest[size_t(i)] = static_cast<uint8_t>(h[i / 4] >> (8 * (i % 4)));
    return digest;
}

// The key stream is combined by XOR, so the same call encrypts and decrypts. The key must not be
// empty, since its size is used as a divisor.
std::string Rc4(const std::string& key, const std::string& data) {
    uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + uint8_t(key[size_t(i) % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::string out = data;
    for (size_t n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(out[n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

// The password padded or cut to 32 bytes with the handler's padding string.
std::string Padded(const std::string& password) {
    static constexpr uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                             0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                             0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
    std::string padded = password.substr(0, 32);
    // Filling starts at the first padding byte: "owner" gets bytes 0 to 26, and an empty password
    // becomes the whole string.
    for (size_t i = 0; padded.size() < 32; ++i)
        padded += static_cast<char>(kPadding[i]);
    return padded;
}

std::string Hex(const std::string& bytes) {
    std::string hex = "<";
    for (const char c : bytes) {
        char pair[3];
        // Without the cast a negative char would print as eight digits and be cut to fit pair.
        std::snprintf(pair, sizeof pair, "%02X", uint8_t(c));
        hex += pair;
    }
    return hex + ">";
}

// count may be at most 16, the size of a digest.
std::string FirstBytes(const Digest& digest, size_t count) {
    return std::string(reinterpret_cast<const char*>(digest.data()), count);
}

}  // namespace

// The values build on each other, so their order is fixed: the owner entry is the padded user
// password encrypted under a key from the password "owner"; the file key hashes the padded user
// password, that entry, the permissions and the id; the user entry is the bare padding encrypted
// with the file key.
std::string EncryptedPdf(const std::string& userPassword) {
    constexpr int32_t kPermissions = -4;
    // Five bytes make a 40-bit key.
    constexpr size_t kKeyBytes = 5;
    const std::string id = "0123456789abcdef";
    const std::string owner = Rc4(FirstBytes(Md5(Padded("owner")), kKeyBytes), Padded(userPassword));
    std::string seed = Padded(userPassword) + owner;
    // The permissions go in low byte first: -4 is 0xFFFFFFFC and adds FC FF FF FF. They must match
    // the /P value written below, or a reader derives another key.
    for (int i = 0; i < 4; ++i)
        seed += static_cast<char>(uint32_t(kPermissions) >> (8 * i));
    const std::string key = FirstBytes(Md5(seed + id), kKeyBytes);
    const std::string user = Rc4(key, Padded(""));
    // The encryption dictionary has to stay fourth, as the trailer refers to it as 4 0 R. The page
    // objects hold no strings or streams, so nothing in them needs encrypting.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        "<< /Filter /Standard /V 1 /R 2 /O " + Hex(owner) + " /U " + Hex(user) + " /P " +
            std::to_string(kPermissions) + " >>",
    };
    // The first /ID string must be the id hashed into the key.
    return AssemblePdf(objects, " /Encrypt 4 0 R /ID [" + Hex(id) + " " + Hex(id) + "]");
}

}  // namespace kx::test
