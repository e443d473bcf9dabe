#include "pdf/decoded_stream_cache.h"

#include <Dict.h>
#include <Stream.h>
#include <XRef.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/heap.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_page.h"
#include "pdf/decoded_font_stream.h"

namespace kx {
namespace {

// What one page keeps at most, whatever the heap.
constexpr size_t kMaxPageStreamBytes = 4u << 20;
// A page keeps at most this share of the heap's limit...
constexpr size_t kHeapShareDivisor = 32;
// ...and a stream only while, held twice (in the page and in the record the frame keeps of the
// page), it leaves this share of the heap's limit free: pages that the view passed through keep
// their records, and their streams must not starve the drawing.
constexpr size_t kFreeHeapShareDivisor = 2;

bool HeapSpares(size_t bytes) {
    const size_t limit = GetHeapLimit();
    if (!limit) return true;
    const size_t free = GetTotalFree(), reserve = limit / kFreeHeapShareDivisor;
    return free > reserve && (free - reserve) / 2 >= bytes;
}

XRefEntry* EntryOf(XRef& xref, int num) {
    return num > 0 && num < xref.getNumObjects() ? xref.getEntry(num, false) : nullptr;
}

// The cross-reference entry of an object that poppler reads from the file, or null for one that
// is missing, free, or already replaced.
XRefEntry* StoredEntry(XRef& xref, int num) {
    XRefEntry* entry = EntryOf(xref, num);
    if (!entry || entry->type == xrefEntryFree || entry->type == xrefEntryNone || !entry->obj.isNull())
        return nullptr;
    return entry;
}

// The object as stored, while a stand-in holds its place in the table.
Object FetchStored(XRef& xref, Ref ref) {
    XRefEntry* entry = EntryOf(xref, ref.num);
    if (!entry) return Object(objNull);
    Object standIn = std::move(entry->obj);
    entry->obj.setToNull();
    Object stored = xref.fetch(ref);
    // The table may have been rebuilt while it read: the entry is looked up again.
    if (XRefEntry* now = EntryOf(xref, ref.num); now && now->obj.isNull()) now->obj = std::move(standIn);
    return stored;
}

// A stream that poppler reads in place of a FlateDecode stream: recording, it inflates the stored
// stream a window at a time into its item and reads from there; replaying, it reads the item's
// bytes. Detached from its list (the pass is over), it reads the stored stream.
class CachedStream final : public Stream {
  public:
    enum class Role : uint8_t { Record, Replay };
    CachedStream(Role role, DecodedStreamCache& cache, XRef& xref, Ref ref, Object dict, BaseStream* file)
        : role_(role), cache_(&cache), xref_(xref), ref_(ref), dict_(std::move(dict)), file_(file) {}

    void detach() {
        cache_ = nullptr;
        item_ = nullptr;
        next_ = end_ = nullptr;
        mode_ = Mode::Stored;
    }

    StreamKind getKind() const override { return strWeird; }
    void reset() override {
        item_ = nullptr;
        next_ = end_ = nullptr;
        if (!cache_) {
            mode_ = Mode::Stored;
            stored().reset();
            return;
        }
        if (role_ == Role::Replay) {
            item_ = cache_->replayItem(ref_.num);
            mode_ = item_ ? Mode::Item : Mode::Empty;
            seek(0);
            return;
        }
        item_ = cache_->recordItem(ref_.num);
        if (item_ && item_->complete) {
            mode_ = Mode::Item;
            seek(0);
            return;
        }
        mode_ = item_ && !item_->failed ? Mode::Recording : Mode::Stored;
        if (item_) item_->empty();
        stored().reset();
    }
    void close() override {
        if (mode_ == Mode::Stored || mode_ == Mode::Recording) stored().close();
    }
    // The interpreter reads content a byte at a time: a byte the item holds is read without more.
    int getChar() override {
        if (next_ != end_) return *next_++;
        if (mode_ == Mode::Stored || !available()) return mode_ == Mode::Stored ? stored().getChar() : EOF;
        return *next_++;
    }
    int lookChar() override {
        if (next_ != end_) return *next_;
        if (mode_ == Mode::Stored || !available()) return mode_ == Mode::Stored ? stored().lookChar() : EOF;
        return *next_;
    }
    int getUnfilteredChar() override { return getChar(); }
    void unfilteredReset() override { reset(); }
    Goffset getPos() override {
        return mode_ == Mode::Stored ? stored().getPos() : static_cast<Goffset>(position());
    }
    void setPos(Goffset pos, int dir) override {
        if (mode_ == Mode::Stored) return stored().setPos(pos, dir);
        const size_t length = item_ ? item_->length : 0;
        const auto at = static_cast<size_t>(std::max<Goffset>(0, pos));
        seek(std::min(length, dir < 0 ? length - std::min(length, at) : at));
    }
    GooString* getPSFilter(int, const char*) override { return nullptr; }
    bool isBinary(bool) const override { return true; }
    BaseStream* getBaseStream() override { return file_; }
    Stream* getUndecodedStream() override { return this; }
    Dict* getDict() override { return dict_.isDict() ? dict_.getDict() : nullptr; }
    Object* getDictObject() override { return &dict_; }

