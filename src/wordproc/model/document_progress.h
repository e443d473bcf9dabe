// How far a document's reading and layout have got, as the readers and the document manager share it:
// the state bits of WpDocument::stateBits, and the last paragraph read so far.
#pragma once

#include <cstdint>

namespace kx {

class ParagraphNode;
class WpDocument;

// The bits of WpDocument::stateBits that the manager and the readers read and write, by byte.
struct WpStateBits {
    static constexpr uint8_t kShortMessage = 0x04;    // byte 0: the file is a short-message text
    static constexpr uint8_t kWholeDocument = 0x01;   // byte 1
    static constexpr uint8_t kLayoutFinished = 0x02;  // byte 1: layout reached the end of the content
    static constexpr uint8_t kOpened = 0x04;          // byte 1
    static constexpr uint8_t kRestartLayout = 0x08;   // byte 1: a reader asks for layout from page 1
    static constexpr uint8_t kOpenCleared = 0x30;     // byte 1: cleared at open
    static constexpr uint8_t kPlacingFrames = 0x10;   // byte 3: pending floating frames await placing
};

// Whole-document mode: the reader has read everything, and nothing more is loaded.
bool IsWholeDocument(const WpDocument& document);
bool IsLayoutDone(const WpDocument& document);
void SetWholeDocument(WpDocument& document, bool on);
void SetLayoutDone(WpDocument& document, bool done);

// The document's last paragraph: its last page's, or the page's before when the last holds none;
// null when neither does.
ParagraphNode* LastLoadedParagraph(const WpDocument& document);

}  // namespace kx
