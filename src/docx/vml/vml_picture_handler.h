// The handler of the content of w:pict and w:object: each VML shape element in it becomes a record
// that reads its own subtree, and is built into frames and anchored in the text when it ends.
#pragma once

#include <memory>

#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxBuildContext;
class VmlElementRecord;

class VmlPictureHandler : public SaxHandler {
  public:
    explicit VmlPictureHandler(DocxBuildContext& builder);
    ~VmlPictureHandler() override;

    int start(SaxElementRecord& record) override { return startVmlElement(record); }
    int end(SaxElementRecord& record) override;
    // A w:pict starts over from filled shapes; a w:object goes on with what the run's last
    // v:shapetype said.
    void resetFilledDefault() { filledDefault_ = true; }

  private:
    // A VML shape element of the picture becomes a record that reads its own subtree.
    int startVmlElement(SaxElementRecord& record);

    DocxBuildContext& builder_;
    std::unique_ptr<VmlElementRecord> open_;
    // What a v:shapetype says of the v:shapes that follow it.
    bool filledDefault_ = true;
};

}  // namespace kx
