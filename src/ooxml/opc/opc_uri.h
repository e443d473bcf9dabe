// Relationship targets and part names as URIs.
//
// OpcUri splits a URI text into scheme, user, password, host, port, path, fragment and
// query with a small table-driven machine, and keeps a normalised path (dot segments
// resolved for rooted paths outside the "file" scheme, doubled separators removed).
// Relative part names such as "word/document.xml" are paths in the "file" scheme.
// Texts are UTF-8, compared byte by byte; part names compare ignoring ASCII case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/allocator.h"

namespace kx {

using OpcString = std::basic_string<char, std::char_traits<char>, HeapAllocator<char>>;

class OpcUri : public HeapObject {
  public:
    OpcUri() = default;
    // Scheme "file", then parse(text).
    static OpcUri FromText(std::string_view text);

    // False (and invalid) for an empty text or one the machine cannot read.
    bool parse(std::string_view text);
    bool valid() const { return valid_; }

    // The text as given, separators turned to '/', doubled ones kept.
    const OpcString& text() const { return text_; }
    const OpcString& scheme() const { return scheme_; }
    const OpcString& user() const { return user_; }
    const OpcString& password() const { return password_; }
    const OpcString& host() const { return host_; }
    int32_t port() const { return port_; }
    const OpcString& path() const { return path_; }
    const OpcString& fragment() const { return fragment_; }
    const OpcString& query() const { return query_; }
    const OpcString& normalizedPath() const;

    void setScheme(std::string_view scheme) { scheme_ = scheme; }
    void setUser(std::string_view user) { user_ = user; }
    void setPassword(std::string_view password) { password_ = password; }
    void setHost(std::string_view host) { host_ = host; }
    void setPort(int32_t port) { port_ = port; }
    void setQuery(std::string_view query) { query_ = query; }
    void setFragment(std::string_view fragment) { fragment_ = fragment; }
    void setPath(std::string_view path);
    // The text before the first '?' (unescaped) becomes the path, the rest the query.
    void setPathAndQuery(std::string_view text);
    // Appends a piece with exactly one '/' before it (a '/' in front of a first piece).
    void appendPath(std::string_view piece);
    // Replaces what follows the last '/' of the normalised path by the reference, keeping the query.
    void resolveReference(std::string_view reference);
    // Scheme "file", every other part empty, valid.
    void reset();

    // "%hh" becomes the byte hh; a '%' without two hexadecimal digits after it stays as it is.
    static OpcString unescape(std::string_view text);
    // A target without a leading '/' is relative to the folder of the part that names it.
    static bool isRelativePath(std::string_view text) { return !text.starts_with('/'); }

    // The text rebuilt from the parts.
    OpcString toText() const;
    // The normalised path up to and including its last '/'; empty when it has none.
    OpcString folder() const;
    // The normalised path after its last '/'.
    OpcString lastSegment() const;

  private:
    OpcString text_;
    OpcString scheme_{"file"};
    OpcString user_;
    OpcString password_;
    OpcString host_;
    OpcString path_;
    OpcString fragment_;
    OpcString query_;
    mutable OpcString normalized_;
    int32_t port_ = -1;
    bool valid_ = false;
    mutable bool dirty_ = true;
};

// '\' becomes '/'; unless keepDoubled, a separator that follows a '/' is dropped.
OpcString NormalizeSeparators(std::string_view text, bool keepDoubled);
// The pieces of a text between its separators, empty ones included: "a//b" gives "a", "" and "b".
Vector<std::string_view> SplitPath(std::string_view text, char separator);
// The text with a '/' after it unless it already ends with one.
OpcString AppendSlash(std::string_view text);
// Resolves "." and "..": rooted paths drop a ".." that climbs past the root ("/" when
// nothing is left); relative ones keep it in front ("." when nothing is left).
OpcString RemoveDotSegments(std::string_view path);
// Two pieces with exactly one '/' between them.
OpcString JoinPathSegments(std::string_view a, std::string_view b);

// ASCII case folding, as part names compare.
OpcString LowerAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool ContainsIgnoringCase(std::string_view text, std::string_view pattern);

class OpcPartName : public HeapObject {
  public:
    explicit OpcPartName(OpcUri uri);
    static OpcPartName FromText(std::string_view text) { return OpcPartName(OpcUri::FromText(text)); }

    // The path of the URI.
    OpcString text() const { return uri_.toText(); }
    const OpcUri& uri() const { return uri_; }
    bool equals(const OpcPartName& other) const { return EqualsIgnoringCase(text(), other.text()); }
    // After the normalised path's last '.', empty when there is none.
    OpcString extension() const;
    bool isRelationshipsPart() const { return relationshipsPart_; }

  private:
    OpcUri uri_;
    bool relationshipsPart_ = false;
};

// The names every package shares: its root, and the package relationships part below it as the
// zip names it.
struct OpcWellKnownNames {
    static constexpr std::string_view root = "/";
    static constexpr std::string_view packageRelationships = "_rels/.rels";
};

// The normalised path contains "_rels" and the last segment ".rels", ignoring case.
bool IsRelationshipsPartName(const OpcPartName& name);
// What follows the last '/' of the part name's normalised path.
OpcString PathLastSegment(const OpcPartName& name);
// "ppt/slides/slide1.xml" gives "ppt/slides/_rels/slide1.xml.rels", "a.xml" gives
// "_rels/a.xml.rels"; the root gives the package's "/_rels/.rels". A relationships part
// has none: empty.
OpcString OpcRelationshipsPartName(const OpcPartName& name);

// "image/png" as media type "image" and subtype "png"; both empty without a '/'.
struct OpcContentType {
    explicit OpcContentType(std::string_view text);
    OpcString mediaType;
    OpcString subtype;
};

}  // namespace kx
