// The traditional PKWARE encryption of the ZIP application note: three keys stirred by
// the password and then by every plain byte, giving one key-stream byte per byte.
#pragma once

#include <zlib.h>

#include <cstdint>

namespace kx {

class ZipCipher {
  public:
    explicit ZipCipher(const char* password) {
        for (const char* p = password ? password : ""; *p; ++p)
            updateKeys(static_cast<uint8_t>(*p));
    }

    uint8_t decode(uint8_t cipher) {
        const uint8_t plain = cipher ^ streamByte();
        updateKeys(plain);
        return plain;
    }

  private:
    static uint32_t CrcStep(uint32_t crc, uint8_t byte) {
        return static_cast<uint32_t>(get_crc_table()[(crc ^ byte) & 0xff]) ^ (crc >> 8);
    }

    void updateKeys(uint8_t plain) {
        keys_[0] = CrcStep(keys_[0], plain);
        keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134'775'813u + 1;
        keys_[2] = CrcStep(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
    }

    uint8_t streamByte() const {
        const uint32_t temp = (keys_[2] & 0xffff) | 2;
        return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
    }

    uint32_t keys_[3] = {0x12345678, 0x23456789, 0x34567890};
};

}  // namespace kx
