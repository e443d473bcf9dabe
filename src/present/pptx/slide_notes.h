// The notes text of a PresentationML slide: the text body of the body placeholder on the notes
// slide that the slide's relationships name.
#pragma once

#include <string_view>

#include "base/wstring.h"

namespace kx {

class OpcPackage;

// The notes of the slide that the presentation's relationship `slideRelationshipId` names; empty
// when the slide has no notes slide or its notes slide has no body placeholder with text. Parses
// the notes slide on each call and keeps nothing but the package's part entries.
WString ReadSlideNotes(OpcPackage& package, std::string_view slideRelationshipId);

}  // namespace kx
