#include "docx/parts/body_properties.h"

namespace kx {

bool IsPropertyChangeRecord(std::string_view name) {
    constexpr std::string_view kSuffix = "PrChange";
    return name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix;
}

}  // namespace kx
