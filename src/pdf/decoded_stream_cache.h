// Decoded bytes of a page's content streams and forms, kept in the converted page so that drawing
// the page, and drawing it again, does not inflate them once more.
//
// The pass that gathers a page's words records what poppler inflates of the page's own content
// (the record list); the recorded streams become data objects of the page. Before the page is
// drawn, its data objects make the replay list, and poppler reads those streams from the page's
// bytes instead of inflating them. Both lists stand in for the streams in the document's
// cross-reference table only while their pass runs, and a stream that outlives its pass (held by
// poppler) no longer reads the list's bytes.
//
// A stream takes part when it is an object of its own, a single FlateDecode filter without a
// predictor, unnamed, and at most kMaxCachedEncodedBytes long as stored. What a page keeps counts
// against the engine heap and is bounded by PageStreamShare.
#pragma once

#include <Object.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/allocator.h"

class XRef;
class BaseStream;
class Stream;

namespace kx {

class PageObjectPage;

// Streams stored longer than this are inflated each time they are read.
inline constexpr int64_t kMaxCachedEncodedBytes = 524'287;
// The bytes of one window of inflated output added to a recorded stream.
inline constexpr size_t kRecordWindowBytes = 16'384;

// One stream's decoded bytes, by its object number. A recorded item owns a heap block that grows
// as poppler reads; a replayed item borrows the bytes of a data object of the page.
struct DecodedStreamItem : HeapObject {
    DecodedStreamItem() = default;
    ~DecodedStreamItem();
    DecodedStreamItem(const DecodedStreamItem&) = delete;
    DecodedStreamItem& operator=(const DecodedStreamItem&) = delete;

    int key = 0;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    uint8_t* owned = nullptr;  // the recorded block (bytes == owned), null while replaying
    size_t capacity = 0;
    bool complete = false;   // read to its end; a stream read in part is never kept
    uint32_t firstRead = 0;  // when the words pass first read it, counting from 1; 0 never read
    bool failed = false;     // its block could not grow: the stream is read as stored

    // Room for `count` more bytes at the end; null (and the item emptied and failed) when the
    // heap cannot give it or the item would outgrow a page's share.
    uint8_t* grow(size_t count);
    void empty();
};

// Whether a stream object of its own with this dictionary takes part in the cache.
bool IsCachedStream(Dict& dict);

// The two lists of one open document.
class DecodedStreamCache {
  public:
    DecodedStreamCache();
    ~DecodedStreamCache();
    DecodedStreamCache(const DecodedStreamCache&) = delete;
    DecodedStreamCache& operator=(const DecodedStreamCache&) = delete;

    void startRecordList();
    // Frees the items still listed, with the bytes that no page took.
    void dropRecordList();
    void startReplayList();
    // The bytes belong to the page's data objects and stay.
    void dropReplayList();

    // The item of that object number in the list of the pass, appended when recording; null
    // outside a pass. Asking for it counts as the words pass reading the stream.
    DecodedStreamItem* recordItem(int key);
    // Reads a stream of the page through, up to one byte past `limit`, before the words pass
    // reads it, and answers its decoded length. While a record list is started, the bytes read
    // of a stream that takes part (`key` its object number) stay in its item, and the words pass
    // reads them from there instead of inflating the stream again.
    uint64_t readAhead(int key, Stream& stream, uint64_t limit);
    DecodedStreamItem* replayItem(int key);
    void addReplayItem(int key, const uint8_t* bytes, size_t length);

    const Vector<std::unique_ptr<DecodedStreamItem>>* records() const { return records_.get(); }
    const Vector<std::unique_ptr<DecodedStreamItem>>* replays() const { return replays_.get(); }

  private:
    using List = Vector<std::unique_ptr<DecodedStreamItem>>;
    static DecodedStreamItem* find(List* list, int key);
    DecodedStreamItem* listedRecord(int key);
    std::unique_ptr<List> records_, replays_;
    uint32_t reads_ = 0;  // streams the words pass has read
};

// The decoded bytes that one page keeps: a share of the heap, and only while half the heap stays
// free.
size_t PageStreamShare();

// After the words are gathered: every recorded item that the words pass read and that was read to
// its end becomes a data object of the page (key and bytes), within the page's share, in the order
// the words pass first read them; then the record list is dropped.
void PdfStoreRecordedStreams(DecodedStreamCache& cache, PageObjectPage& page);
// Before the page is drawn: a replay list with one item for each data object of the page, in the
// page's object order.
void PdfBuildStreamReplayList(DecodedStreamCache& cache, const PageObjectPage& page);

// A stream put in place of an object of the table, held until its pass ends.
struct PlacedStream {
    int num = 0;
    Object stream;
};

// Until end(), poppler reads the streams `refs` of the page through a new record list: each is
// inflated once, its bytes recorded, and a second read in the same pass reads the record. The
// record list lasts until the recording is destroyed, for PdfStoreRecordedStreams.
class StreamRecording {
  public:
    // Starts the record list; the streams are put in place by install().
    StreamRecording(DecodedStreamCache& cache, XRef& xref, BaseStream* file);
    StreamRecording(DecodedStreamCache& cache, XRef& xref, BaseStream* file, const Vector<Ref>& refs);
    ~StreamRecording();
    StreamRecording(const StreamRecording&) = delete;
    StreamRecording& operator=(const StreamRecording&) = delete;

    void install(const Vector<Ref>& refs);
    // poppler reads the streams as stored again.
    void end();

  private:
    DecodedStreamCache& cache_;
    XRef& xref_;
    BaseStream* file_;
    Vector<PlacedStream> installed_;
};

// While it lives, poppler reads the streams of the replay list from their bytes. Drops the replay
// list when it ends.
class StreamReplay {
  public:
    StreamReplay(DecodedStreamCache& cache, XRef& xref, BaseStream* file);
    ~StreamReplay();
    StreamReplay(const StreamReplay&) = delete;
    StreamReplay& operator=(const StreamReplay&) = delete;

  private:
    DecodedStreamCache& cache_;
    XRef& xref_;
    Vector<PlacedStream> installed_;
};

}  // namespace kx
