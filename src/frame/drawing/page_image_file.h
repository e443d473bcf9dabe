// The one way the frame writes a page picture as a file, for the print pass and the thumbnail
// pass alike: a PNG or a baseline JPEG, marked with the screen's resolution.
#pragma once

namespace kx {

struct Dib;

enum class PageImageFormat { Png, Jpeg };

// Stamps the screen's resolution into the picture's header and writes it to `name`; false when
// the file could not be written whole.
bool WritePageImageFile(Dib& image, const char* name, PageImageFormat format);

}  // namespace kx
