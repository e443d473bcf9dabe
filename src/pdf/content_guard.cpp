/*
 * Walks the content a PDF page draws and replaces, in the document's object table, streams that
 * would decode to too much. GuardPageContent takes the page's contents, resources and annotations
 * in that order; references found in resources wait on a stack until they are fetched and checked.
 * Content streams are measured by decoding them up to a limit, JBIG2 images by their segment
 * headers alone. Verdicts go into the caller's memo by object number, so a later walk with the
 * same memo need not repeat the work. PageContentStreams walks only to list streams and replaces
 * nothing.
 */
#include "pdf/content_guard.h"

#include <Object.h>
#include <Page.h>
#include <Stream.h>
#include <XRef.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pdf/decoded_font_stream.h"
#include "pdf/decoded_stream_cache.h"
#include "pdf/image_budget.h"

namespace kx {
namespace {

// The filters that decode a whole picture at once (the short names are those of inline images,
// which poppler takes on any stream).
bool IsImageOnlyFilter(const Object& filter) {
    if (!filter.isName()) return false;
    constexpr std::string_view kImageFilters[] = {"JBIG2Decode", "DCTDecode",      "DCT",
                                                  "JPXDecode",   "CCITTFaxDecode", "CCF"};
    return std::ranges::find(kImageFilters, std::string_view(filter.getName())) != std::end(kImageFilters);
}

// One matching name anywhere in a chain of filters is enough. lookup and arrayGet resolve
// references, so an indirect filter name is seen too.
bool NamesImageOnlyFilter(Dict& dict) {
    const Object filter = dict.lookup("Filter");
    if (!filter.isArray()) return IsImageOnlyFilter(filter);
    for (int i = 0; i < filter.arrayGetLength(); ++i)
        if (IsImageOnlyFilter(filter.arrayGet(i))) return true;
    return false;
}

// Reads the segment headers of an embedded JBIG2 stream (no file header) and answers the bytes
// that the largest page or region bitmap it declares would take, which poppler allocates before it
// decodes a pixel. The segments' data is skipped, not decoded.
class Jbig2Headers {
  public:
    explicit Jbig2Headers(Stream& coded) : in_(coded) {}

    // Stops at the first header that is cut short or can't be followed and answers the largest
    // size found so far, which is 0 when no bitmap was declared.
    uint64_t largestBitmapBytes() {
        in_.reset();
        uint64_t largest = 0;
        for (int segments = 0; segments < kMaxSegments; ++segments) {
            uint32_t number = 0, length = 0;
            uint8_t flags = 0, referred = 0;
            if (!u32(number) || !u8(flags) || !u8(referred)) break;
            // The top three bits count the segments referred to; 7 instead announces a 29-bit
            // count made of the low five bits and the next three bytes.
            uint64_t referredCount = referred >> 5;
            uint64_t skipped = 0;
            if (referredCount == kLongReferredForm) {
                uint8_t rest[3];
                if (!u8(rest[0]) || !u8(rest[1]) || !u8(rest[2])) break;
                referredCount = (uint64_t{referred & 0x1Fu} << 24) | (uint64_t{rest[0]} << 16) |
                                (uint64_t{rest[1]} << 8) | rest[2];
                skipped = (referredCount + 9) / 8;  // retention flags
            }
            // A referred segment number takes 1, 2 or 4 bytes according to this segment's own
            // number. Segment 300 with three references in the short form and a one-byte page
            // association skips 3 * 2 + 1 = 7 bytes to reach the length.
            skipped += referredCount * (number <= 256 ? 1 : number <= 65536 ? 2 : 4);
            skipped += (flags & kLongPageAssociation) ? 4 : 1;
            if (!skip(skipped) || !u32(length)) break;
            const uint8_t type = flags & 0x3F;
            uint32_t width = 0, height = 0;
            uint64_t read = 0;
            if (type == kPageInformation || DeclaresRegion(type)) {
                if (!u32(width) || !u32(height)) break;
                // read counts the data bytes already taken, so that the skip at the end of the
                // loop lands on the next header.
                read = 8;
                if (type == kPageInformation && height == UINT32_MAX) {
                    // A striped page of unknown height is made one stripe high at first.
                    uint16_t striping = 0;
                    // The 9 bytes are two 4-byte resolutions and a byte of flags. The top bit of
                    // the striping field is a flag too, so only the low 15 bits give the height.
                    if (!skip(9) || !u16(striping)) break;
                    read += 11;
                    height = striping & 0x7FFF;
                }
                // Rows are packed at one bit a pixel and rounded up to whole bytes: 10 by 100
                // pixels give (10 + 7) / 8 = 2 bytes a row, 200 in total. The 64-bit product can't
                // overflow for 32-bit sizes.
                largest = std::max(largest, ((uint64_t{width} + 7) / 8) * height);
            }
            // An unknown length gives no place to look for the next header, and a length below
            // read would wrap round in the subtraction, so both end the walk. The size just read
            // has been counted by then.
            if (length == UINT32_MAX || length < read || !skip(length - read)) break;
        }
        in_.close();
        return largest;
    }

