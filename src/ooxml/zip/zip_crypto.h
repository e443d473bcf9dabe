// The traditional PKWARE encryption of the ZIP application note: three keys stirred by
// the password and then by every plain byte, giving one key-stream byte per byte.
#pragma once

#include <zlib.h>

#include <cstdint>

namespace kx {

struct ZipCipher {
    uint32_t keys[3] = {0x12345678, 0x23456789, 0x34567890};
};

inline void ZipCryptUpdateKeys(ZipCipher& cipher, uint8_t plain) {
    const auto crcStep = [](uint32_t crc, uint8_t byte) {
        return static_cast<uint32_t>(get_crc_table()[(crc ^ byte) & 0xff]) ^ (crc >> 8);
    };
    cipher.keys[0] = crcStep(cipher.keys[0], plain);
    cipher.keys[1] = (cipher.keys[1] + (cipher.keys[0] & 0xff)) * 134'775'813u + 1;
    cipher.keys[2] = crcStep(cipher.keys[2], static_cast<uint8_t>(cipher.keys[1] >> 24));
}

inline uint8_t ZipCryptStreamByte(const ZipCipher& cipher) {
    const uint32_t temp = (cipher.keys[2] & 0xffff) | 2;
    return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
}

inline uint8_t ZipCryptDecodeByte(ZipCipher& cipher, uint8_t encrypted) {
    const uint8_t plain = encrypted ^ ZipCryptStreamByte(cipher);
    ZipCryptUpdateKeys(cipher, plain);
    return plain;
}

// The keys as the password leaves them.
inline ZipCipher ZipCryptStart(const char* password) {
    ZipCipher cipher;
    for (const char* p = password ? password : ""; *p; ++p)
        ZipCryptUpdateKeys(cipher, static_cast<uint8_t>(*p));
    return cipher;
}

}  // namespace kx
