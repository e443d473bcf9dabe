/*
 * Builds a presentation package in memory by pasting the spec's XML fragments, unescaped, into
 * fixed wrappers and handing the named entries to PackageFixture, whose build() gives the bytes.
 * Shape and Para make fragments that a caller puts into the spec's shape strings; BuildDeck wraps
 * them and adds the theme, master, layout and presentation around them. The parts refer to one
 * another by relationship id, so an id used in a part's XML has to appear in the .rels entry
 * written for that part.
 */
#include "present/pptx/deck_builder.h"

#include "ooxml/zip_builder.h"

namespace kx::test {

namespace {

// Ends in a slash because Relationships appends the bare type: "slide" gives a URI ending in
// relationships/slide.
const std::string kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Carries no space at either end, so users add one before it and another where attributes follow.
// It must stay above kTheme, which is initialised from it in order of definition.
const std::string kNamespaces =
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
    R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

struct Rel {
    std::string id, type, target;
};

// Ids are written as given, with no check for duplicates within the list.
std::string Relationships(const std::vector<Rel>& rels) {
    std::string xml = R"(<?xml version="1.0"?><Relationships xmlns="x">)";
    for (const Rel& rel : rels)
        xml += R"(<Relationship Id=")" + rel.id + R"(" Type=")" + kRelationshipTypes + rel.type +
               R"(" Target=")" + rel.target + R"("/>)";
    return xml + "</Relationships>";
}

// The tree's own group takes id 1, so shapes placed in it should start at 2.
std::string Tree(const std::string& shapes) {
    return R"(<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>)"
           R"(<p:grpSpPr/>)" +
           shapes + "</p:spTree>";
}

// Accent colours that tell the slots apart: accent1 red, accent2 green, dk1 black, lt1 white.
const std::string kTheme =
    R"(<a:theme )" + kNamespaces +
    R"(><a:themeElements><a:clrScheme name="t">)"
    R"(<a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>)"
    R"(<a:dk2><a:srgbClr val="1F1F1F"/></a:dk2><a:lt2><a:srgbClr val="EEEEEE"/></a:lt2>)"
    R"(<a:accent1><a:srgbClr val="FF0000"/></a:accent1><a:accent2><a:srgbClr val="00FF00"/></a:accent2>)"
    R"(<a:accent3><a:srgbClr val="0000FF"/></a:accent3><a:accent4><a:srgbClr val="FFFF00"/></a:accent4>)"
    R"(<a:accent5><a:srgbClr val="00FFFF"/></a:accent5><a:accent6><a:srgbClr val="FF00FF"/></a:accent6>)"
    R"(<a:hlink><a:srgbClr val="0000AA"/></a:hlink><a:folHlink><a:srgbClr val="AA00AA"/></a:folHlink>)"
    R"(</a:clrScheme><a:fontScheme name="f"><a:majorFont><a:latin typeface="Major Face"/></a:majorFont>)"
    R"(<a:minorFont><a:latin typeface="Minor Face"/></a:minorFont></a:fontScheme>)"
    R"(<a:fmtScheme name="s"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
    R"(<a:solidFill><a:schemeClr val="phClr"><a:alpha val="50000"/></a:schemeClr></a:solidFill></a:fillStyleLst>)"
    R"(<a:lnStyleLst><a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)"
    R"(<a:ln w="38100" cmpd="dbl"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="dash"/>)"
    R"(<a:tailEnd type="triangle"/></a:ln></a:lnStyleLst>)"
    R"(<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst>)"
    R"(<a:outerShdw dist="12700" dir="0"><a:srgbClr val="000000"/></a:outerShdw></a:effectLst></a:effectStyle>)"
    R"(</a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
    R"(<a:solidFill><a:srgbClr val="123456"/></a:solidFill></a:bgFillStyleLst>)"
    R"(</a:fmtScheme></a:themeElements></a:theme>)";

}  // namespace

// The schema fixes the order of an sp's children: non-visual properties, spPr, style, then text
// body. The placeholder goes inside nvPr.
std::string Shape(int id, const std::string& properties, const std::string& text,
                  const std::string& placeholder, const std::string& style) {
    std::string xml = R"(<p:sp><p:nvSpPr><p:cNvPr id=")" + std::to_string(id) +
                      R"(" name="s"/><p:cNvSpPr/><p:nvPr>)" + placeholder + "</p:nvPr></p:nvSpPr><p:spPr>" +
                      properties + "</p:spPr>" + style;
    // The text must already be whole paragraphs, as Para makes them. An empty string leaves the
    // text body out altogether, which differs from a body with an empty paragraph.
    if (!text.empty()) xml += "<p:txBody><a:bodyPr/>" + text + "</p:txBody>";
    return xml + "</p:sp>";
}

// Both property arguments are complete elements, not attribute lists. The text is not escaped, so
// an ampersand or angle bracket must arrive as an entity.
std::string Para(const std::string& text, const std::string& pPr, const std::string& rPr) {
    return "<a:p>" + pPr + "<a:r>" + (rPr.empty() ? "<a:rPr/>" : rPr) + "<a:t>" + text + "</a:t></a:r></a:p>";
}

