// The entry points: detection and dispatch, the error word, retries, and embedded pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/ole_file.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "graphics/bitmap/dib_rows.h"
#include "image/codecs/gif_decoder.h"
#include "image/codecs/picture_writers.h"
#include "image/decode.h"
#include "image/image_stream.h"
#include "picture_fixtures.h"
#include "support/compound_file_builder.h"
#include "support/engine_job.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using test::Bytes;

const std::vector<uint32_t> kFourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

Bytes SmallBmp() {
    return test::BuildBmp(
        {.width = 4, .height = 2, .bits = 8, .table = kFourColours, .pixels = {1, 1, 3, 3, 1, 1, 3, 3}});
}

// A GIF whose header and screen read well and whose image data names a code never defined.
Bytes CorruptGif() {
    test::GifSpec spec{.width = 4, .height = 1, .globalTable = {0, 0xFFFFFF, 0xFF0000, 0x00FF00}};
    spec.images.push_back({.width = 4, .data = {2, 2, 0x04 | (7 << 3), 0x00, 0}});
    return test::BuildGif(spec);
}

DibPtr FromMemory(const Bytes& bytes, ImageType type = ImageType::Unknown) {
    return DecodeImageFromMemoryEx({.data = bytes.data(), .length = bytes.size(), .type = type});
}

TEST(DecodeEntry, MemoryDispatchAndTheErrorWord) {
    GetEngineState().lastError = 7;  // a caller's earlier state survives a success
    const DibPtr dib = FromMemory(SmallBmp());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width(), 4);
    EXPECT_EQ(GetEngineState().lastError, 7);

    GetEngineState().lastError = kNoError;
    EXPECT_EQ(FromMemory(SmallBmp(), ImageType::BlipPict), nullptr);
    EXPECT_EQ(GetEngineState().lastError, kNoError);  // PICT is drawn as nothing, without an error

    EXPECT_EQ(FromMemory(Bytes(64, 0x55)), nullptr);
    EXPECT_EQ(GetEngineState().lastError, kImageNotDecoded);
    EXPECT_EQ(DecodeImageFromMemoryEx({}), nullptr);
    EXPECT_EQ(GetEngineState().lastError, kImageNotDecoded);

    GetEngineState().lastError = kNoError;
    EXPECT_EQ(FromMemory(CorruptGif()), nullptr);
    EXPECT_EQ(GetEngineState().lastError, kImageUnreadable);  // the decoder's own reason is kept
}

TEST(DecodeEntry, InformationCalls) {
    const Bytes bmp = SmallBmp();
    ImageInfo info;
    ASSERT_TRUE(GetImageInfoFromMemory(bmp.data(), bmp.size(), info));
    EXPECT_EQ(info.type, ImageType::Bmp);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.dpiX, 96);
    EXPECT_EQ(info.pageCount, 1u);
    const Bytes unknown(64, 0x55);
    EXPECT_FALSE(GetImageInfoFromMemory(unknown.data(), unknown.size(), info));
}

class DecodeWithHeap : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CreateEngineHeap((24u << 20) + kPlatformReserve));
        SetScreenSize(480, 800);
    }
    void TearDown() override { DestroyEngineHeap(); }
};

// A 64 x 64 picture in each format, as a reader would hand it over.
struct CancelCase {
    const char* name;
    Bytes bytes;
    DibPtr (*decode)(const PictureSource&, const DecodeArgs&);
};

Bytes Encoded(bool png) {
    DibPtr page = CreateDib(64, 64, 16);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            DibRow16(*page, y)[x] = uint16_t(x * 1024 + y);
    MemoryWriter writer;
    ByteSink sink(writer);
    if (png ? EncodeDibAsPng(sink, *page) == 0 : !EncodeDibAsJpegAuto(sink, *page, kPageJpegQuality))
        return {};
    return {writer.bytes().begin(), writer.bytes().end()};
}

// An uncompressed 8-bit grey TIFF: header, one directory of six entries, then the pixels.
Bytes GreyTiff(uint16_t side) {
    Bytes t{'I', 'I', 42, 0};
    test::Put32(t, 8);
    const uint16_t tags[][2] = {{256, side}, {257, side}, {258, 8}, {259, 1}, {262, 1}};
    test::Put16(t, 6);
    for (const auto& [tag, value] : tags) {
        test::Put16(t, tag), test::Put16(t, 3), test::Put32(t, 1), test::Put32(t, value);
    }
    test::Put16(t, 273), test::Put16(t, 4), test::Put32(t, 1), test::Put32(t, uint32_t(t.size() + 8));
    test::Put32(t, 0);
    t.resize(t.size() + size_t(side) * side, 0x80);
    return t;
}

