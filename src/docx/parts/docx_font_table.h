// The font table and settings parts as read. The font entries become the document's FontTable at
// the first load step; the settings give the colour-scheme mapping that replaces the theme's, the
// protection and compatibility flags of the document and the even-and-odd-headers flag.
#pragma once

#include <cstdint>
#include <optional>

#include "base/allocator.h"
#include "base/wstring.h"
#include "ooxml/drawingml/theme.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxPropertyStore;

class DocxFontEntry : public SaxHandler {
  public:
    explicit DocxFontEntry(const char* name);
    // w:panose1, w:charset, w:family and w:pitch, in any state.
    int start(SaxElementRecord& record) override;

    WString name;  // at most kDocxFaceUnits - 1 units
    uint8_t charset = 129;
    WString panose;
    uint8_t pitchAndFamily = 0;
    uint8_t secondPitch = 0;  // ORed into the pitch and family when the table is built
};

// The handler of the font table part: w:fonts and its children (state 1).
class DocxFontTableHandler : public SaxHandler {
  public:
    explicit DocxFontTableHandler(DocxPropertyStore& store) : store_(store) {}
    int start(SaxElementRecord& record) override;

  private:
    DocxPropertyStore& store_;
};

// The settings part: the handler of w:settings and everything in it. Element names are compared
// without their prefix.
class DocxSettings : public SaxHandler {
  public:
    int start(SaxElementRecord& record) override;

    ColorMapping colorMapping;
    size_t colorMappingCount = 0;
    bool evenAndOddHeaders = false;
    bool balanceSingleByteDoubleByteWidth = false;
    bool gutterAtTop = false;
    int32_t defaultTabStop = 360;
    int32_t footnoteStart = -1;
    // The document's footnote numbering rule, when it names one: from 1 on each page or not.
    std::optional<bool> footnotesRestartEachPage;
    bool writeProtection = false;
    bool readOnly = false;
    bool passwordSet = false;

  private:
    int startSetting(SaxElementRecord& record);
    void readColorMapping(const SaxElementRecord& record);
};

}  // namespace kx
