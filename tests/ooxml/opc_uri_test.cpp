/*
 * Runs URI and part-name texts through parsing, path editing, dot-segment removal and unescaping,
 * and compares the results with expected texts, mostly in tables. No package is opened; the
 * fixture just gives each test a fresh engine heap.
 */
#include "ooxml/opc/opc_uri.h"

#include <gtest/gtest.h>

#include "ooxml/engine_heap_fixture.h"

namespace kx {
namespace {

using OpcUriTest = test::EngineHeapTest;

TEST_F(OpcUriTest, SplitsTextsIntoTheirParts) {
    // A text without a scheme counts as a file, and so does one starting with a drive letter,
    // whose colon does not end a scheme. Backslashes become slashes. Once a query has begun, a
    // later # stays inside it, so "q=1#frag" is all query and the fragment is empty. Escapes are
    // kept in the path as written.
    const struct {
        const char* text;
        const char* scheme;
        const char* host;
        // -1 when the text names no port.
        int32_t port;
        const char* path;
        const char* fragment;
        const char* query;
    } cases[] = {
        {"word/document.xml", "file", "", -1, "word/document.xml", "", ""},
        {"media\\a.png", "file", "", -1, "media/a.png", "", ""},
        {"http://example.com:8080/a/b?q=1#frag", "http", "example.com", 8080, "/a/b", "", "q=1#frag"},
        {"http://example.com/p#f", "http", "example.com", -1, "/p", "f", ""},
        {"mailto:someone@example.com", "mailto", "", -1, "someone@example.com", "", ""},
        {"C:/Movies/a.mp4", "file", "", -1, "C:/Movies/a.mp4", "", ""},
        {"file:///C:/Movies/a%20b.mp4", "file", "", -1, "C:/Movies/a%20b.mp4", "", ""},
    };
    for (const auto& c : cases) {
        const OpcUri uri = OpcUri::FromText(c.text);
        ASSERT_TRUE(uri.valid()) << c.text;
        EXPECT_EQ(uri.scheme(), c.scheme) << c.text;
        EXPECT_EQ(uri.host(), c.host) << c.text;
        EXPECT_EQ(uri.port(), c.port) << c.text;
        EXPECT_EQ(uri.path(), c.path) << c.text;
        EXPECT_EQ(uri.fragment(), c.fragment) << c.text;
        EXPECT_EQ(uri.query(), c.query) << c.text;
    }
    EXPECT_FALSE(OpcUri::FromText("").valid());
    EXPECT_EQ(OpcUri::FromText("http://a.b/c").toText(), "http://a.b/c");
    EXPECT_EQ(OpcUri::FromText("mailto:x@y").toText(), "mailto:x@y");
    EXPECT_EQ(OpcUri::FromText("http://host//doubled//path").text(), "http://host//doubled//path");
}

TEST_F(OpcUriTest, EditsItsPath) {
    OpcUri uri = OpcUri::FromText("http://h/a/b.xml?x=1");
    // Replaces the last segment, b.xml, even though the reference starts with a slash, and
    // unescapes it. The query stays.
    uri.resolveReference("/c%20d.xml");
    EXPECT_EQ(uri.toText(), "http://h/a/c d.xml?x=1");
    uri.appendPath("e\\f");
    EXPECT_EQ(uri.path(), "/a/c d.xml/e/f");
    uri.reset();
    // A reset URI is valid and empty, unlike one parsed from an empty text. Appending to it puts
    // the slash in front.
    EXPECT_TRUE(uri.valid());
    EXPECT_EQ(uri.toText(), "");
    uri.appendPath("word");
    EXPECT_EQ(uri.path(), "/word");
}

// At the root a climb is dropped, so "/../../x" gives "/x". A relative path keeps what it cannot
// cancel: in "a/../../b" the first climb removes a and the second stays, giving "../b". A path
// that cancels out wholly becomes ".".
TEST_F(OpcUriTest, ResolvesDotSegmentsWithoutClimbingPastTheRoot) {
    const struct {
        const char* path;
        const char* resolved;
    } cases[] = {
        {"/a/b/../c", "/a/c"}, {"/a/./b/", "/a/b/"}, {"/../../x", "/x"}, {"/..", "/"},
        {"a/../../b", "../b"}, {"a/..", "."},        {"/", "/"},         {"a//b", "a/b"},
    };
    for (const auto& [path, resolved] : cases)
        EXPECT_EQ(RemoveDotSegments(path), resolved) << path;
    EXPECT_EQ(OpcUri::FromText("http://h/a/../../b").normalizedPath(), "/b");
}

// A percent sign without two hex digits after it is left as it stands.
TEST_F(OpcUriTest, UnescapesOnlyCompleteEscapes) {
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {{"a%20b", "a b"}, {"100%", "100%"}, {"x%4", "x%4"}, {"%zz", "%zz"}, {"%41%42", "AB"}};
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(OpcUri::unescape(text), plain) << text;
}

// The name goes into a _rels folder beside the part and gains .rels, so the root gives
// "/_rels/.rels". A relationships part has none of its own and gives an empty name.
TEST_F(OpcUriTest, NamesRelationshipsPartsAndContentTypes) {
    const struct {
        const char* part;
        const char* relationships;
    } cases[] = {
        {"ppt/slides/slide1.xml", "ppt/slides/_rels/slide1.xml.rels"},
        {"a.xml", "_rels/a.xml.rels"},
        {"/", "/_rels/.rels"},
        {"word/_rels/document.xml.rels", ""},
    };
    for (const auto& [part, relationships] : cases)
        EXPECT_EQ(OpcRelationshipsPartName(OpcPartName::FromText(part)), relationships) << part;
    EXPECT_TRUE(
        OpcPartName::FromText("Word/Document.XML").equals(OpcPartName::FromText("word/document.xml")));
    // Comparison ignores case, but the extension is returned as written.
    EXPECT_EQ(OpcPartName::FromText("media/a.PNG").extension(), "PNG");

    const OpcContentType png("image/png");
    EXPECT_EQ(png.mediaType, "image");
    EXPECT_EQ(png.subtype, "png");
    // Without a slash neither half is filled in.
    const OpcContentType none("nonsense");
    EXPECT_TRUE(none.mediaType.empty() && none.subtype.empty());
}

}  // namespace
}  // namespace kx
