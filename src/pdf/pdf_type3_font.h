// Type 3 fonts as cairo user fonts: each glyph is its char proc, interpreted by a nested
// interpreter into the context that cairo hands over. A glyph never yields (the task switch
// would leave cairo's font lock held) and never draws Type 3 text of its own, which is how a
// font whose glyphs show themselves ends.
//
// The font engine makes them (PdfFontEngine::createType3Font), null when cairo cannot make the
// face. The face keeps the font as long as cairo keeps the face: the interpreter makes a form's
// fonts anew for each use of the form and lets them go after it, while the face may still be asked
// for glyphs at another size. The font must not outlive the page, whose objects the glyphs are
// drawn from.
#pragma once

namespace kx {

// True while a glyph is being drawn.
bool InsideType3Glyph();

}  // namespace kx
