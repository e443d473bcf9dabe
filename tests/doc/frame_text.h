// The plain text of a frame's paragraphs, paragraph marks as '\n': what a test of the .doc model
// compares against the text it wrote.
#pragma once

#include <string>

#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"

namespace kx::test {

inline std::u16string FrameText(const FrameNode& frame) {
    std::u16string text;
    const ParagraphList* list = frame.paragraphs();
    for (ParagraphNode* p = list ? list->first() : nullptr; p; p = p->next)
        for (const CharCell& cell : p->cells())
            if (cell.isPlainText()) text.push_back(cell.isParagraphMark() ? u'\n' : cell.unit);
    return text;
}

}  // namespace kx::test
