// Small PresentationML packages built in code: a theme, one master with one layout, and slides
// whose shape trees the test writes. Values are EMU, 914400 to the inch.
#pragma once

#include <string>
#include <vector>

namespace kx::test {

struct DeckSlide {
    std::string shapes = "";      // the spTree's content
    std::string extra = "";       // after cSld: clrMapOvr and the like
    std::string attributes = "";  // of the sld element
    std::string background = "";  // a bg element
    std::string image = "";       // when set, the bytes of the picture part that rId9 names
    // Further parts of the slide: relationship id, type (the last word of its URI), the target
    // below ppt/ and the bytes.
    struct Related {
        std::string id, type, target, data;
    };
    std::vector<Related> related = {};
};

struct DeckSpec {
    std::vector<DeckSlide> slides;
    std::string masterShapes = "";
    std::string masterBackground = "";
    std::string masterClrMap =
        R"(bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2")"
        R"( accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6")"
        R"( hlink="hlink" folHlink="folHlink")";
    std::string masterTextStyles = "";
    std::string layoutShapes = "";
    std::string layoutAttributes = "";
    std::string layoutBackground = "";
    std::string layoutExtra = "";  // after the layout's cSld
    std::string defaultTextStyle = "";
    std::string tableStyles = "";
};

// The package's bytes.
std::string BuildDeck(const DeckSpec& spec);

// An sp whose spPr holds `properties` (its transform, geometry and look), with an optional text body,
// placeholder and style references.
std::string Shape(int id, const std::string& properties, const std::string& text = "",
                  const std::string& placeholder = "", const std::string& style = "");
// A paragraph of one run.
std::string Para(const std::string& text, const std::string& pPr = "", const std::string& rPr = "");

}  // namespace kx::test
