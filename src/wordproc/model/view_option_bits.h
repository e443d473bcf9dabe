// The document view's options, four bytes addressed by option id.
#pragma once

#include <cstdint>

namespace kx {

class ViewOptionBits {
  public:
    // Option ids that the view and the layout read.
    enum Id : int {
        SuppressStackedExtent = 12,
    };

    ViewOptionBits() { reset(); }
    void reset();
    // The option's value; 0 for an id without bits.
    int get(int id) const;
    void clear() { bytes_[0] = bytes_[1] = bytes_[2] = bytes_[3] = 0; }

  private:
    uint8_t bytes_[4];
};

}  // namespace kx
