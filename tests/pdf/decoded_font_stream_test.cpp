#include "pdf/decoded_font_stream.h"

#include <PDFDoc.h>
#include <Stream.h>
#include <XRef.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/pdf_fixture.h"

namespace kx {
namespace {

std::string ReadAll(Object& stream) {
    std::string text;
    stream.streamReset();
    for (int c; (c = stream.streamGetChar()) != EOF;)
        text += static_cast<char>(c);
    stream.streamClose();
    return text;
}

TEST(DecodedFontStream, ReplacesAFilteredProgramWithItsBytes) {
    const std::string program =
        "<< /Length1 5 /Filter /ASCIIHexDecode /Length 11 >>\nstream\n48656c6c6f>\nendstream";
    const std::string plain = "<< /Length 5 >>\nstream\nHello\nendstream";
    const std::string pdf = test::MakePdf("", "<< >>", {program, plain});
    std::vector<char> bytes(pdf.begin(), pdf.end());
    PDFDoc doc(new MemStream(bytes.data(), 0, bytes.size(), Object(objNull)));
    ASSERT_TRUE(doc.isOk());
    XRef* xref = doc.getXRef();

    const unsigned char hello[] = {'H', 'e', 'l', 'l', 'o'};
    // An unfiltered stream, a missing object and an object that is no stream are left alone.
    KeepFontProgramDecoded(xref, {6, 0}, hello);
    KeepFontProgramDecoded(xref, {99, 0}, hello);
    KeepFontProgramDecoded(xref, {1, 0}, hello);
    // Nor is a program beyond what the document may still keep.
    EXPECT_EQ(KeepFontProgramDecoded(xref, {5, 0}, hello, sizeof hello - 1), 0u);
    EXPECT_FALSE(xref->isModified());

    EXPECT_EQ(KeepFontProgramDecoded(xref, {5, 0}, hello), sizeof hello);
    Object replaced = xref->fetch({5, 0});
    ASSERT_TRUE(replaced.isStream());
    EXPECT_TRUE(replaced.streamGetDict()->lookupNF("Filter").isNull());
    EXPECT_EQ(replaced.streamGetDict()->lookupNF("Length1").getInt(), 5);  // the program's own keys stay
    EXPECT_EQ(ReadAll(replaced), "Hello");
    EXPECT_EQ(ReadAll(replaced), "Hello");  // read again, as every page's fonts do
}

}  // namespace
}  // namespace kx