std::string BuildDeck(const DeckSpec& spec) {
    std::vector<ZipFixtureEntry> parts;
    std::string slideIds, presentationRels;
    // The letter suffixes keep these ids apart from the slides' numbered ones, rId1 upward.
    std::vector<Rel> rels = {{"rIdM", "slideMaster", "slideMasters/slideMaster1.xml"},
                             {"rIdS", "tableStyles", "tableStyles.xml"}};
    for (size_t i = 0; i < spec.slides.size(); ++i) {
        // Names count from one while the vector counts from zero: slides[0] becomes slide1.xml,
        // with rId1 and slide id 256.
        const std::string n = std::to_string(i + 1);
        // The schema reserves ids below 256, and those from 2147483648 up belong to masters and
        // layouts.
        slideIds += R"(<p:sldId id=")" + std::to_string(256 + i) + R"(" r:id="rId)" + n + R"("/>)";
        rels.push_back({"rId" + n, "slide", "slides/slide" + n + ".xml"});
        parts.push_back({.name = "ppt/slides/slide" + n + ".xml",
                         .data = "<p:sld " + kNamespaces + " " + spec.slides[i].attributes + "><p:cSld>" +
                                 spec.slides[i].background + Tree(spec.slides[i].shapes) + "</p:cSld>" +
                                 spec.slides[i].extra + "</p:sld>"});
        // Relationship ids are local to a part, so every slide can reuse rIdL. A related part must
        // not take it, nor rId9 when the slide has an image.
        std::vector<Rel> slideRels = {{"rIdL", "slideLayout", "../slideLayouts/slideLayout1.xml"}};
        if (!spec.slides[i].image.empty()) {
            slideRels.push_back({"rId9", "image", "../media/image" + n + ".png"});
            parts.push_back({.name = "ppt/media/image" + n + ".png", .data = spec.slides[i].image});
        }
        // One target serves two paths: notesSlides/notesSlide1.xml is
        // ../notesSlides/notesSlide1.xml in the relationship and ppt/notesSlides/notesSlide1.xml
        // in the zip.
        for (const DeckSlide::Related& part : spec.slides[i].related) {
            slideRels.push_back({part.id, part.type, "../" + part.target});
            parts.push_back({.name = "ppt/" + part.target, .data = part.data});
        }
        parts.push_back(
            {.name = "ppt/slides/_rels/slide" + n + ".xml.rels", .data = Relationships(slideRels)});
    }
    // Written after the loop because it needs the collected slide ids. With no slides the list
    // element is dropped rather than left empty. The page is 10 by 7.5 inches.
    parts.push_back(
        {.name = "ppt/presentation.xml",
         .data = "<p:presentation " + kNamespaces +
                 R"(><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rIdM"/></p:sldMasterIdLst>)" +
                 (slideIds.empty() ? "" : "<p:sldIdLst>" + slideIds + "</p:sldIdLst>") +
                 R"(<p:sldSz cx="9144000" cy="6858000"/>)" + spec.defaultTextStyle + "</p:presentation>"});
    parts.push_back({.name = "ppt/_rels/presentation.xml.rels", .data = Relationships(rels)});
    parts.push_back({.name = "ppt/tableStyles.xml",
                     .data = "<a:tblStyleLst " + kNamespaces + ">" + spec.tableStyles + "</a:tblStyleLst>"});
    parts.push_back({.name = "ppt/slideMasters/slideMaster1.xml",
                     .data = "<p:sldMaster " + kNamespaces + "><p:cSld>" + spec.masterBackground +
                             Tree(spec.masterShapes) + "</p:cSld><p:clrMap " + spec.masterClrMap + "/>" +
                             spec.masterTextStyles + "</p:sldMaster>"});
    // The theme hangs on the master; slides reach it by way of their layout, which points back to
    // this master.
    parts.push_back({.name = "ppt/slideMasters/_rels/slideMaster1.xml.rels",
                     .data = Relationships({{"rIdT", "theme", "../theme/theme1.xml"},
                                            {"rIdL", "slideLayout", "../slideLayouts/slideLayout1.xml"}})});
    parts.push_back({.name = "ppt/slideLayouts/slideLayout1.xml",
                     .data = "<p:sldLayout " + kNamespaces + " " + spec.layoutAttributes + "><p:cSld>" +
                             spec.layoutBackground + Tree(spec.layoutShapes) + "</p:cSld>" +
                             spec.layoutExtra + "</p:sldLayout>"});
    parts.push_back({.name = "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                     .data = Relationships({{"rIdM", "slideMaster", "../slideMasters/slideMaster1.xml"}})});
    parts.push_back({.name = "ppt/theme/theme1.xml", .data = kTheme});
    // The first argument names the main part, so it must match the presentation entry added above.
    return PackageFixture("ppt/presentation.xml", std::move(parts)).build();
}

}  // namespace kx::test
