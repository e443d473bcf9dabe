// Reading a PDF file through many streams at once: each stream sees its own bytes, whatever the
// others read in between, at the file's end and across the places where the file is read in parts.
#include "pdf/pdf_file_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ooxml/engine_heap_fixture.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

class PdfFileStreamTest : public test::EngineHeapTest {};

std::string NumberedBytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

TEST_F(PdfFileStreamTest, InterleavedStreamsEachReadTheirOwnBytes) {
    constexpr size_t kFileBytes = 300'000;
    const std::string bytes = NumberedBytes(kFileBytes);
    test::ScratchFolder folder;
    std::unique_ptr<PdfFileStream> file(PdfFileStream::Open(folder.Write("many.pdf", bytes).c_str()));
    ASSERT_NE(file, nullptr);

    // More streams than the file keeps parts in memory for, some crossing part boundaries, one
    // running to the file's end and one starting past it.
    const struct {
        Goffset start, length;
    } ranges[] = {
        {0, 5000},         {32'000, 2000},  {65'530, 70'000}, {1, 3},
        {150'000, 40'000}, {299'000, 1000}, {100, 100'000},   {250'000, 50'000},
        {31'999, 2},       {200'000, 1},    {kFileBytes, 10}, {123'456, 80'000},
    };
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<std::string> read(std::size(ranges));
    for (const auto& range : ranges) {
        streams.emplace_back(file->makeSubStream(range.start, true, range.length, Object(objNull)));
        streams.back()->reset();
    }
    for (bool any = true; any;) {
        any = false;
        for (size_t i = 0; i < streams.size(); ++i) {
            unsigned char chunk[700];
            const int got = streams[i]->doGetChars(static_cast<int>(i % 3 == 0 ? 1 : sizeof chunk), chunk);
            read[i].append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(got));
            any = any || got > 0;
        }
    }
    for (size_t i = 0; i < std::size(ranges); ++i) {
        const auto [start, length] = ranges[i];
        EXPECT_EQ(read[i], bytes.substr(std::min<size_t>(start, kFileBytes), length))
            << "stream at " << start;
    }
}

TEST_F(PdfFileStreamTest, SeeksBackAndReadsTheSameBytesAgain) {
    const std::string bytes = NumberedBytes(100'000);
    test::ScratchFolder folder;
    std::unique_ptr<PdfFileStream> file(PdfFileStream::Open(folder.Write("seek.pdf", bytes).c_str()));
    ASSERT_NE(file, nullptr);
    for (const Goffset at : {90'000, 10, 40'000, 99'999, 10}) {
        file->setPos(at);
        EXPECT_EQ(file->getChar(), static_cast<unsigned char>(bytes[static_cast<size_t>(at)])) << at;
    }
    file->setPos(100'000);
    EXPECT_EQ(file->getChar(), EOF);
}

}  // namespace
}  // namespace kx
