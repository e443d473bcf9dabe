/*
 * Writes a ZIP archive field by field: a local header and the data for each entry, then the
 * central directory collected along the way, then the end record. An entry's data is deflated and
 * encrypted before its headers are written, because they hold the final size. Values declared in a
 * fixture entry replace header fields only and leave the data as it is, which is how an archive
 * comes to disagree with itself. PackageFixture builds on this and puts the two parts that
 * describe an Office package in front of the given ones.
 */
#include "ooxml/zip_builder.h"

#include <zlib.h>

namespace kx::test {
namespace {

// Writes the low byte first, as ZIP does, and drops anything above 16 bits. The signature
// 0x04034b50 thus comes out as 50 4b 03 04, which starts with the letters PK.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// The traditional cipher of the ZIP application note, written out again here so that the
// reader is checked against an independent encoder.
class Encryptor {
  public:
    explicit Encryptor(const std::string& password) {
        for (char c : password)
            Update(static_cast<uint8_t>(c));
    }
    std::string Encrypt(const std::string& plain) {
        std::string out;
        for (char c : plain) {
            // Only the low 16 bits of the third key are used, so the product below stays within 32
            // bits.
            const uint32_t t = (keys_[2] & 0xffff) | 2;
            out += static_cast<char>(static_cast<uint8_t>(c) ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8));
            // The keys advance with the plain byte, not the encrypted one, so a reader has to
            // decrypt each byte before it can update its own keys.
            Update(static_cast<uint8_t>(c));
        }
        return out;
    }

  private:
    // A bitwise CRC step without the inversions that zlib's crc32 does before and after, so that
    // function cannot simply take its place. The mask is all ones when the low bit is set and zero
    // otherwise.
    static uint32_t Crc(uint32_t crc, uint8_t byte) {
        crc ^= byte;
        for (int i = 0; i < 8; ++i)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        return crc;
    }
    void Update(uint8_t c) {
        // The order matters: each key is computed from the new value of the one before it. The
        // multiplication is meant to wrap at 32 bits.
        keys_[0] = Crc(keys_[0], c);
        keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134775813u + 1;
        keys_[2] = Crc(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
    }
    uint32_t keys_[3] = {0x12345678, 0x23456789, 0x34567890};
};

}  // namespace

std::string RawDeflate(const std::string& data) {
    z_stream z{};
    // Negative window bits make zlib leave out its own header and checksum, which ZIP entries do
    // not have.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The buffer covers the worst case, so one call with Z_FINISH completes the stream; the string
    // is then cut to the bytes produced.
    std::string out(deflateBound(&z, data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string ZipFixture::build() const {
    std::string out = prefix;
    std::string directory;
    const size_t base = prefix.size();
    for (const ZipFixtureEntry& e : entries) {
        std::string stored = e.deflate ? RawDeflate(e.data) : e.data;
        const uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
        // The checksum covers the plain data, whatever is done to it afterwards.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const uint16_t flags = e.password ? 1 : 0;
        if (e.password) {
            // Eleven bytes of noise, then the check byte: the high byte of the CRC.
            std::string header = "0123456789A";
            header += static_cast<char>(crc >> 24);
            // Header and data go through one encryptor in one run, since the keys carry on from
            // one to the other. The 12 header bytes count towards the compressed size, so a stored
            // entry of one byte takes 13.
            stored = Encryptor(*e.password).Encrypt(header + stored);
        }
        const uint32_t size = e.declaredSize.value_or(static_cast<uint32_t>(e.data.size()));
        const uint32_t compressed = e.declaredCompressedSize.value_or(static_cast<uint32_t>(stored.size()));
        // Taken before the header is appended and counted from the end of the prefix, so the first
        // entry has offset 0 even behind a prefix.
        const uint32_t offset = static_cast<uint32_t>(out.size() - base);

        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, flags);
        Put16(out, method);
        Put32(out, 0);
        Put32(out, crc);
        Put32(out, compressed);
        Put32(out, size);
        // Only the local header takes the overriding name length; the directory below keeps the
        // true one, so the two can disagree.
        Put16(out, e.localNameLength.value_or(static_cast<uint16_t>(e.name.size())));
        Put16(out, 0);
        out += e.name;
        out += stored;

        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, flags);
        Put16(directory, method);
        Put32(directory, 0);
        Put32(directory, crc);
        Put32(directory, compressed);
        Put32(directory, size);
        Put16(directory, static_cast<uint32_t>(e.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += e.name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size() - base);
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    // The field holds the low 16 bits only: a comment of 70,000 bytes declares 4464 but is still
    // written in full.
    Put16(out, static_cast<uint32_t>(commentBytes & 0xffff));
    out += std::string(commentBytes, 'c');
    return out;
}

ZipFixture PackageFixture(const std::string& mainTarget, std::vector<ZipFixtureEntry> parts) {
    ZipFixture zip;
    zip.entries.push_back(
        {.name = "[Content_Types].xml",
         .data = R"(<?xml version="1.0"?><Types xmlns="x">)"
                 R"(<Default Extension="xml" ContentType="application/xml"/>)"
                 R"(<Default Extension="png" ContentType="image/png"/>)"
                 R"(<Override PartName="/word/document.xml" ContentType="doc/main"/></Types>)"});
    std::string rels = R"(<?xml version="1.0"?><Relationships xmlns="x">)";
    // An empty target leaves the relationship out, which gives a package that names no main part.
    // The content type above stays on /word/document.xml whatever the target is.
    if (!mainTarget.empty())
        rels += R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                R"(relationships/officeDocument" Target=")" +
                mainTarget + R"("/>)";
    rels += "</Relationships>";
    zip.entries.push_back({.name = "_rels/.rels", .data = rels});
    // The given parts follow the two fixed ones, so the first of them has index 2 in the archive.
    for (ZipFixtureEntry& part : parts)
        zip.entries.push_back(std::move(part));
    return zip;
}

}  // namespace kx::test
