// Where words end. Touch selection cuts words at every separator; text runs and the search's
// symbol test use the basic ones alone, so that CJK punctuation stays inside a run's words.
#pragma once

#include <cstdint>

#include "base/wstring.h"

namespace kx {

// Line ends, ASCII and Latin-1 punctuation, general punctuation and symbols up to U+266B.
bool IsBasicSeparator(char16_t unit);
// The basic separators, CJK and full-width punctuation and a few CJK symbols.
bool IsWordSeparator(char16_t unit);
// Whether every unit of the text is a line end, punctuation or symbol (a tab or a NUL is not):
// the search treats such a query apart. An empty text holds none and counts as symbols.
bool IsSymbolOnlyText(const WString& text);

}  // namespace kx
