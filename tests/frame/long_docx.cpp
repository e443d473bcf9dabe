/*
 * Builds a .docx package in memory whose single listed part is a document body of numbered one-run
 * paragraphs.
 */
#include "long_docx.h"

#include "../ooxml/zip_builder.h"

namespace kx::test {

std::string LongDocx(int paragraphs) {
    std::string body;
    // Numbering starts at 1; a count of 0 or less leaves the body empty.
    for (int n = 1; n <= paragraphs; ++n)
        body += "<w:p><w:r><w:t>Paragraph " + std::to_string(n) +
                " of a body that fills one line</w:t></w:r></w:p>";
    const std::string document =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    return PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = document}}).build();
}

}  // namespace kx::test
