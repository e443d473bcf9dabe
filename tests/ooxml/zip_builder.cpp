#include "ooxml/zip_builder.h"

#include <zlib.h>

namespace kx::test {
namespace {

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

}  // namespace

std::string RawDeflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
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
        const std::string stored = e.deflate ? RawDeflate(e.data) : e.data;
        const uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const uint32_t size = e.declaredSize.value_or(static_cast<uint32_t>(e.data.size()));
        const uint32_t compressed = e.declaredCompressedSize.value_or(static_cast<uint32_t>(stored.size()));
        const uint32_t offset = static_cast<uint32_t>(out.size() - base);

        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, 0);
        Put16(out, method);
        Put32(out, 0);
        Put32(out, crc);
        Put32(out, compressed);
        Put32(out, size);
        Put16(out, e.localNameLength.value_or(static_cast<uint16_t>(e.name.size())));
        Put16(out, 0);
        out += e.name;
        out += stored;

        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, 0);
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
    if (!mainTarget.empty())
        rels += R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                R"(relationships/officeDocument" Target=")" +
                mainTarget + R"("/>)";
    rels += "</Relationships>";
    zip.entries.push_back({.name = "_rels/.rels", .data = rels});
    for (ZipFixtureEntry& part : parts)
        zip.entries.push_back(std::move(part));
    return zip;
}

}  // namespace kx::test
