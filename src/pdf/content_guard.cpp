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

bool NamesImageOnlyFilter(Dict& dict) {
    const Object filter = dict.lookup("Filter");
    if (!filter.isArray()) return IsImageOnlyFilter(filter);
    for (int i = 0; i < filter.arrayGetLength(); ++i)
        if (IsImageOnlyFilter(filter.arrayGet(i))) return true;
    return false;
}

// Reads a stream through, as the interpreter would, up to one byte past `limit`.
uint64_t DecodedLength(Stream& stream, uint64_t limit) {
    std::array<unsigned char, 4096> chunk;  // on the task stack, whose touched pages stay
    uint64_t length = 0;
    stream.reset();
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
    BoundedStream(Object source, uint64_t limit) : source_(std::move(source)), limit_(limit) {}

    StreamKind getKind() const override { return strWeird; }
    void reset() override {
        in().reset();
        left_ = limit_;
    }
    void close() override { in().close(); }
    int getChar() override {
        if (left_ == 0) return EOF;
        const int c = in().getChar();
        if (c != EOF) --left_;
        return c;
    }
    int lookChar() override { return left_ == 0 ? EOF : in().lookChar(); }
    int getUnfilteredChar() override { return in().getUnfilteredChar(); }
    void unfilteredReset() override { in().unfilteredReset(); }
    Goffset getPos() override { return in().getPos(); }
    void setPos(Goffset pos, int dir) override { in().setPos(pos, dir); }
    GooString* getPSFilter(int, const char*) override { return nullptr; }
    bool isBinary(bool last) const override { return source_.getStream()->isBinary(last); }
    BaseStream* getBaseStream() override { return in().getBaseStream(); }
    Stream* getUndecodedStream() override { return in().getUndecodedStream(); }
    Dict* getDict() override { return in().getDict(); }
    Object* getDictObject() override { return in().getDictObject(); }
    Stream* getNextStream() const override { return source_.getStream(); }

  private:
    Stream& in() { return *source_.getStream(); }

    Object source_;  // the stream read from
    uint64_t limit_;
    uint64_t left_ = 0;
};

class ContentWalk {
  public:
    ContentWalk(XRef& xref, ContentGuardMemo& memo, uint64_t maxStreamBytes)
        : xref_(xref), memo_(memo), maxStreamBytes_(maxStreamBytes) {}

    void contents(const Object& contents) {
        if (contents.isRef()) {
            const Object target = xref_.fetch(contents.getRef());
            if (target.isArray()) {
                for (int i = 0; i < target.arrayGetLength(); ++i)
                    stream(target.arrayGetNF(i));
                return;
            }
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
        const Object list = annots.isRef() ? xref_.fetch(annots.getRef()) : annots.copy();
        if (!list.isArray()) return;
        for (int i = 0; i < list.arrayGetLength() && budget_ > 0; ++i) {
            const Object annot = list.arrayGet(i);
            if (!annot.isDict()) continue;
            const Object appearances = annot.dictLookup("AP");
            if (!appearances.isDict()) continue;
            for (const char* kind : {"N", "R", "D"}) {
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

    static bool IsDrawnContent(Dict& dict) {
        return dict.lookup("Subtype").isName("Form") || dict.lookup("PatternType").isInt();
    }

    void drainPending() {
        while (!pending_.empty() && budget_ > 0) {
            const Pending next = pending_.back();
            pending_.pop_back();
            Object object = xref_.fetch(next.ref);
            if (next.kind == Drawn::Font) {
                if (object.isDict()) queueType3Font(*object.getDict());
                continue;
            }
            if (!object.isStream()) continue;
            if (next.kind == Drawn::FormOrPattern && !IsDrawnContent(*object.streamGetDict())) continue;
            Object inner = object.streamGetDict()->lookup("Resources");
            check(next.ref, object);
            if (inner.isDict()) queueDrawn(*inner.getDict());
        }
    }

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
                if (kind == Drawn::Font && value.isDict())
                    queueType3Font(*value.getDict());
                else
                    queue(value, kind);
            }
        }
    }

    void queueType3Font(Dict& font) {
        if (!font.lookup("Subtype").isName("Type3")) return;
        const Object procedures = font.lookup("CharProcs");
        if (procedures.isDict())
            for (int i = 0; i < procedures.dictGetLength(); ++i)
                queue(procedures.dictGetValNF(i), Drawn::AnyStream);
        const Object inner = font.lookup("Resources");
        if (inner.isDict()) queueDrawn(*inner.getDict());
    }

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
        if (memo_.replaced.contains(ref.num)) {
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

    // Whether the stream had to be replaced.
    bool replace(Ref ref, Object& object) {
        Dict& dict = *object.streamGetDict();
        if (NamesImageOnlyFilter(dict)) {
            static const char kNothing[1] = {};
            Object empty(
                static_cast<Stream*>(new MemStream(kNothing, 0, 0, DictWithoutEncoding(&xref_, dict, 0))));
            xref_.setModifiedObject(&empty, ref);
            return true;
        }
        if (DecodedLength(*object.getStream(), maxStreamBytes_) <= maxStreamBytes_) return false;
        Object bounded(static_cast<Stream*>(new BoundedStream(std::move(object), maxStreamBytes_)));
        xref_.setModifiedObject(&bounded, ref);
        return true;
    }

    XRef& xref_;
    ContentGuardMemo& memo_;
    uint64_t maxStreamBytes_;
    int budget_ = kMaxGuardedStreams;
    bool cut_ = false;
    std::unordered_set<int> seen_;
    std::vector<Pending> pending_;
};

}  // namespace

bool GuardPageContent(XRef& xref, Page& page, ContentGuardMemo& memo, uint64_t maxStreamBytes) {
    ContentWalk walk(xref, memo, maxStreamBytes);
    const Object pageObject = xref.fetch(page.getRef());
    if (pageObject.isDict()) walk.contents(pageObject.dictLookupNF("Contents"));
    walk.resources(page.getResourceDict());
    if (pageObject.isDict()) walk.annotations(pageObject.dictLookupNF("Annots"));
    return walk.cut();
}

}  // namespace kx
