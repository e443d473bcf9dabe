/*
 * Turns the name and text of one layout parameter into a typed entry on its algorithm.
 * AddDiagramParam looks the name up in a constant table, whose row says which helper decodes the
 * value. Codes, masks and integers are stored in the entry itself, while doubles and strings go
 * into vectors of the algorithm and the entry holds their index, so those vectors must not be
 * reordered afterwards. An enumeration value that its table doesn't list decodes to 0, and only an
 * unlisted name is refused.
 */
#include "ooxml/diagram/diagram_params.h"

#include "base/chars.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {

namespace {

// How a parameter's value is read.
enum class Decode : uint8_t {
    Letter,      // one letter of the value picks the code
    WholeWord,   // the whole value is looked up
    AnchorMask,  // begPts, endPts
    Integer,
    Double,
    String,
};

struct LetterCode {
    char letter;
    int8_t code;
};

// One row of the table. There is room for five letters, which chAlign already fills, so a
// parameter with more distinct values needs a larger array or another way of decoding.
struct ParamSpec {
    std::string_view name;
    DiagramParam id;
    Decode decode;
    // Counted from 0 and chosen where the values differ: arr, auto and noArr are told apart by
    // their second letter, so begSty and endSty use 1.
    uint8_t letterIndex = 0;
    LetterCode letters[5] = {};  // unused entries hold the letter 0, which no value has
};

using P = DiagramParam;
using D = Decode;

// Enumerations are decided by one letter of the value, as the table of each says.
constexpr ParamSpec kParams[] = {
    {"alignTx", P::AlignTx, D::Letter, 0, {{'l', 1}, {'r', 2}}},
    {"ar", P::Ar, D::Double},
    {"autoTxRot", P::AutoTxRot, D::Letter, 0, {{'g', 1}, {'u', 2}}},
    {"begPts", P::BegPts, D::AnchorMask},
    {"begSty", P::BegSty, D::Letter, 1, {{'r', 0}, {'u', 1}, {'o', 2}}},
    {"endPts", P::EndPts, D::AnchorMask},
    {"endSty", P::EndSty, D::Letter, 1, {{'r', 0}, {'u', 1}, {'o', 2}}},
    {"chAlign", P::ChAlign, D::Letter, 0, {{'c', 0}, {'b', 1}, {'l', 2}, {'r', 3}, {'t', 4}}},
    {"secChAlign", P::SecChAlign, D::Letter, 0, {{'c', 0}, {'b', 1}, {'l', 2}, {'r', 3}, {'t', 4}}},
    {"secLinDir", P::SecLinDir, D::Letter, 0, {{'v', 1}}},
    {"chDir", P::ChDir, D::Letter, 0, {{'v', 1}}},
    {"txBlDir", P::TxBlDir, D::Letter, 0, {{'v', 1}}},
    {"connRout", P::ConnRout, D::Letter, 0, {{'b', 0}, {'c', 1}, {'l', 2}, {'s', 3}}},
    {"contDir", P::ContDir, D::Letter, 0, {{'r', 1}}},
    {"ctrShpMap", P::CtrShpMap, D::Letter, 0, {{'f', 1}}},
    {"dim", P::Dim, D::Letter, 0, {{'1', 1}, {'2', 2}}},
    {"dstNode", P::DstNode, D::String},
    {"srcNode", P::SrcNode, D::String},
    {"pyraAcctTxNode", P::PyraAcctTxNode, D::String},
    {"pyraLvlNode", P::PyraLvlNode, D::String},
    {"fallback", P::Fallback, D::Letter, 0, {{'2', 1}}},
    {"flowDir", P::FlowDir, D::Letter, 0, {{'c', 1}}},
    {"grDir", P::GrDir, D::WholeWord},
    {"hierAlign", P::HierAlign, D::WholeWord},
    {"horzAlign", P::HorzAlign, D::Letter, 0, {{'n', 0}, {'c', 1}, {'l', 2}, {'r', 3}}},
    {"nodeHorzAlign", P::NodeHorzAlign, D::Letter, 0, {{'n', 0}, {'c', 1}, {'l', 2}, {'r', 3}}},
    {"linDir", P::LinDir, D::Letter, 4, {{'B', 1}, {'L', 2}, {'R', 3}, {'T', 4}}},
    {"lnSpAfChP", P::LnSpAfChP, D::Integer},
    {"lnSpAfParP", P::LnSpAfParP, D::Integer},
    {"lnSpCh", P::LnSpCh, D::Integer},
    {"lnSpPar", P::LnSpPar, D::Integer},
    {"off", P::Off, D::WholeWord},
    {"parTxLTRAlign", P::ParTxLTRAlign, D::Letter, 0, {{'c', 0}, {'l', 1}, {'r', 2}}},
    {"parTxRTLAlign", P::ParTxRTLAlign, D::Letter, 0, {{'c', 0}, {'l', 1}, {'r', 2}}},
    {"shpTxLTRAlignCh", P::ShpTxLTRAlignCh, D::Letter, 0, {{'c', 0}, {'l', 1}, {'r', 2}}},
    {"shpTxRTLAlignCh", P::ShpTxRTLAlignCh, D::Letter, 0, {{'c', 0}, {'l', 1}, {'r', 2}}},
    {"pyraAcctBkgdNode", P::PyraAcctBkgdNode, D::Integer},
    {"rtShortDist", P::RtShortDist, D::Integer},
    {"spanAng", P::SpanAng, D::Integer},
    {"stAng", P::StAng, D::Integer},
    {"stBulletLvl", P::StBulletLvl, D::Integer},
    {"pyraAcctPos", P::PyraAcctPos, D::Letter, 0, {{'b', 1}}},
    {"pyraAcctTxMar", P::PyraAcctTxMar, D::Letter, 2, {{'e', 1}}},
    {"rotPath", P::RotPath, D::Letter, 0, {{'a', 1}}},
    {"stElem", P::StElem, D::Letter, 0, {{'t', 1}}},
    {"txAnchorHorz", P::TxAnchorHorz, D::Letter, 0, {{'c', 1}}},
    {"txAnchorHorzCh", P::TxAnchorHorzCh, D::Letter, 0, {{'c', 1}}},
    {"txAnchorVert", P::TxAnchorVert, D::Letter, 0, {{'t', 2}, {'m', 1}}},
    {"txAnchorVertCh", P::TxAnchorVertCh, D::Letter, 0, {{'t', 2}, {'m', 1}}},
    {"txDir", P::TxDir, D::Letter, 4, {{'T', 1}}},
    {"vertAlign", P::VertAlign, D::Letter, 0, {{'n', 0}, {'b', 1}, {'m', 2}, {'t', 3}}},
    {"nodeVertAlign", P::NodeVertAlign, D::Letter, 0, {{'n', 0}, {'b', 1}, {'m', 2}, {'t', 3}}},
};

// These codes are cast straight to GridStart by the snake algorithm, so the two lists must keep
// the same numbers.
constexpr SaxNameTable kGrowthDirections{{
    SaxName<int32_t>{"tL", 0},
    {"tR", 1},
    {"bL", 2},
    {"bR", 3},
}};

// Code 0 is both bCtrCh and what DecodeWholeWord returns for a word not listed here.
constexpr SaxNameTable kHierarchyAlignments{{
    SaxName<int32_t>{"bCtrCh", 0},
    {"bCtrDes", 1},
    {"bL", 2},
    {"bR", 3},
    {"lB", 4},
    {"lCtrCh", 5},
    {"lCtrDes", 6},
    {"lT", 7},
    {"rB", 8},
    {"rCtrCh", 9},
    {"rCtrDes", 10},
    {"rT", 11},
    {"tCtrCh", 12},
    {"tCtrDes", 13},
    {"tL", 14},
    {"tR", 15},
}};

// Looks at a single letter, case included, and ignores the rest of the value. For linDir "fromL"
// the letter at index 4 is L, which gives 2. Many rows list only the letters with a code other
// than 0: flowDir has just c, so "row" gives 0 by matching nothing.
int32_t DecodeLetter(const ParamSpec& spec, std::string_view value) {
    // A value too short to have the deciding letter, the empty one included, is treated like an
    // unknown value.
    if (spec.letterIndex >= value.size()) return 0;
    const char letter = value[spec.letterIndex];
    for (const LetterCode& entry : spec.letters)
        if (entry.letter == letter) return entry.code;
    return 0;
}

int32_t DecodeWholeWord(DiagramParam id, std::string_view value) {
    switch (id) {
        case DiagramParam::GrDir:
            return kGrowthDirections.lookup(value).value_or(0);
        case DiagramParam::HierAlign:
            return kHierarchyAlignments.lookup(value).value_or(0);
        default:
            // This branch serves the parameter "off", with 1 for the word itself and 0 for
            // anything else. A new whole-word parameter needs its own case, or it would be
            // compared with "off" as well.
            return value == "off";
    }
}

int32_t AnchorOfToken(std::string_view token) {
    // Reading past the end gives a zero character, so a short or empty token needs no length
    // checks below.
    const auto letter = [&](size_t i) { return i < token.size() ? token[i] : '\0'; };
    switch (letter(0)) {
        case 'b':
            // The second letter decides, and whatever is neither C nor L counts as the right
            // corner: bCtr is the centre, bL the left and bR the right.
            return letter(1) == 'C'   ? DiagramAnchor::BottomCentre
                   : letter(1) == 'L' ? DiagramAnchor::BottomLeft
                                      : DiagramAnchor::BottomRight;
        case 't':
            return letter(1) == 'C'   ? DiagramAnchor::TopCentre
                   : letter(1) == 'L' ? DiagramAnchor::TopLeft
                                      : DiagramAnchor::TopRight;
        case 'm':
            // In midL and midR the side is the fourth letter.
            return letter(3) == 'L' ? DiagramAnchor::MidLeft : DiagramAnchor::MidRight;
        default:
            // An unknown or empty token adds no bit to the mask.
            return 0;
    }
}

}  // namespace

