// A document's page background: the colour of w:background, which every page shows, and its VML
// v:background, whose fill becomes a frame behind the text of each page.
#pragma once

#include <cstdint>
#include <memory>

#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxBuildContext;
class FrameNode;
class WpPage;
struct VmlFillRecord;

// Element states of the background's content: w:background's, then v:background's.
inline constexpr uint32_t kDocxBackgroundState = 52;
inline constexpr uint32_t kDocxVmlBackgroundState = 54;

// The v:background of a page background.
class DocxVmlBackground : public SaxHandler {
  public:
    DocxVmlBackground();
    ~DocxVmlBackground() override;
    void readAttributes(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override;

    std::unique_ptr<VmlFillRecord> fill;  // of its v:fill
    OpcString fillColor;
    bool filled = true;  // false for filled="f"
};

class DocxBackground : public SaxHandler {
  public:
    DocxBackground();
    ~DocxBackground() override;
    // Keeps the colour and theme attributes of w:background as written.
    void readAttributes(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override;
    void startVmlBackground(SaxElementRecord& record);

    std::unique_ptr<DocxVmlBackground> vmlBackground;
    OpcString partName;  // whose relationships a picture fill names
    OpcString color, themeColor, themeTint, themeShade;
};

// The frame of the VML background for a new page, in the document's page frames; null without a
// VML background or when the frame cannot be made.
FrameNode* BuildPageBackground(DocxBuildContext& builder, const DocxBackground* background, WpPage& page);

}  // namespace kx
