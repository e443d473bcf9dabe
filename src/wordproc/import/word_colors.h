// Word's colour indices (ico): the 16 colours of its character, border and shading properties.
#pragma once

#include <cstdint>

namespace kx {

// The colour (0x00BBGGRR) of a Word colour index 0..16, where 0 is automatic and shows black; any
// other value is returned as it stands.
uint32_t WordColorIndexToColor(int32_t index);

}  // namespace kx