  private:
    enum class Mode : uint8_t { Item, Recording, Stored, Empty };

    bool hasGetChars() override { return true; }
    int getChars(int count, unsigned char* buffer) override {
        int done = 0;
        while (done < count) {
            if (mode_ == Mode::Stored) return done + stored().doGetChars(count - done, buffer + done);
            if (next_ == end_ && !available()) {
                if (mode_ == Mode::Stored) continue;
                break;
            }
            const size_t run = std::min(static_cast<size_t>(end_ - next_), static_cast<size_t>(count - done));
            std::memcpy(buffer + done, next_, run);
            next_ += run;
            done += static_cast<int>(run);
        }
        return done;
    }

    // The read position within the item's bytes.
    size_t position() const { return next_ && item_ ? static_cast<size_t>(next_ - item_->bytes) : 0; }
    // Reads on from `at` (within the item's length); the item's bytes are read through next_ up to end_.
    void seek(size_t at) {
        if (!item_ || !item_->bytes) {
            next_ = end_ = nullptr;
            return;
        }
        next_ = item_->bytes + at;
        end_ = item_->bytes + item_->length;
    }

    // Whether the item has a byte at the read position, inflating the next window when recording.
    // A block that cannot grow leaves the rest to be read as stored. Growing may move the block.
    bool available() {
        if (mode_ == Mode::Empty || !item_) return false;
        if (next_ != end_) return true;
        if (mode_ != Mode::Recording) return false;
        const size_t at = item_->length;
        uint8_t* room = item_->grow(kRecordWindowBytes);
        if (!room) {
            next_ = end_ = nullptr;
            mode_ = Mode::Stored;
            return false;
        }
        const int got = stored().doGetChars(static_cast<int>(kRecordWindowBytes), room);
        if (got <= 0) {
            item_->complete = true;
            mode_ = Mode::Item;
            seek(at);
            return false;
        }
        item_->length += static_cast<size_t>(got);
        seek(at);
        return true;
    }

    Stream& stored() {
        if (!original_.isStream()) {
            original_ = cache_ ? FetchStored(xref_, ref_) : xref_.fetch(ref_);
            if (!original_.isStream())
                original_ = Object(static_cast<Stream*>(new MemStream("", 0, 0, Object(objNull))));
        }
        return *original_.getStream();
    }

