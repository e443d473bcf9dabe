// The content types of a package's parts, as "[Content_Types].xml" declares them.
#pragma once

#include <string_view>

#include "base/allocator.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

// "[Content_Types].xml": Default records by extension and Override records by part name.
class OpcContentTypes : public SaxHandler {
  public:
    int start(SaxElementRecord& record) override;

    // The Override for the part (ignoring case), else the Default for its lower-cased
    // extension, else empty.
    OpcString typeOf(const OpcPartName& name) const;
    void addDefault(std::string_view extension, std::string_view contentType);
    void addOverride(const OpcPartName& name, std::string_view contentType);

  private:
    struct Default {
        OpcString extension;
        OpcString contentType;
    };
    struct Override {
        OpcString partName;
        OpcString contentType;
    };
    Vector<Default> defaults_;
    Vector<Override> overrides_;
};

}  // namespace kx
