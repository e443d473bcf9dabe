/*
 * Splits URI text into its fields and derives part names, folders and relationships part names
 * from the path. OpcUri::parse feeds each character through a transition table and appends it to
 * the field of the state it reaches, then tidies the fields. Changes to the path mark it dirty,
 * and normalizedPath rebuilds its cached form on the next read; folder, lastSegment and extension
 * all work from that form. The free functions handle separators, dot segments and ASCII case for
 * these steps.
 */
#include "ooxml/opc/opc_uri.h"

#include <algorithm>
#include <array>

#include "base/chars.h"

namespace kx {
namespace {

// The machine's states and character classes.
enum State : uint8_t {
    // Zero has two uses: parse starts in it, and a transition to it means the character is not
    // allowed there.
    Stop = 0,
    Scheme = 1,
    AfterColon = 2,
    AfterColonSlash = 3,
    AfterSlashes = 4,
    User = 5,
    Password = 6,
    Host = 7,
    Path = 8,
    Fragment = 9,
    Query = 10,
    Port = 11,
};
enum Class : uint8_t { Other = 1, Digit, Slash, Colon, At, Hash, Question };
constexpr int kStates = 12;
constexpr int kClasses = 8;

// state x class; column 0 is unused.
constexpr uint8_t kTransitions[kStates][kClasses] = {
    {0, Scheme, Path, Path, Stop, Stop, Stop, Stop},
    {0, Scheme, Scheme, Stop, AfterColon, Stop, Stop, Stop},
    {0, Path, Path, AfterColonSlash, Stop, Stop, Stop, Stop},
    {0, Path, Path, AfterSlashes, Stop, Stop, Stop, Stop},
    {0, User, User, AfterSlashes, Password, Host, Stop, Stop},
    {0, User, User, User, Password, Host, User, User},
    {0, Password, Password, Password, Password, Host, Password, Password},
    {0, Host, Host, Path, Port, Host, Fragment, Query},
    {0, Path, Path, Path, Path, Path, Fragment, Query},
    {0, Fragment, Fragment, Fragment, Fragment, Fragment, Fragment, Query},
    {0, Query, Query, Query, Query, Query, Query, Query},
    {0, Stop, Port, Path, Stop, Stop, Stop, Stop},
};

Class ClassOf(char c) {
    switch (c) {
        case '/':
            return Slash;
        case ':':
            return Colon;
        case '@':
            return At;
        case '#':
            return Hash;
        case '?':
            return Question;
        default:
            // Letters, '.', '%' and non-ASCII bytes all land in Other. A backslash does not reach
            // this point from parse, which has turned it into '/'.
            return c >= '0' && c <= '9' ? Digit : Other;
    }
}

enum class Form { Drive, Path, SchemeOnly, Authority };

Form FormOf(std::string_view text) {
    const size_t colonSlash = text.find(":/");
    if (colonSlash == 1) return Form::Drive;
    if (colonSlash == std::string_view::npos)
        return text.find(':') == std::string_view::npos ? Form::Path : Form::SchemeOnly;
    return Form::Authority;
}

// Where the user state leads after "://" in the authority form: a plain authority (no
// '@') is a host, or for file URIs and "///" forms the start of the path.
State AfterSlashesTarget(std::string_view text, Form form) {
    if (form != Form::Authority) return User;
    const size_t colonSlash = text.find(":/");
    size_t start = colonSlash + 1;
    while (start < text.size() && text[start] == '/')
        ++start;
    const size_t slash = text.find('/', start);
    const std::string_view authority =
        text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start + 1);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return User;
    const bool fileLike = text.starts_with("file") || text.find("///", colonSlash) != std::string_view::npos;
    return fileLike ? Path : Host;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// parse stores a delimiter together with the field it opens, such as ":80" or "#top"; this removes
// one such character.
void DropLeading(OpcString& text, char c) {
    if (!text.empty() && text.front() == c) text.erase(0, 1);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

OpcString NormalizeSeparators(std::string_view text, bool keepDoubled) {
    OpcString out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') c = '/';
        // Backslashes are already converted here, so mixed pairs collapse too: "a\/b" becomes
        // "a/b" unless doubled separators are kept.
        if (c == '/' && !keepDoubled && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

// Empty pieces are kept: "a//b/" gives "a", "", "b" and "", and empty text gives one empty piece.
// The pieces are views into text.
Vector<std::string_view> SplitPath(std::string_view text, char separator) {
    Vector<std::string_view> pieces;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

OpcString AppendSlash(std::string_view text) {
    OpcString out(text);
    if (!out.ends_with('/')) out += '/';
    return out;
}

// Decodes in a single pass, so "%2520" becomes "%20" and is not decoded again. A '%' without two
// hex digits after it is copied as it stands.
OpcString OpcUri::unescape(std::string_view text) {
    OpcString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
                            HexDigitValue(text[i + 2]) >= 0;
        if (!escape) {
            out.push_back(text[i]);
            continue;
        }
        out.push_back(static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
        i += 2;
    }
    return out;
}

OpcString RemoveDotSegments(std::string_view path) {
    const bool rooted = path.starts_with('/');
    const bool trailingSlash = path.size() > 1 && path.ends_with('/');
    const Vector<std::string_view> segments = SplitPath(path, '/');
    // From the last segment to the first, each ".." cancels the next kept segment to its left.
    Vector<std::string_view> kept;
    // In "/a/b/../c", "c" is kept, ".." raises the count to 1, "b" uses it up and "a" is kept,
    // which gives "/a/c".
    int pendingParents = 0;
    for (size_t i = segments.size(); i-- > 0;) {
        const std::string_view segment = segments[i];
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            ++pendingParents;
        } else if (pendingParents > 0) {
            --pendingParents;
        } else {
            kept.push_back(segment);
        }
    }
    OpcString out;
    // Steps left over are kept for a relative path, so "../../a" stays as it is; a rooted path
    // drops them, so "/../a" becomes "/a".
    if (!rooted)
        for (int i = 0; i < pendingParents; ++i)
            out += "/..";
    for (size_t i = kept.size(); i-- > 0;) {
        out += '/';
        out.append(kept[i]);
    }
    if (rooted) {
        // Returning here keeps a path that cancels out entirely from getting a second '/'.
        if (out.empty()) return OpcString("/");
        if (trailingSlash) out += '/';
        return out;
    }
    if (out.empty()) return OpcString(".");
    // Each piece was written with a '/' before it, and a relative path must not start with one.
    out.erase(0, 1);
    return out;
}

// Leaves exactly one '/' at the joint, however many either side had there; an empty first part
// gives a rooted path.
OpcString JoinPathSegments(std::string_view a, std::string_view b) {
    while (a.ends_with('/'))
        a.remove_suffix(1);
    while (b.starts_with('/'))
        b.remove_prefix(1);
    OpcString out(a);
    out += '/';
    out.append(b);
    return out;
}

OpcString LowerAscii(std::string_view text) {
    OpcString out(text);
    for (char& c : out)
        c = LowerAscii(c);
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// An empty pattern counts as found in any text.
bool ContainsIgnoringCase(std::string_view text, std::string_view pattern) {
    if (pattern.size() > text.size()) return false;
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i)
        if (EqualsIgnoringCase(text.substr(i, pattern.size()), pattern)) return true;
    return false;
}

// The result of parse is not returned; it stays in the object's valid_ flag.
OpcUri OpcUri::FromText(std::string_view text) {
    OpcUri uri;
    uri.parse(text);
    return uri;
}

bool OpcUri::parse(std::string_view given) {
    // Doubled separators must survive here, because the machine needs both slashes of "://".
    text_ = NormalizeSeparators(given, true);
    dirty_ = true;
    // Cleared first, so that each early return leaves the object marked invalid.
    valid_ = false;
    if (text_.empty()) return false;
    const std::string_view text = text_;
    const OpcString savedScheme = scheme_;
    scheme_.clear();
    user_.clear();
    password_.clear();
    host_.clear();
    path_.clear();
    fragment_.clear();
    query_.clear();
    port_ = -1;

    const Form form = FormOf(text);
    // Without a scheme, the first letter must open the path and not the scheme.
    const State startTarget = form == Form::Drive || form == Form::Path ? Path : Scheme;
    const State userTarget = AfterSlashesTarget(text, form);
    OpcString portText;
    const std::array<OpcString*, kStates> fieldOf = {nullptr, &scheme_,   nullptr,    nullptr,
                                                     nullptr, &user_,     &password_, &host_,
                                                     &path_,  &fragment_, &query_,    &portText};
    uint8_t state = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const Class unitClass = ClassOf(text[i]);
        uint8_t next = kTransitions[state][unitClass];
        if (state == 0 && unitClass == Other) next = startTarget;
        if (state == AfterSlashes && (unitClass == Other || unitClass == Digit)) next = userTarget;
        if (next == Stop) {
            if (text.size() - i - 1 >= 2) return false;
            break;
        }
        state = next;
        if (OpcString* field = fieldOf[state]) field->push_back(text[i]);
    }

    valid_ = true;
    // The stored text begins with its ':', which the + 1 skips.
    if (!portText.empty()) port_ = StrToInt(portText.c_str() + 1);
    // Text without a scheme takes the one this object had before, or "file" if it had none.
    if (scheme_.empty()) scheme_ = savedScheme.empty() ? OpcString("file") : savedScheme;
    if (path_.empty()) path_ = "/";
    if (path_.size() == 2 && path_[1] == ':') path_ += '/';
    DropLeading(password_, ':');
    // Only the password and user are decoded here; path, query and fragment keep their escapes.
    password_ = OpcUri::unescape(password_);
    user_ = OpcUri::unescape(user_);
    if (path_.starts_with('@'))
        path_.erase(0, 1);
    else
        DropLeading(path_, ':');
    if (form == Form::Authority && !path_.starts_with('/') && !(path_.size() > 1 && path_[1] == ':'))
        path_.insert(path_.begin(), '/');
    DropLeading(fragment_, '#');
    DropLeading(query_, '?');
    DropLeading(host_, '@');
    return true;
}

void OpcUri::setPath(std::string_view path) {
    path_ = path;
    // Without this flag, normalizedPath would go on returning the old path.
    dirty_ = true;
}

void OpcUri::setPathAndQuery(std::string_view text) {
    const size_t question = text.find('?');
    // Splitting comes before decoding, so an escaped "%3F" stays in the path instead of starting a
    // query.
    setPath(OpcUri::unescape(text.substr(0, question)));
    query_ = question == std::string_view::npos ? OpcString() : OpcString(text.substr(question + 1));
}

void OpcUri::appendPath(std::string_view piece) {
    const OpcString normalizedPiece = NormalizeSeparators(piece, false);
    if (normalizedPath().empty()) {
        // The first piece becomes a rooted path even if it was given without a '/'.
        setPath(normalizedPiece.starts_with('/') ? normalizedPiece : "/" + normalizedPiece);
        return;
    }
    setPath(JoinPathSegments(path_, normalizedPiece));
}

void OpcUri::resolveReference(std::string_view reference) {
    // Leading slashes are dropped, so the reference is taken from the current folder even if it
    // looks rooted: "/a/b.xml" with "/c.xml" gives "/a/c.xml".
    while (reference.starts_with('/'))
        reference.remove_prefix(1);
    const OpcString& path = normalizedPath();
    const size_t slash = path.rfind('/');
    OpcString resolved = slash == OpcString::npos ? OpcString() : path.substr(0, slash + 1);
    resolved.append(reference);
    // setPathAndQuery clears the query when it finds no '?', so the current one is added back
    // first.
    if (!query_.empty()) {
        resolved += '?';
        resolved += query_;
    }
    setPathAndQuery(resolved);
}

void OpcUri::reset() {
    *this = OpcUri();
    // An emptied URI counts as valid, whereas parsing empty text does not.
    valid_ = true;
}

const OpcString& OpcUri::normalizedPath() const {
    if (!dirty_) return normalized_;
    // Dot segments are resolved only in rooted paths of schemes other than "file"; other paths
    // just have their separators normalized.
    const bool resolveDots = path_.starts_with('/') && scheme_ != "file";
    normalized_ = NormalizeSeparators(resolveDots ? RemoveDotSegments(path_) : path_, false);
    dirty_ = false;
    return normalized_;
}

OpcString OpcUri::toText() const {
    OpcString out;
    if (scheme_ == "file") {
        out = path_;
    } else if (scheme_ == "mailto") {
        out = "mailto:";
        out += path_;
    } else {
        out = scheme_;
        out += "://";
        if (!user_.empty() || !password_.empty()) {
            out += user_;
            if (!password_.empty()) {
                out += ':';
                out += password_;
            }
            out += '@';
        }
        out += host_;
        if (port_ != -1) {
            char digits[kIntTextCapacity];
            out += ':';
            out += IntToStr(port_, digits, 10);
        }
        if (!host_.empty() && !path_.starts_with('/')) out += '/';
        out += path_;
    }
    // The fragment has to come before the query to be read back by parse: its fragment state moves
    // on at '?', but its query state takes in '#' and everything after it.
    if (!fragment_.empty()) {
        out += '#';
        out += fragment_;
    }
    if (!query_.empty()) {
        out += '?';
        out += query_;
    }
    return out;
}

OpcString OpcUri::folder() const {
    const OpcString& path = normalizedPath();
    const size_t slash = path.rfind('/');
    // The closing '/' is included, so a name can be appended directly: "word/document.xml" gives
    // "word/", and a path without '/' gives an empty folder.
    return slash == OpcString::npos ? OpcString() : path.substr(0, slash + 1);
}

OpcString OpcUri::lastSegment() const {
    const OpcString& path = normalizedPath();
    const size_t slash = path.rfind('/');
    return slash == OpcString::npos ? path : path.substr(slash + 1);
}

OpcPartName::OpcPartName(OpcUri uri) : uri_(std::move(uri)) {
    // Runs in the body because the check reads uri_ through this object, so uri_ must be set by
    // then.
    relationshipsPart_ = IsRelationshipsPartName(*this);
}

OpcString OpcPartName::extension() const {
    const OpcString& path = uri_.normalizedPath();
    const size_t dot = path.rfind('.');
    return dot == OpcString::npos ? OpcString() : path.substr(dot + 1);
}

bool IsRelationshipsPartName(const OpcPartName& name) {
    return ContainsIgnoringCase(name.uri().normalizedPath(), "_rels") &&
           ContainsIgnoringCase(name.uri().lastSegment(), ".rels");
}

OpcString PathLastSegment(const OpcPartName& name) {
    return name.uri().lastSegment();
}

OpcString OpcRelationshipsPartName(const OpcPartName& name) {
    const OpcString& path = name.uri().normalizedPath();
    if (path == OpcWellKnownNames::root) {
        OpcString shared(OpcWellKnownNames::root);
        shared += OpcWellKnownNames::packageRelationships;
        return shared;
    }
    // A relationships part has no relationships part of its own, and the empty result says so.
    if (name.isRelationshipsPart()) return {};
    const OpcString last = PathLastSegment(name);
    OpcString folder = name.uri().folder();
    folder += "_rels";
    // For "word/document.xml", "word/_rels" and "document.xml" are joined, and the suffix makes
    // "word/_rels/document.xml.rels".
    OpcString out = JoinPathSegments(folder, last);
    out += ".rels";
    return out;
}

OpcContentType::OpcContentType(std::string_view text) {
    Vector<std::string_view> segments = SplitPath(text, '/');
    std::erase_if(segments, [](std::string_view segment) { return segment.empty(); });
    // With fewer than two non-empty pieces neither field is assigned; pieces after the second are
    // ignored.
    if (segments.size() < 2) return;
    mediaType = segments[0];
    subtype = segments[1];
}

}  // namespace kx
