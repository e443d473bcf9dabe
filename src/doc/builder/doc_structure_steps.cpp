// The document's structure steps.
#include "doc/builder/doc_build_steps.h"
#include "doc/builder/doc_structure.h"

namespace kx {

std::unique_ptr<DocStructureSteps> MakeDocStructureSteps(DocModelBuilder& builder) {
    return std::make_unique<DocStructure>(builder);
}

}  // namespace kx
