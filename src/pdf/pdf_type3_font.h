// Type 3 fonts as cairo user fonts: each glyph is its char proc, interpreted by a nested
// interpreter into the context that cairo hands over. A glyph never yields (the task switch
// would leave cairo's font lock held) and never draws Type 3 text of its own, which is how a
// font whose glyphs show themselves ends.
#pragma once

#include <Object.h>

#include <memory>

class GfxFont;
class PDFDoc;

namespace kx {

class PdfFont;
class PdfCairoFontEngine;

// Null when cairo cannot make the face. The font borrows `font`: it must not outlive the page.
std::unique_ptr<PdfFont> MakeType3Font(GfxFont* font, PDFDoc* doc, PdfCairoFontEngine* engine, bool printing);

// True while a glyph is being drawn.
bool InsideType3Glyph();

}  // namespace kx
