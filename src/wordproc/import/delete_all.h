// Deleting the elements of a pointer vector whose elements are objects of one class tree.
#pragma once

#include <cstddef>

#include "base/ptr_vector.h"

namespace kx {

// Deletes every non-null element through Base's virtual destructor, in slot order, then leaves the
// vector without slots. The elements are taken out before they are deleted, so an owning vector
// does not free them a second time.
template <class Base>
void DeleteAllElements(PtrVector& vector) {
    for (size_t i = 0; i < vector.Size(); ++i)
        delete static_cast<Base*>(vector.Detach(i));
    vector.Resize(0);
}

}  // namespace kx