  private:
    static constexpr int kMaxSegments = 4096;
    static constexpr uint64_t kLongReferredForm = 7;
    static constexpr uint8_t kLongPageAssociation = 0x40;
    static constexpr uint8_t kPageInformation = 48;

    // Text, halftone, generic and refinement regions, intermediate or immediate.
    static bool DeclaresRegion(uint8_t type) {
        constexpr uint8_t kRegions[] = {4, 6, 7, 20, 22, 23, 36, 38, 39, 40, 42, 43};
        return std::ranges::find(kRegions, type) != std::end(kRegions);
    }

    // On EOF value is overwritten all the same, so callers have to go by the result.
    bool u8(uint8_t& value) {
        const int c = in_.getChar();
        value = static_cast<uint8_t>(c);
        return c != EOF;
    }
    bool u16(uint16_t& value) {
        uint8_t high = 0, low = 0;
        if (!u8(high) || !u8(low)) return false;
        value = static_cast<uint16_t>((high << 8) | low);
        return true;
    }
    bool u32(uint32_t& value) {
        uint16_t high = 0, low = 0;
        if (!u16(high) || !u16(low)) return false;
        value = (uint32_t{high} << 16) | low;
        return true;
    }
    bool skip(uint64_t bytes) {
        std::array<unsigned char, 4096> chunk;
        while (bytes > 0) {
            const int got =
                in_.doGetChars(static_cast<int>(std::min<uint64_t>(bytes, chunk.size())), chunk.data());
            if (got <= 0) return false;
            bytes -= static_cast<uint64_t>(got);
        }
        return true;
    }

    Stream& in_;
};

// Reads a stream through, as the interpreter would, up to one byte past `limit`.
uint64_t DecodedLength(Stream& stream, uint64_t limit) {
    std::array<unsigned char, 4096> chunk;  // on the task stack, whose touched pages stay
    uint64_t length = 0;
    stream.reset();
    // Reading goes by whole chunks, so the answer can overshoot: with a limit of 10000 it stops at
    // 12288 if every read is full. Past the limit it tells only that the stream is too long.
    while (length <= limit) {
        const int got = stream.doGetChars(static_cast<int>(chunk.size()), chunk.data());
        if (got <= 0) break;
        length += static_cast<uint64_t>(got);
    }
    stream.close();
    return length;
}

// A stream that ends after its first `limit` decoded bytes.
class BoundedStream final : public Stream {
  public:
    // Takes over the source object and so keeps the wrapped stream alive as long as the
    // replacement.
    BoundedStream(Object source, uint64_t limit) : source_(std::move(source)), limit_(limit) {}

    StreamKind getKind() const override { return strWeird; }
    void reset() override {
        in().reset();
        // left_ starts at 0, so nothing can be read before the first reset(), and a further
        // reset() gives the full limit again.
        left_ = limit_;
    }
    void close() override { in().close(); }
    int getChar() override {
        if (left_ == 0) return EOF;
        const int c = in().getChar();
        // An override for reading in bulk would have to count against left_ too.
        if (c != EOF) --left_;
        return c;
    }
    int lookChar() override { return left_ == 0 ? EOF : in().lookChar(); }
    // Unfiltered reads go straight to the source and aren't counted: the limit is on decoded
    // bytes.
    int getUnfilteredChar() override { return in().getUnfilteredChar(); }
    void unfilteredReset() override { in().unfilteredReset(); }
    Goffset getPos() override { return in().getPos(); }
    void setPos(Goffset pos, int dir) override { in().setPos(pos, dir); }
    GooString* getPSFilter(int, const char*) override { return nullptr; }
    bool isBinary(bool last) const override { return source_.getStream()->isBinary(last); }
    BaseStream* getBaseStream() override { return in().getBaseStream(); }
    Stream* getUndecodedStream() override { return in().getUndecodedStream(); }
    // The dictionary is the source's own, so a form cut short keeps its Resources and BBox.
    Dict* getDict() override { return in().getDict(); }
    Object* getDictObject() override { return in().getDictObject(); }
    Stream* getNextStream() const override { return source_.getStream(); }

