// The streams of an open .doc file that its pictures are read from. The .doc reader implements the
// provider and lends it to the document while the file is open; the page output reads a picture's
// BLIP record through it when the page is drawn, so the file stays open only through the reader.
#pragma once

#include <cstdint>

namespace kx {

class OleStream;

// Which stream of a .doc file holds a picture's BLIP record.
enum class DocPictureStream : int32_t { None = 0, WordDocument = 1, Data = 2 };

// The .doc reader's open streams, by kind; null for a stream the file lacks or after it closed.
class DocPictureStreams {
  public:
    virtual ~DocPictureStreams() = default;
    virtual OleStream* pictureStream(DocPictureStream kind) = 0;
};

}  // namespace kx
