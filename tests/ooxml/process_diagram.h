// A basic process diagram written out as its data and layout parts: three boxes in a row from the
// left, with a sibling transition between each pair whose connector keeps the default arrow styles
// (none at the start, one at the end). Shared by the readers that place diagrams on pages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kx::test {

struct ProcessDiagramParts {
    std::string data, layoutBody;  // the layoutDef's content
    std::string layout() const {
        return "<dgm:layoutDef xmlns:dgm=\"d\" xmlns:a=\"a\">" + layoutBody + "</dgm:layoutDef>";
    }
};

// Boxes filled with `boxRgb`, arrows with `arrowRgb` (0xRRGGBB). Factors 1, 0.4, 1, 0.4, 1 share
// the width; boxes are half as high as wide, arrows a fifth as high as a box is wide.
inline ProcessDiagramParts ThreeStepProcess(uint32_t boxRgb, uint32_t arrowRgb) {
    auto fill = [](uint32_t rgb) {
        char hex[7];
        std::snprintf(hex, sizeof hex, "%06X", rgb & 0xFFFFFF);
        return "<dgm:spPr><a:solidFill><a:srgbClr val=\"" + std::string(hex) +
               "\"/></a:solidFill></dgm:spPr>";
    };
    std::string points =
        "<dgm:pt modelId=\"root\" type=\"pres\"><dgm:prSet presName=\"diagram\" "
        "loCatId=\"process\"/></dgm:pt>";
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        points +=
            "<dgm:pt modelId=\"d" + n + "\"><dgm:t><a:p><a:r><a:t>Step</a:t></a:r></a:p></dgm:t></dgm:pt>";
        points += "<dgm:pt modelId=\"p" + n + "\" type=\"pres\"><dgm:prSet presAssocID=\"d" + n +
                  "\" presName=\"node\" presStyleCnt=\"3\" presStyleIdx=\"" + n + "\"/>" + fill(boxRgb) +
                  "</dgm:pt>";
        if (i < 2)
            points += "<dgm:pt modelId=\"t" + n +
                      "\" type=\"pres\"><dgm:prSet presName=\"link\" presStyleCnt=\"2\" presStyleIdx=\"" + n +
                      "\"/>" + fill(arrowRgb) + "</dgm:pt>";
    }
    return {
        .data = "<dgm:dataModel xmlns:dgm=\"d\" xmlns:a=\"a\"><dgm:ptLst>" + points +
                "</dgm:ptLst><dgm:cxnLst/></dgm:dataModel>",
        .layoutBody =
            "<dgm:catLst><dgm:cat type=\"process\" pri=\"1000\"/>"
            "</dgm:catLst><dgm:layoutNode name=\"diagram\"><dgm:alg type=\"lin\">"
            "<dgm:param type=\"linDir\" val=\"fromL\"/></dgm:alg><dgm:constrLst>"
            "<dgm:constr type=\"w\" for=\"ch\" forName=\"node\" refType=\"w\"/>"
            "<dgm:constr type=\"h\" for=\"ch\" forName=\"node\" refType=\"w\" fact=\"0.5\"/>"
            "<dgm:constr type=\"w\" for=\"ch\" forName=\"link\" refType=\"w\" fact=\"0.4\"/>"
            "<dgm:constr type=\"h\" for=\"ch\" forName=\"link\" refType=\"w\" fact=\"0.2\"/></dgm:constrLst>"
            "<dgm:layoutNode name=\"node\"><dgm:alg type=\"tx\"/><dgm:shape type=\"rect\"/></dgm:layoutNode>"
            "<dgm:layoutNode name=\"link\"><dgm:alg type=\"conn\"><dgm:param type=\"connRout\" val=\"stra\"/>"
            "</dgm:alg><dgm:shape type=\"conn\"/></dgm:layoutNode></dgm:layoutNode>",
    };
}

}  // namespace kx::test
