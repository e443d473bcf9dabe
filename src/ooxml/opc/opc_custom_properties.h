// The custom properties of a package ("docProps/custom.xml"), of which only the final mark
// is read.
#pragma once

#include "ooxml/sax/sax_handler.h"

namespace kx {

// "docProps/custom.xml": only whether the document was marked final.
class OpcCustomProperties : public SaxHandler {
  public:
    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;
    bool markedFinal() const { return markedFinal_; }

  private:
    bool inFinalMark_ = false;
    bool markedFinal_ = false;
};

}  // namespace kx
