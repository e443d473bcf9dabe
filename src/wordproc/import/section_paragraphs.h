// What both Word readers do to a section's paragraphs when the section closes: mark where its logical
// paragraphs start and end, and carry a section end met inside a paragraph on to that paragraph's end.
#pragma once

namespace kx {

class ParagraphNode;

// Walks the closing section in flow, from its first node (the one that begins the section, or the
// very first node) up to, not including, `closing`, while nodes hold cells. Each node gets the start
// bit when it follows the end of a logical paragraph (the first node does) and the end bit when its
// last cell is a paragraph mark. Then the last walked node that ends a section passes the mark on to
// every node after it up to and including the one that ends its paragraph, so that no piece of that
// paragraph is left without it.
void MarkSectionParagraphs(ParagraphNode& closing);

}  // namespace kx
