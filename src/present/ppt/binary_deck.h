// The binary deck as the presentation document asks for it: masters and slides parsed into the
// slide model, shape by shape, with their text, properties and backgrounds, and the header and
// footer placeholders and slide-number shapes of a master drawn again on each slide that shows them.
#pragma once

#include <cstdint>
#include <memory>

#include "present/model/ppt_deck.h"

namespace kx {

class PptPresentation;

// The deck behind `presentation`, which it takes over.
std::unique_ptr<PptDeck> MakeBinaryDeck(std::unique_ptr<PptPresentation> presentation);

// The opener the presentation document's entry point takes: reads the deck at `path` up to slide
// `page`. Null with the result code when it cannot.
std::unique_ptr<PptDeck> OpenBinaryDeck(const char* path, int32_t page, int32_t& result);

}  // namespace kx