// A cancel that arrives while a decoder yields unwinds it with all of its memory given back.
TEST_F(DecodeWithHeap, ACancelUnwindsEveryDecoderAndFreesItsMemory) {
    Bytes rows;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            rows.push_back(uint8_t((x + y) & 3));
    test::GifSpec gif{.width = 64, .height = 64, .globalTable = kFourColours};
    gif.images.push_back({.width = 64, .height = 64, .indices = rows});
    const CancelCase cases[] = {
        {"bmp", test::BuildBmp({.width = 64, .height = 64, .table = kFourColours, .pixels = rows}),
         DecodeBmp},
        {"gif", test::BuildGif(gif), DecodeGif},
        {"png", Encoded(true), DecodePng},
        {"jpeg", Encoded(false), DecodeJpeg},
        {"tiff", GreyTiff(64), DecodeTiff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const auto source = PictureSource::FromMemory(c.bytes.data(), c.bytes.size());
        ASSERT_NE(c.decode(source, {}), nullptr);
        GetTaskScheduler().start();
        const size_t heapBefore = GetHeapUsed();
        int code = 0;
        bool decoded = false;
        auto body = [&] {
            code = zem_try(
                [&] {
                    CancelAtYield(3, static_cast<int>(CancelReason::Superseded));
                    decoded = c.decode(source, {}) != nullptr;
                },
                [](int) {});
        };
        ASSERT_TRUE(GetTaskScheduler().startJob(TaskId::Worker,
                                                std::make_unique<test::FunctionTask>(TaskId::Worker, body)));
        for (int tick = 0; tick < 1000 && GetTaskScheduler().isTaskActive(TaskId::Worker); ++tick)
            GetTaskScheduler().runBackgroundTasks(20);
        GetTaskScheduler().stop();
        ClearFaults();
        EXPECT_EQ(code, static_cast<int>(CancelReason::Superseded));
        EXPECT_FALSE(decoded);
        EXPECT_EQ(GetHeapUsed(), heapBefore);
    }
}

// A picture too large for the heap is decoded again, smaller, until it fits.
TEST_F(DecodeWithHeap, LackOfMemoryRetriesSmaller) {
    // RLE8 data for 6000 x 6000: every row one end of line, so the file stays small.
    Bytes codes;
    for (int row = 0; row < 6000; ++row)
        codes.insert(codes.end(), {1, 2, 0, 0});
    codes.insert(codes.end(), {0, 1});
    const Bytes bmp = test::BuildBmp(
        {.width = 6000, .height = 6000, .bits = 8, .compression = 1, .table = kFourColours, .pixels = codes});
    GetEngineState().lastError = kNoError;
    const DibPtr dib =
        DecodeImageFile({.pathOrData = bmp.data(), .length = bmp.size(), .width = 6000, .height = 6000});
    ASSERT_NE(dib, nullptr);
    EXPECT_LT(dib->width(), 6000);
    EXPECT_EQ(GetEngineState().lastError, kNoError);
}

// A damaged picture fails the same way at every size: it is decoded once.
TEST_F(DecodeWithHeap, DamagedPictureIsNotRetried) {
    const Bytes gif = CorruptGif();
    const auto progress = [] { return GetEngineState().progressTotal; };
    const int before = progress();
    EXPECT_EQ(FromMemory(gif), nullptr);
    const int once = progress() - before;
    EXPECT_EQ(DecodeImageFile({.pathOrData = gif.data(), .length = gif.size(), .width = 100, .height = 100}),
              nullptr);
    EXPECT_EQ(progress() - before - once, once);
    EXPECT_EQ(GetEngineState().lastError, kImageUnreadable);
}

TEST(DecodeEntry, LimitPictureDecodeSize) {
    ASSERT_TRUE(CreateEngineHeap((16u << 20) + kPlatformReserve));
    const size_t megabytes = GetHeapLimit() >> 20;
    const double expected = megabytes >= 12 ? 0.4 : megabytes >= 8 ? 0.24 : 0.16;
    EXPECT_DOUBLE_EQ(LimitPictureDecodeSize(2000, 1000, 4), expected);
    EXPECT_DOUBLE_EQ(LimitPictureDecodeSize(2000, 1000, 13), 1.0);
    EXPECT_DOUBLE_EQ(LimitPictureDecodeSize(0, 1000, 4), 1.0);
    EXPECT_DOUBLE_EQ(LimitPictureDecodeSize(300, 200, 4), 1.0);
    DestroyEngineHeap();
}

// Large pictures come down to the screen and the heap; no side reaches 0 and no product overflows.
TEST_F(DecodeWithHeap, FitImageToScreen) {
    const struct {
        FitRequest request;
        bool atMostScreens;
    } cases[] = {
        {{.width = 100, .height = 50}, true},
        {{.width = 4000, .height = 3000}, true},
        {{.width = INT32_MAX, .height = 1, .type = ImageType::Wmf}, false},
        {{.width = 30000, .height = 30000, .bitsPerPixel = 32}, true},
    };
    for (const auto& c : cases) {
        const DibSize size = FitImageToScreen(c.request);
        EXPECT_GE(size.width, 1) << c.request.width;
        EXPECT_GE(size.height, 1) << c.request.width;
        EXPECT_LE(int64_t(size.width) * size.height,
                  int64_t(c.request.width) * c.request.height * 16 / 10 * 16 / 10);
        if (c.atMostScreens) {
            EXPECT_LE(size.width, 720) << c.request.width;
        }
    }
    EXPECT_EQ(FitImageToScreen({.width = 100, .height = 50}).width, 100);
}

// An embedded picture at the current position of a compound-file stream: decoded, cropped, and the
// stream left where it was.
TEST_F(DecodeWithHeap, EmbeddedPictureIsCroppedAndTheStreamKept) {
    Bytes data(100, 0xEE);
    const Bytes bmp = SmallBmp();
    data.insert(data.end(), bmp.begin(), bmp.end());
    data.resize(data.size() + 50, 0xEE);
    const auto file = test::BuildCompoundFile({{.name = "Pictures", .data = data}});
    OleFile ole;
    ASSERT_TRUE(ole.OpenMemory(file.bytes));
    OleStream* stream = ole.OpenStream("Pictures");
    ASSERT_NE(stream, nullptr);
    stream->Seek(100);
    uint32_t key = kNoColor;
    const DibPtr dib = DecodeImageFromOleStream(
        {.stream = stream, .length = bmp.size(), .colourKey = &key, .crop = {.left = 0.5}});
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(stream->Tell(), 100u);
    EXPECT_EQ(dib->width(), 2);
    const unsigned index = DibIndexAt(DibRow(*dib, 0), dib->bitCount(), 0);
    EXPECT_EQ(DibColorTable(*dib)[index].blue, 0xFF);  // the right half is blue
}

// Pictures in files: found by their bytes (or their name), read from an offset, closed after.
TEST_F(DecodeWithHeap, PicturesInFiles) {
    test::ScratchFolder folder;
    const Bytes bmp = SmallBmp();
    const std::string path = folder.Write("picture.dat", std::string(bmp.begin(), bmp.end()));
    ImageInfo info;
    ASSERT_TRUE(GetImageInfoFromFile(path.c_str(), info));
    EXPECT_EQ(info.type, ImageType::Bmp);
    const DibPtr dib = DecodeImageFile({.pathOrData = path.c_str()});
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width(), 4);

    Bytes shifted(10, 0);
    shifted.insert(shifted.end(), bmp.begin(), bmp.end());
    const std::string at10 = folder.Write("shifted.bmp", std::string(shifted.begin(), shifted.end()));
    EXPECT_NE(DecodeImageFileAt({.path = at10.c_str(), .offset = 10}), nullptr);

    GetEngineState().lastError = kNoError;
    EXPECT_FALSE(GetImageInfoFromFile((folder / "missing.gif").c_str(), info));
    EXPECT_EQ(GetEngineState().lastError, kImageUnreadable);
    EXPECT_EQ(DecodeImageFile({.pathOrData = (folder / "missing.gif").c_str()}), nullptr);

    test::GifSpec spec{.width = 2, .height = 1, .globalTable = {0, 0xFFFFFF}};
    spec.images.push_back({.width = 2, .indices = {0, 1}});
    spec.images.push_back({.width = 1, .indices = {1}});
    const Bytes gif = test::BuildGif(spec);
    const std::string gifPath = folder.Write("moving.gif", std::string(gif.begin(), gif.end()));
    EXPECT_EQ(CountGifImagesInFile(gifPath.c_str()), GifImageCount::Animated);
    const GifAnimationPtr frames = DecodeGifFramesFromFile(gifPath.c_str(), {});
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->frames.size(), 2u);
}

