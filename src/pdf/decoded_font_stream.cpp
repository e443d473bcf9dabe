#include "pdf/decoded_font_stream.h"

#include <Object.h>
#include <Stream.h>
#include <XRef.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kx {
namespace {

// Keys that describe the encoded form; the decoded stream has none of them, and a new length.
bool DescribesEncoding(std::string_view key) {
    for (std::string_view k : {"Filter", "DecodeParms", "Length", "F", "FFilter", "FDecodeParms", "DL"})
        if (key == k) return true;
    return false;
}

// A memory stream that owns its bytes (poppler's own kind of it is not exported). Sub-streams and
// copies borrow them, and the cross-reference table keeps this one for the document's life.
class OwnedMemStream final : public MemStream {
  public:
    OwnedMemStream(char* bytes, size_t length, Object&& dict)
        : MemStream(bytes, 0, static_cast<Goffset>(length), std::move(dict)), bytes_(bytes) {}
    ~OwnedMemStream() override { std::free(bytes_); }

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

void KeepFontProgramDecoded(XRef* xref, Ref program, std::span<const unsigned char> bytes) {
    if (!xref || bytes.empty() || program.num < 0 || program.num >= xref->getNumObjects()) return;
    Object original = xref->fetch(program);
    if (!original.isStream()) return;
    Dict* dict = original.streamGetDict();
    if (!dict || dict->lookupNF("Filter").isNull()) return;  // nothing to gain: read as stored

    Object decodedDict = DictWithoutEncoding(xref, *dict, bytes.size());

    char* copy = static_cast<char*>(std::malloc(bytes.size()));
    if (!copy) return;
    std::memcpy(copy, bytes.data(), bytes.size());
    Stream* stream = new OwnedMemStream(copy, bytes.size(), std::move(decodedDict));
    Object replacement(stream);
    xref->setModifiedObject(&replacement, program);
}

}  // namespace kx
