// Word documents written by the frame's tests: a body of many one-line paragraphs, long enough to
// be read and laid out in steps.
#pragma once

#include <string>

namespace kx::test {

// The bytes of a .docx of `paragraphs` paragraphs, each "Paragraph n" and a few words.
std::string LongDocx(int paragraphs);

}  // namespace kx::test