  private:
    Stream& in() { return *source_.getStream(); }

    Object source_;  // the stream read from
    uint64_t limit_;
    uint64_t left_ = 0;
};

// Holds the state of one walk: the references waiting, the object numbers met and what is left of
// the budget. In a checking walk content ends in check() and images in checkImage(); with listed_
// set, streams are only noted.
class ContentWalk {
  public:
    ContentWalk(XRef& xref, ContentGuardMemo& memo, uint64_t maxStreamBytes, GuardHandOver handOver)
        : xref_(xref), memo_(memo), maxStreamBytes_(maxStreamBytes), handOver_(handOver) {}
    // A walk that lists the content streams it reaches and checks none.
    explicit ContentWalk(XRef& xref, Vector<Ref>& listed) : xref_(xref), memo_(unused_), listed_(&listed) {}

    // Takes the Contents entry unresolved, since check() needs the reference to record or replace
    // a stream. The array may be direct or behind a reference; its entries that aren't references
    // are passed over by stream().
    void contents(const Object& contents) {
        if (contents.isRef()) {
            Object target = xref_.fetch(contents.getRef());
            if (target.isArray()) {
                for (int i = 0; i < target.arrayGetLength(); ++i)
                    stream(target.arrayGetNF(i));
                return;
            }
            // A page of one stream: the stream is checked as fetched.
            if (visit(contents.getRef()) && target.isStream()) check(contents.getRef(), target);
            return;
        }
        if (contents.isArray())
            for (int i = 0; i < contents.arrayGetLength(); ++i)
                stream(contents.arrayGetNF(i));
        else
            stream(contents);
    }

    // The forms, tiling patterns and Type 3 glyph procedures of a resource dictionary, and theirs
    // in turn.
    void resources(Dict* dict) {
        if (dict) queueDrawn(*dict);
        drainPending();
    }

    // The appearance streams of the page's annotations: forms drawn over the page.
    void annotations(const Object& annots) {
        // The words pass reads the appearances as stored.
        handOver_ = {};
        const Object list = annots.isRef() ? xref_.fetch(annots.getRef()) : annots.copy();
        if (!list.isArray()) return;
        for (int i = 0; i < list.arrayGetLength() && budget_ > 0; ++i) {
            const Object annot = list.arrayGet(i);
            if (!annot.isDict()) continue;
            const Object appearances = annot.dictLookup("AP");
            if (!appearances.isDict()) continue;
            for (const char* kind : {"N", "R", "D"}) {
                // queue() takes references alone, so the unresolved entry is kept; the fetched
                // value serves only to tell a single stream from a dictionary of states.
                const Object& entry = appearances.dictLookupNF(kind);
                const Object value = entry.isRef() ? xref_.fetch(entry.getRef()) : entry.copy();
                if (value.isStream()) {
                    queue(entry, Drawn::AnyStream);
                } else if (value.isDict()) {  // one appearance for each state
                    for (int j = 0; j < value.dictGetLength(); ++j)
                        queue(value.dictGetValNF(j), Drawn::AnyStream);
                }
            }
        }
        drainPending();
    }

    bool cut() const { return cut_; }

  private:
    enum class Drawn : uint8_t {
        FormOrPattern,  // an XObject or pattern entry: only forms and tiling patterns are content
        AnyStream,      // a glyph procedure or an appearance: content whatever its dictionary says
        Font,           // a font entry: a Type 3 font's procedures and resources are content
    };
    struct Pending {
        Ref ref;
        Drawn kind;
    };

    // Called for streams only, so an integer PatternType means a tiling pattern; a shading pattern
    // is a plain dictionary and has been passed over before.
    static bool IsDrawnContent(Dict& dict) {
        return dict.lookup("Subtype").isName("Form") || dict.lookup("PatternType").isInt();
    }

