// What the import helpers read of the engine's open document: its paragraph properties, character
// attributes and face names, answering the defaults while no document is open.
#pragma once

#include <cstdint>

namespace kx {

struct ParaProps;
struct TextAttr;

const ParaProps& OpenParaProps(int32_t index);
const TextAttr& OpenTextAttr(uint32_t index);
// The face name of a font-table index; an empty name for an index outside the table.
const char16_t* OpenFaceName(uint32_t fontIndex);

}  // namespace kx
