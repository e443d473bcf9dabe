// A text dump of a document's tree, for tests: pages with their size and columns, frames with kind,
// id, rectangle and transform, paragraphs with their list place, property records and cells. Cells
// other than plain text show as bracketed marks: [#id] an anchor, [^n] a footnote reference, [n^] a
// footnote's number, { and } a field's start and end, | a paragraph mark.
#pragma once

#include <string>

namespace kx {

class FrameNode;
class WpDocument;

namespace test {

std::string DumpDocument(const WpDocument& document);
std::string DumpFrame(const WpDocument& document, const FrameNode& frame);

}  // namespace test
}  // namespace kx
