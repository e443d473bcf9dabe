// The document's structure steps.
#include "doc/builder/doc_build_steps.h"

namespace kx {

std::unique_ptr<DocStructureSteps> MakeDocStructureSteps(DocModelBuilder& builder) {
    return std::make_unique<DocStructureSteps>(builder);
}

}  // namespace kx