    Role role_;
    Mode mode_ = Mode::Empty;
    DecodedStreamCache* cache_;
    DecodedStreamItem* item_ = nullptr;
    const uint8_t* next_ = nullptr;  // the next byte of the item to read...
    const uint8_t* end_ = nullptr;   // ...and the end of what it holds
    XRef& xref_;
    Ref ref_;
    Object dict_;
    Object original_;  // the stored stream, fetched when first needed
    BaseStream* file_;
};

// The dictionary of the stored stream when it takes part in the cache.
Object CachedStreamDict(XRef& xref, Ref ref) {
    const Object stored = xref.fetch(ref);
    if (!stored.isStream() || !stored.streamGetDict() || !IsCachedStream(*stored.streamGetDict()))
        return Object(objNull);
    return stored.getStream()->getDictObject()->copy();
}

void Install(XRef& xref, int num, Stream* stream, Vector<PlacedStream>& placed) {
    Object standIn(stream);
    placed.push_back({.num = num, .stream = standIn.copy()});
    xref.getEntry(num, false)->obj = std::move(standIn);
}

// Detaches every stream put in place, wherever poppler still holds it, and gives the entries
// that still hold one back to the file.
void Uninstall(XRef& xref, Vector<PlacedStream>& placed) {
    for (PlacedStream& one : placed) {
        static_cast<CachedStream*>(one.stream.getStream())->detach();
        XRefEntry* entry = EntryOf(xref, one.num);
        if (entry && entry->obj.isStream() && entry->obj.getStream() == one.stream.getStream())
            entry->obj.setToNull();
    }
    placed.clear();
}

}  // namespace

DecodedStreamItem::~DecodedStreamItem() {
    MemFree(owned);
}

void DecodedStreamItem::empty() {
    MemFree(owned);
    owned = nullptr;
    bytes = nullptr;
    length = capacity = 0;
    complete = false;
}

uint8_t* DecodedStreamItem::grow(size_t count) {
    // A stream that inflates past what a page keeps is read as stored, without holding the heap.
    const size_t share = PageStreamShare();
    if (length > share || count > share - length) {
        empty();
        failed = true;
        return nullptr;
    }
    if (capacity - length < count) {
        const size_t wanted = std::min(share, std::max(length + count, capacity * 2));
        auto* block = static_cast<uint8_t*>(TryMemAlloc(wanted));
        if (!block) {
            empty();
            failed = true;
            return nullptr;
        }
        if (length) std::memcpy(block, owned, length);
        MemFree(owned);
        owned = block;
        bytes = block;
        capacity = wanted;
    }
    return owned + length;
}

bool IsCachedStream(Dict& dict) {
    if (!dict.lookupNF("Filter").isName("FlateDecode") || dict.hasKey("Name")) return false;
    const Object parameters = dict.lookup("DecodeParms");
    if (parameters.isDict()) {
        const Object predictor = parameters.dictLookup("Predictor");
        if (predictor.isInt() && predictor.getInt() > 1) return false;
    } else if (!parameters.isNull()) {
        return false;
    }
    const Object length = dict.lookup("Length");
    return length.isInt() && length.getInt() >= 0 && length.getInt() <= kMaxCachedEncodedBytes;
}

DecodedStreamCache::DecodedStreamCache() = default;
DecodedStreamCache::~DecodedStreamCache() = default;

void DecodedStreamCache::startRecordList() {
    records_ = std::make_unique<List>();
    reads_ = 0;
}
void DecodedStreamCache::dropRecordList() {
    records_.reset();
}
void DecodedStreamCache::startReplayList() {
    replays_ = std::make_unique<List>();
}
void DecodedStreamCache::dropReplayList() {
    replays_.reset();
}

DecodedStreamItem* DecodedStreamCache::find(List* list, int key) {
    if (!list) return nullptr;
    for (const auto& item : *list)
        if (item->key == key) return item.get();
    return nullptr;
}

DecodedStreamItem* DecodedStreamCache::listedRecord(int key) {
    if (!records_) return nullptr;
    if (DecodedStreamItem* item = find(records_.get(), key)) return item;
    auto item = std::make_unique<DecodedStreamItem>();
    item->key = key;
    records_->push_back(std::move(item));
    return records_->back().get();
}

DecodedStreamItem* DecodedStreamCache::recordItem(int key) {
    DecodedStreamItem* item = listedRecord(key);
    if (item && !item->firstRead) item->firstRead = ++reads_;
    return item;
}

uint64_t DecodedStreamCache::readAhead(int key, Stream& stream, uint64_t limit) {
    DecodedStreamItem* item = nullptr;
    if (Dict* dict = stream.getDict(); records_ && dict && IsCachedStream(*dict)) {
        item = listedRecord(key);
        if (item->complete || item->failed) item = nullptr;  // read already, or too long to keep
    }
    // What the list holds ahead of the words pass stays within a page's share: a stream beyond
    // it is left for the words pass to record as it reads it.
    size_t budget = 0;
    if (item) {
        item->empty();
        size_t held = 0;
        for (const auto& listed : *records_)
            held += listed->length;
        budget = PageStreamShare() - std::min(PageStreamShare(), held);
    }
    std::array<unsigned char, 4096> chunk;  // on the task stack, whose touched pages stay
    uint64_t length = 0;
    stream.reset();
    while (length <= limit) {
        if (item && !item->failed && item->length + kRecordWindowBytes > budget) {
            item->empty();
            item = nullptr;
        }
        uint8_t* room = item && !item->failed ? item->grow(kRecordWindowBytes) : nullptr;
        const int got = room ? stream.doGetChars(static_cast<int>(kRecordWindowBytes), room)
                             : stream.doGetChars(static_cast<int>(chunk.size()), chunk.data());
        if (got <= 0) {
            if (room) item->complete = true;
            break;
        }
        if (room) item->length += static_cast<size_t>(got);
        length += static_cast<uint64_t>(got);
    }
    stream.close();
    return length;
}

DecodedStreamItem* DecodedStreamCache::replayItem(int key) {
    return find(replays_.get(), key);
}

void DecodedStreamCache::addReplayItem(int key, const uint8_t* bytes, size_t length) {
    if (!replays_) return;
    auto item = std::make_unique<DecodedStreamItem>();
    item->key = key;
    item->bytes = bytes;
    item->length = length;
    item->complete = true;
    replays_->push_back(std::move(item));
}

size_t PageStreamShare() {
    const size_t limit = GetHeapLimit();
    return limit ? std::min(kMaxPageStreamBytes, limit / kHeapShareDivisor) : kMaxPageStreamBytes;
}

void PdfStoreRecordedStreams(DecodedStreamCache& cache, PageObjectPage& page) {
    Vector<const DecodedStreamItem*> read;
    if (const auto* records = cache.records())
        for (const auto& item : *records)
            if (item->firstRead) read.push_back(item.get());
    std::ranges::sort(read, {}, &DecodedStreamItem::firstRead);
    size_t kept = 0;
    const size_t share = PageStreamShare();
    for (const DecodedStreamItem* item : read) {
        if (!item->complete || item->failed || item->length == 0 || item->length > share - kept) continue;
        if (!HeapSpares(item->length)) continue;
        auto data = std::make_unique<PageDataObject>();
        data->key = static_cast<uint32_t>(item->key);
        // Sized first and copied in one block: a copy through the vector's allocator goes a byte
        // at a time.
        data->bytes.resize(item->length);
        std::memcpy(data->bytes.data(), item->bytes, item->length);
        page.Append(std::move(data));
        kept += item->length;
    }
    cache.dropRecordList();
}

void PdfBuildStreamReplayList(DecodedStreamCache& cache, const PageObjectPage& page) {
    cache.startReplayList();
    for (size_t i = 0; i < page.GetObjectCount(); ++i)
        if (const auto* data = ObjectAs<PageDataObject>(page.GetObject(i)))
            cache.addReplayItem(static_cast<int>(data->key), data->bytes.data(), data->bytes.size());
}

StreamRecording::StreamRecording(DecodedStreamCache& cache, XRef& xref, BaseStream* file)
    : cache_(cache), xref_(xref), file_(file) {
    cache.startRecordList();
}

StreamRecording::StreamRecording(DecodedStreamCache& cache, XRef& xref, BaseStream* file,
                                 const Vector<Ref>& refs)
    : StreamRecording(cache, xref, file) {
    install(refs);
}

void StreamRecording::install(const Vector<Ref>& refs) {
    for (const Ref ref : refs) {
        if (!StoredEntry(xref_, ref.num)) continue;
        Object dict = CachedStreamDict(xref_, ref);
        if (!dict.isDict() || !StoredEntry(xref_, ref.num)) continue;
        Install(xref_, ref.num,
                new CachedStream(CachedStream::Role::Record, cache_, xref_, ref, std::move(dict), file_),
                installed_);
    }
}

void StreamRecording::end() {
    Uninstall(xref_, installed_);
}

StreamRecording::~StreamRecording() {
    end();
    cache_.dropRecordList();
}

StreamReplay::StreamReplay(DecodedStreamCache& cache, XRef& xref, BaseStream* file)
    : cache_(cache), xref_(xref) {
    const auto* replays = cache.replays();
    for (size_t i = 0; replays && i < replays->size(); ++i) {
        const DecodedStreamItem& item = *(*replays)[i];
        XRefEntry* entry = StoredEntry(xref, item.key);
        if (!entry) continue;
        const Ref ref{item.key, entry->type == xrefEntryCompressed ? 0 : entry->gen};
        Object dict = CachedStreamDict(xref, ref);
        if (!dict.isDict() || !StoredEntry(xref, item.key)) continue;
        Object decoded = DictWithoutEncoding(&xref, *dict.getDict(), item.length);
        Install(xref, item.key,
                new CachedStream(CachedStream::Role::Replay, cache, xref, ref, std::move(decoded), file),
                installed_);
    }
}

StreamReplay::~StreamReplay() {
    Uninstall(xref_, installed_);
    cache_.dropReplayList();
}

}  // namespace kx
