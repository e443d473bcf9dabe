/*
 * Feeds the still encoded bytes below a DCT filter to libjpeg through a source manager of its own
 * and hands out the scaled picture row by row. Open fills a State step by step, and an early
 * return leaves it to State's destructor to undo just the steps that were reached. A failed
 * JpegStep becomes a null result. The rows share one buffer, so each nextRow overwrites the row
 * given before.
 */
#include "pdf/reduced_jpeg.h"

#include <Object.h>
#include <Stream.h>

#include <vector>

#include "image/codecs/jpeg_library.h"

namespace kx {
namespace {

constexpr int kInputChunk = 4096;
// What a truncated stream ends with, so that libjpeg finishes with what it has.
constexpr JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

// The manager must stay the first member: libjpeg is given only its address, and the callbacks
// cast that back to the whole Source.
struct Source {
    jpeg_source_mgr manager{};
    Stream* stream = nullptr;
    JOCTET buffer[kInputChunk];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Never returns FALSE, which libjpeg would take as a request to suspend. Once the stream is dry,
// every further call supplies the end marker again.
boolean FillInput(j_decompress_ptr info) {
    Source* source = reinterpret_cast<Source*>(info->src);
    const int got = source->stream->doGetChars(kInputChunk, source->buffer);
    if (got <= 0) {
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = sizeof(kEndOfImage);
    } else {
        source->manager.next_input_byte = source->buffer;
        source->manager.bytes_in_buffer = static_cast<size_t>(got);
    }
    return TRUE;
}

// A skip may run past the buffer: with 1000 bytes left, a count of 5000 drops to 4000, and the
// refill, if full, keeps 96. At the end of the stream each refill still brings two bytes, so the
// loop ends.
void SkipInput(j_decompress_ptr info, long count) {
    Source* source = reinterpret_cast<Source*>(info->src);
    while (count > 0) {
        if (count <= long(source->manager.bytes_in_buffer)) {
            source->manager.next_input_byte += count;
            source->manager.bytes_in_buffer -= size_t(count);
            return;
        }
        count -= long(source->manager.bytes_in_buffer);
        FillInput(info);
    }
}

}  // namespace

struct ReducedJpeg::State {
    JpegErrors errors;
    jpeg_decompress_struct info{};
    Source source;
    bool created = false, started = false;
    std::vector<unsigned char> row;

    ~State() {
        if (started) JpegStep(errors, [this] { jpeg_abort_decompress(&info); });
        if (created) jpeg_destroy_decompress(&info);
        if (source.stream) source.stream->close();
    }
};

ReducedJpeg::ReducedJpeg(std::unique_ptr<State> state) : state_(std::move(state)) {}
ReducedJpeg::~ReducedJpeg() = default;

std::unique_ptr<ReducedJpeg> ReducedJpeg::Open(Stream* dct, int numerator, int width, int height,
                                               int components) {
    Stream* encoded = dct && dct->getKind() == strDCT ? dct->getNextStream() : nullptr;
    if (!encoded || numerator < 1 || numerator > 7 || (components != 1 && components != 3)) return nullptr;
    auto state = std::make_unique<State>();
    jpeg_decompress_struct& info = state->info;
    // libjpeg keeps pointers into the State, which stay good because only the unique_ptr to it is
    // moved.
    info.err = &state->errors.manager;
    state->created = JpegStep(state->errors, [&] { jpeg_create_decompress(&info); });
    if (!state->created) return nullptr;
    encoded->reset();
    // Set only after the reset, so that the destructor closes no stream that was not begun.
    state->source.stream = encoded;
    state->source.manager = {.next_input_byte = nullptr,
                             .bytes_in_buffer = 0,
                             .init_source = InitSource,
                             .fill_input_buffer = FillInput,
                             .skip_input_data = SkipInput,
                             .resync_to_restart = jpeg_resync_to_restart,
                             .term_source = TermSource};
    info.src = &state->source.manager;
    if (!JpegStep(state->errors, [&] { jpeg_read_header(&info, TRUE); })) return nullptr;
    if (info.num_components != components) return nullptr;
    info.out_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    info.scale_num = static_cast<unsigned>(numerator);
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    info.two_pass_quantize = FALSE;
    state->started = JpegStep(state->errors, [&] { jpeg_start_decompress(&info); });
    // libjpeg rounds scaled sizes up: 1001 pixels at 3/8 give 376, not 375.
    if (!state->started || int(info.output_width) != width || int(info.output_height) != height ||
        info.output_components != components)
        return nullptr;
    state->row.resize(static_cast<size_t>(width) * components);
    return std::unique_ptr<ReducedJpeg>(new ReducedJpeg(std::move(state)));
}

unsigned char* ReducedJpeg::nextRow() {
    jpeg_decompress_struct& info = state_->info;
    if (info.output_scanline >= info.output_height) return nullptr;
    JSAMPROW target = state_->row.data();
    JDIMENSION got = 0;
    if (!JpegStep(state_->errors, [&] { got = jpeg_read_scanlines(&info, &target, 1); }) || got != 1)
        return nullptr;
    return state_->row.data();
}

}  // namespace kx