// A WMF of 960 x 960 twips, 64 x 64 pixels, with a red box over part of it.
Bytes TwipsWmf() {
    Bytes w;
    for (uint16_t v : {1, 9, 0x0300})
        test::Put16(w, v);
    test::Put32(w, 1);  // file size: readers take a standard header by a non-zero one
    for (uint16_t v : {0, 0, 0, 0})
        test::Put16(w, v);
    const auto record = [&w](uint16_t function, std::initializer_list<uint16_t> params) {
        test::Put32(w, uint32_t(3 + params.size()));
        test::Put16(w, function);
        for (uint16_t v : params)
            test::Put16(w, v);
    };
    // The picture must be longer than the bytes its type is told from.
    for (int i = 0; i < 4; ++i)
        record(0x0102, {1});
    record(0x0103, {6});
    record(0x020B, {0, 0});
    record(0x020C, {960, 960});
    record(0x02FC, {0, 0x00FF, 0, 0});
    record(0x012D, {0});
    record(0x041B, {40, 40, 10, 10});
    record(0, {});
    return w;
}

// Every raster format decodes to the same picture, and reports the same size, whether it stands in
// a file, in memory or inside a compound-file stream, each a little way into its source.
TEST_F(DecodeWithHeap, EveryFormatFromEveryKindOfSource) {
    test::GifSpec gif{.width = 64, .height = 64, .globalTable = kFourColours};
    Bytes rows;
    for (int i = 0; i < 64 * 64; ++i)
        rows.push_back(uint8_t((i / 7) & 3));
    gif.images.push_back({.width = 64, .height = 64, .indices = rows});
    // A picture shorter than the bytes that the zlib probe reads is still known by its signature.
    test::GifSpec tiny{.width = 4, .height = 4, .globalTable = kFourColours};
    tiny.images.push_back({.width = 4, .height = 4, .indices = Bytes(rows.begin(), rows.begin() + 16)});
    const struct {
        const char* name;
        Bytes bytes;
        uint64_t fileOffset;  // a TIFF's offsets count from its file's first byte
        bool oleInfo;         // a document's GIF is decoded, never measured
    } cases[] = {
        {"bmp", test::BuildBmp({.width = 64, .height = 64, .table = kFourColours, .pixels = rows}), 9, true},
        {"gif", test::BuildGif(gif), 9, false},
        {"gif of a few bytes", test::BuildGif(tiny), 9, false},
        {"png", Encoded(true), 9, true},
        {"jpeg", Encoded(false), 9, true},
        {"tiff", GreyTiff(64), 0, true},
        {"wmf", TwipsWmf(), 9, true},
    };
    test::ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DibPtr fromMemory = FromMemory(c.bytes);
        ASSERT_NE(fromMemory, nullptr);
        const int32_t side = fromMemory->width();
        auto same = [&](const DibPtr& dib) {
            ASSERT_NE(dib, nullptr);
            ASSERT_EQ(dib->width(), fromMemory->width());
            ASSERT_EQ(dib->height(), fromMemory->height());
            EXPECT_EQ(std::memcmp(GetDibBits(*dib), GetDibBits(*fromMemory), GetDibImageSize(*dib)), 0);
        };
        Bytes shifted(c.fileOffset, 0xAA);
        shifted.insert(shifted.end(), c.bytes.begin(), c.bytes.end());
        const std::string path =
            folder.Write(std::string(c.name) + ".dat", std::string(shifted.begin(), shifted.end()));
        same(DecodeImageFileAt({.path = path.c_str(), .offset = c.fileOffset}));

        Bytes data(5, 0x55);
        data.insert(data.end(), c.bytes.begin(), c.bytes.end());
        data.resize(data.size() + 3, 0x55);
        const auto compound = test::BuildCompoundFile({{.name = "Data", .data = data}});
        OleFile ole;
        ASSERT_TRUE(ole.OpenMemory(compound.bytes));
        OleStream* stream = ole.OpenStream("Data");
        ASSERT_NE(stream, nullptr);
        same(DecodeImageFromStream({.stream = stream, .offset = 5, .length = c.bytes.size()}));

        ImageInfo inMemory, inFile, inStream;
        ASSERT_TRUE(GetImageInfoFromMemory(c.bytes.data(), c.bytes.size(), inMemory));
        EXPECT_EQ(inMemory.width, side);
        if (c.fileOffset == 0) {
            ASSERT_TRUE(GetImageInfoFromFile(path.c_str(), inFile));
            EXPECT_EQ(inFile.width, side);
        }
        stream->Seek(5);
        EXPECT_EQ(GetImageInfoFromOleStream(stream, ImageType::Unknown, c.bytes.size(), 5, inStream),
                  c.oleInfo);
        if (c.oleInfo) {
            EXPECT_EQ(inStream.height, side);
        }
    }
}

// A zlib-wrapped bitmap in a compound-file stream is recognised by the bytes it inflates to.
TEST_F(DecodeWithHeap, ZlibWrappedPictureInACompoundFile) {
    Bytes data(30, 0);
    // Detection needs the first 108 inflated bytes.
    const Bytes packed = test::Deflate(test::BuildBmp(
        {.width = 16, .height = 8, .bits = 8, .table = kFourColours, .pixels = Bytes(16 * 8, 2)}));
    data.insert(data.end(), packed.begin(), packed.end());
    const auto file = test::BuildCompoundFile({{.name = "Data", .data = data}});
    OleFile ole;
    ASSERT_TRUE(ole.OpenMemory(file.bytes));
    OleStream* stream = ole.OpenStream("Data");
    ASSERT_NE(stream, nullptr);
    const DibPtr dib = DecodeImageFromStream({.stream = stream, .offset = 30, .length = packed.size()});
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->width(), 16);
}

}  // namespace
}  // namespace kx