// The three special words are recognised only when they are the whole value. Otherwise the value
// is a list separated by spaces whose anchors are combined: "bL tR" gives BottomLeft together with
// TopRight.
int32_t ParseDiagramAnchorMask(std::string_view value) {
    if (value == "auto") return DiagramAnchor::Auto;
    if (value == "ctr") return DiagramAnchor::Centre;
    if (value == "radial") return DiagramAnchor::Radial;
    int32_t mask = 0;
    while (!value.empty()) {
        const size_t space = value.find(' ');
        mask |= AnchorOfToken(value.substr(0, space));
        // Each pass drops the token and the space after it, so the loop ends. Two spaces in a row
        // only make an empty token, which adds nothing.
        value = space == std::string_view::npos ? std::string_view() : value.substr(space + 1);
    }
    return mask;
}

// The value must be a terminated string and not null, since string views are made from it. Entries
// are appended without looking for earlier ones, so a name given twice leaves two entries in the
// order they came.
bool AddDiagramParam(DiagramAlgorithm& algorithm, std::string_view name, const char* value) {
    for (const ParamSpec& spec : kParams) {
        if (spec.name != name) continue;
        DiagramParamEntry entry{.id = spec.id, .kind = DiagramParamKind::Enumeration, .value = 0};
        switch (spec.decode) {
            case Decode::Letter:
                entry.value = DecodeLetter(spec, value);
                break;
            case Decode::WholeWord:
                entry.value = DecodeWholeWord(spec.id, value);
                break;
            case Decode::AnchorMask:
                // A mask is a combination of bits and not one code of a list, so it is marked as
                // an integer.
                entry.kind = DiagramParamKind::Integer;
                entry.value = ParseDiagramAnchorMask(value);
                break;
            case Decode::Integer:
                entry.kind = DiagramParamKind::Integer;
                entry.value = StrToInt(value);
                break;
            case Decode::Double:
                entry.kind = DiagramParamKind::Double;
                // The index is taken before the value is appended and therefore names the new
                // element: with two doubles stored, the entry gets 2. Strings below work the same
                // way.
                entry.value = static_cast<int32_t>(algorithm.doubles.size());
                algorithm.doubles.push_back(StrToDouble(value));
                break;
            case Decode::String:
                entry.kind = DiagramParamKind::String;
                entry.value = static_cast<int32_t>(algorithm.strings.size());
                algorithm.strings.emplace_back(value);
                break;
        }
        algorithm.params.push_back(entry);
        return true;
    }
    return false;
}

}  // namespace kx