    // Works from an explicit stack, newest entry first, so forms nested through references don't
    // deepen the call stack.
    void drainPending() {
        while (!pending_.empty() && budget_ > 0) {
            const Pending next = pending_.back();
            pending_.pop_back();
            // A leaf has nothing beneath it to check. A glyph procedure or an appearance is
            // content however its dictionary describes it, so the leaf memo is not asked about it.
            const bool mayBeLeaf = next.kind != Drawn::AnyStream;
            if (mayBeLeaf && memo_.leaves.contains(next.ref.num)) continue;
            Object object = xref_.fetch(next.ref);
            if (next.kind == Drawn::Font) {
                if (object.isDict() && !queueType3Font(*object.getDict())) memo_.leaves.insert(next.ref.num);
                continue;
            }
            if (!object.isStream()) continue;
            if (next.kind == Drawn::FormOrPattern &&
                object.streamGetDict()->lookup("Subtype").isName("Image")) {
                // A replaced image is not a leaf: with the same memo and document, a later walk
                // fetches the empty form in its place, and check() then finds the number in
                // replaced and reports the cut.
                if (checkImage(next.ref, object)) memo_.leaves.insert(next.ref.num);
                continue;
            }
            if (next.kind == Drawn::FormOrPattern && !IsDrawnContent(*object.streamGetDict())) {
                memo_.leaves.insert(next.ref.num);
                continue;
            }
            // The resources have to be taken out before check(), which may move the object into a
            // BoundedStream and leave it empty here.
            Object inner = object.streamGetDict()->lookup("Resources");
            check(next.ref, object);
            if (inner.isDict()) queueDrawn(*inner.getDict());
        }
    }

    // Marks a reference as seen when it is queued, not when it is taken, so a stream named twice
    // is stacked once. Direct values are ignored, as a PDF stream is an indirect object.
    void queue(const Object& entry, Drawn kind) {
        if (entry.isRef() && visit(entry.getRef())) pending_.push_back({entry.getRef(), kind});
    }

    void queueDrawn(Dict& resources) {
        for (const auto& [name, kind] :
             {std::pair{"XObject", Drawn::FormOrPattern}, std::pair{"Pattern", Drawn::FormOrPattern},
              std::pair{"Font", Drawn::Font}}) {
            const Object entries = resources.lookup(name);
            if (!entries.isDict()) continue;
            Dict& dict = *entries.getDict();
            for (int i = 0; i < dict.getLength(); ++i) {
                const Object& value = dict.getValNF(i);
                // A direct font dictionary has no object number to queue, so it is looked into at
                // once.
                if (kind == Drawn::Font && value.isDict())
                    queueType3Font(*value.getDict());
                else
                    queue(value, kind);
            }
        }
    }

    // Whether the font is a Type 3 font, whose procedures and resources are content.
    bool queueType3Font(Dict& font) {
        if (!font.lookup("Subtype").isName("Type3")) return false;
        const Object procedures = font.lookup("CharProcs");
        if (procedures.isDict())
            for (int i = 0; i < procedures.dictGetLength(); ++i)
                queue(procedures.dictGetValNF(i), Drawn::AnyStream);
        const Object inner = font.lookup("Resources");
        if (inner.isDict()) queueDrawn(*inner.getDict());
        return true;
    }

    // Goes by object number alone, and a new number costs one unit of the budget. A form whose
    // resources name the form itself is refused the second time, which ends such loops.
    bool visit(Ref ref) {
        if (budget_ <= 0 || !seen_.insert(ref.num).second) return false;
        --budget_;
        return true;
    }

    void stream(const Object& entry) {
        if (!entry.isRef() || !visit(entry.getRef())) return;
        Object object = xref_.fetch(entry.getRef());
        if (object.isStream()) check(entry.getRef(), object);
    }

    void check(Ref ref, Object& object) {
        if (listed_) {
            listed_->push_back(ref);
            return;
        }
        // Handed over before the memo is asked, so the list also has streams that an earlier walk
        // settled.
        if (handOver_.streams) handOver_.streams->push_back(ref);
        if (memo_.replaced.contains(ref.num)) {
            // A page that shares a stream replaced for another page counts as cut as well.
            cut_ = true;
            return;
        }
        if (memo_.kept.contains(ref.num)) return;
        if (replace(ref, object)) {
            memo_.replaced.insert(ref.num);
            cut_ = true;
        } else {
            memo_.kept.insert(ref.num);
        }
    }

