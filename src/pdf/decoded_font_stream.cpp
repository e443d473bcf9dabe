#include "pdf/decoded_font_stream.h"

#include <Object.h>
#include <Stream.h>
#include <XRef.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/heap.h"

namespace kx {
namespace {

// Keys that describe the encoded form; the decoded stream has none of them, and a new length.
bool DescribesEncoding(std::string_view key) {
    for (std::string_view k : {"Filter", "DecodeParms", "Length", "F", "FFilter", "FDecodeParms", "DL"})
        if (key == k) return true;
    return false;
}

// What a document keeps at most, whatever the heap...
constexpr size_t kMaxKeptProgramBytes = 8u << 20;
// ...and at most this share of the heap's limit, a program only while the heap has this many
// times its bytes free.
constexpr size_t kHeapShareDivisor = 8;
constexpr size_t kFreeHeapMultiple = 4;

// A memory stream that owns its bytes (poppler's own kind of it is not exported). Sub-streams and
// copies borrow them, and the cross-reference table keeps this one for the document's life.
class OwnedMemStream final : public MemStream {
  public:
    OwnedMemStream(char* bytes, size_t length, Object&& dict)
        : MemStream(bytes, 0, static_cast<Goffset>(length), std::move(dict)), bytes_(bytes) {}
    ~OwnedMemStream() override { MemFree(bytes_); }

  private:
    char* bytes_;
};

}  // namespace

Object DictWithoutEncoding(XRef* xref, Dict& dict, size_t length) {
    auto* decoded = new Dict(xref);
    for (int i = 0; i < dict.getLength(); ++i)
        if (!DescribesEncoding(dict.getKey(i))) decoded->add(dict.getKey(i), dict.getValNF(i).copy());
    decoded->add("Length", Object(static_cast<long long>(length)));
    return Object(decoded);
}

size_t FontProgramShare() {
    const size_t limit = GetHeapLimit();
    return limit ? std::min(kMaxKeptProgramBytes, limit / kHeapShareDivisor) : kMaxKeptProgramBytes;
}

size_t KeepFontProgramDecoded(XRef* xref, Ref program, std::span<const unsigned char> bytes,
                              size_t allowance) {
    if (!xref || bytes.empty() || program.num < 0 || program.num >= xref->getNumObjects()) return 0;
    if (bytes.size() > allowance || (GetHeapLimit() && GetTotalFree() / kFreeHeapMultiple < bytes.size()))
        return 0;
    Object original = xref->fetch(program);
    if (!original.isStream()) return 0;
    Dict* dict = original.streamGetDict();
    if (!dict || dict->lookupNF("Filter").isNull()) return 0;  // nothing to gain: read as stored

    Object decodedDict = DictWithoutEncoding(xref, *dict, bytes.size());

    char* copy = static_cast<char*>(TryMemAlloc(bytes.size()));
    if (!copy) return 0;
    std::memcpy(copy, bytes.data(), bytes.size());
    Stream* stream = new OwnedMemStream(copy, bytes.size(), std::move(decodedDict));
    Object replacement(stream);
    xref->setModifiedObject(&replacement, program);
    return bytes.size();
}

}  // namespace kx