    // A JBIG2 image whose coded page or regions are larger than decoding may take is drawn as
    // nothing: the declared width and height that the device weighs say nothing of them. True
    // when the image is kept.
    bool checkImage(Ref ref, Object& object) {
        if (listed_) return false;
        if (memo_.replaced.contains(ref.num)) {
            cut_ = true;
            return false;
        }
        if (memo_.kept.contains(ref.num)) return true;
        Stream* decoder = object.getStream();
        // The coded bytes lie one stream below the JBIG2 decoder. Images of another kind give null
        // and are kept.
        Stream* coded = decoder->getKind() == strJBIG2 ? decoder->getNextStream() : nullptr;
        if (!coded || largestJbig2Bitmap(*object.streamGetDict(), *coded) <= kMaxImageDecodeBytes) {
            memo_.kept.insert(ref.num);
            return true;
        }
        // MemStream doesn't copy its buffer, so the buffer is static to outlive the call.
        static const char kNothing[1] = {};
        Dict* form = new Dict(&xref_);
        form->add("Subtype", Object(objName, "Form"));
        Array* box = new Array(&xref_);
        for (int i = 0; i < 4; ++i)
            box->add(Object(0));
        form->add("BBox", Object(box));
        Object empty(static_cast<Stream*>(new MemStream(kNothing, 0, 0, Object(form))));
        // From here on a fetch of ref gives the empty form, for other pages too.
        xref_.setModifiedObject(&empty, ref);
        memo_.replaced.insert(ref.num);
        cut_ = true;
        return false;
    }

    // The segments shared through the image's globals stream are read before its own.
    uint64_t largestJbig2Bitmap(Dict& image, Stream& coded) {
        uint64_t largest = Jbig2Headers(coded).largestBitmapBytes();
        Object parameters = image.lookup("DecodeParms");
        // Of an array of parameters the last is taken, which belongs to the last filter in the
        // chain.
        if (parameters.isArray() && parameters.arrayGetLength() > 0)
            parameters = parameters.arrayGet(parameters.arrayGetLength() - 1);
        if (!parameters.isDict()) return largest;
        Object globals = parameters.dictLookup("JBIG2Globals");
        if (globals.isStream())
            largest = std::max(largest, Jbig2Headers(*globals.getStream()).largestBitmapBytes());
        return largest;
    }

    // Whether the stream had to be replaced.
    bool replace(Ref ref, Object& object) {
        Dict& dict = *object.streamGetDict();
        // Replaced without being read, since a picture would be built before the byte limit could
        // stop it.
        if (NamesImageOnlyFilter(dict)) {
            static const char kNothing[1] = {};
            Object empty(
                static_cast<Stream*>(new MemStream(kNothing, 0, 0, DictWithoutEncoding(&xref_, dict, 0))));
            xref_.setModifiedObject(&empty, ref);
            return true;
        }
        Stream& stream = *object.getStream();
        const uint64_t length = handOver_.decoded
                                    ? handOver_.decoded->readAhead(ref.num, stream, maxStreamBytes_)
                                    : DecodedLength(stream, maxStreamBytes_);
        // A stream of exactly maxStreamBytes_ is kept.
        if (length <= maxStreamBytes_) return false;
        // object is spent by this move, so callers must not use it once replace() has answered
        // true.
        Object bounded(static_cast<Stream*>(new BoundedStream(std::move(object), maxStreamBytes_)));
        xref_.setModifiedObject(&bounded, ref);
        return true;
    }

    XRef& xref_;
    // Gives memo_ something to refer to in a listing walk, and is discarded with it.
    ContentGuardMemo unused_;
    ContentGuardMemo& memo_;
    uint64_t maxStreamBytes_ = kMaxContentStreamBytes;
    GuardHandOver handOver_;
    Vector<Ref>* listed_ = nullptr;
    // Shared by contents, resources and annotations; it is not refilled between them.
    int budget_ = kMaxGuardedStreams;
    bool cut_ = false;
    std::unordered_set<int> seen_;
    std::vector<Pending> pending_;
};

}  // namespace

// Annotations must come last, because annotations() clears the hand-over and streams checked after
// it would be missing from the caller's list. The result is true when something the page uses has
// been replaced, now or by an earlier walk with this memo.
bool GuardPageContent(XRef& xref, Page& page, ContentGuardMemo& memo, uint64_t maxStreamBytes,
                      GuardHandOver handOver) {
    ContentWalk walk(xref, memo, maxStreamBytes, handOver);
    const Object pageObject = xref.fetch(page.getRef());
    if (pageObject.isDict()) walk.contents(pageObject.dictLookupNF("Contents"));
    walk.resources(page.getResourceDict());
    if (pageObject.isDict()) walk.annotations(pageObject.dictLookupNF("Annots"));
    return walk.cut();
}

// Lists the page's own content streams first, in page order, then those reached through resources,
// each object number once. Annotation appearances are left out.
Vector<Ref> PageContentStreams(XRef& xref, Page& page) {
    Vector<Ref> listed;
    ContentWalk walk(xref, listed);
    const Object pageObject = xref.fetch(page.getRef());
    if (pageObject.isDict()) walk.contents(pageObject.dictLookupNF("Contents"));
    walk.resources(page.getResourceDict());
    return listed;
}

}  // namespace kx
