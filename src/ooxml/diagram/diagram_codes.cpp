/*
 * Maps the words of diagram parts to enum codes. Some parsers look the whole word up in a constant
 * table; others switch on one or two letters or on the word's length, and so accept any word in
 * which the tested part holds. No parser reports an error: an unknown word gives a default value,
 * or an empty optional where the caller has to tell it from a real one. The functions share no
 * changing state, so they can be called in any order.
 */
#include "ooxml/diagram/diagram_codes.h"

#include "ooxml/sax/sax_attributes.h"

namespace kx {

// ParseDiagramConstraintType adds a letter's offset to UserA, and the 26 user types must end just
// before W. These checks stop the build if an enumerator is added or moved so that these codes
// shift.
static_assert(static_cast<int>(DiagramConstraintType::UserA) == 35);
static_assert(static_cast<int>(DiagramConstraintType::W) == 61);
static_assert(static_cast<int>(DiagramConstraintType::WOff) == 63);

namespace {

// Past the end it gives a zero character, which matches no case label, so empty and short words
// reach the default branches.
char LetterAt(std::string_view word, size_t index) {
    return index < word.size() ? word[index] : '\0';
}

// The first entry spells out its type, which gives the table its value type; the other entries can
// then be plain braces. The tables below do the same.
constexpr SaxNameTable kAlgorithmTypes{{
    SaxName<DiagramAlgorithmType>{"composite", DiagramAlgorithmType::Composite},
    {"conn", DiagramAlgorithmType::Connector},
    {"cycle", DiagramAlgorithmType::Cycle},
    {"hierChild", DiagramAlgorithmType::HierChild},
    {"hierRoot", DiagramAlgorithmType::HierRoot},
    {"lin", DiagramAlgorithmType::Linear},
    {"pyra", DiagramAlgorithmType::Pyramid},
    {"snake", DiagramAlgorithmType::Snake},
    {"sp", DiagramAlgorithmType::Space},
    {"tx", DiagramAlgorithmType::Text},
}};

// A code cannot be derived from a row's place: the enum has no value 9, and "preced" stands last
// with code 13.
constexpr SaxNameTable kAxes{{
    SaxName<DiagramAxis>{"ancst", DiagramAxis::Ancestor},
    {"ancstOrSelf", DiagramAxis::AncestorOrSelf},
    {"ch", DiagramAxis::Child},
    {"des", DiagramAxis::Descendant},
    {"desOrSelf", DiagramAxis::DescendantOrSelf},
    {"follow", DiagramAxis::Follow},
    {"followSib", DiagramAxis::FollowSibling},
    {"par", DiagramAxis::Parent},
    {"precedSib", DiagramAxis::PrecedingSibling},
    {"root", DiagramAxis::Root},
    {"self", DiagramAxis::Self},
    {"preced", DiagramAxis::Preceding},
}};

// Every type but the 26 user types, which follow one pattern.
constexpr SaxNameTable kConstraintTypes{{
    SaxName<DiagramConstraintType>{"alignOff", DiagramConstraintType::AlignOff},
    {"b", DiagramConstraintType::B},
    {"begMarg", DiagramConstraintType::BegMarg},
    {"begPad", DiagramConstraintType::BegPad},
    {"bendDist", DiagramConstraintType::BendDist},
    {"bMarg", DiagramConstraintType::BMarg},
    {"bOff", DiagramConstraintType::BOff},
    {"connDist", DiagramConstraintType::ConnDist},
    {"ctrX", DiagramConstraintType::CtrX},
    {"ctrXOff", DiagramConstraintType::CtrXOff},
    {"ctrY", DiagramConstraintType::CtrY},
    {"ctrYOff", DiagramConstraintType::CtrYOff},
    {"diam", DiagramConstraintType::Diam},
    {"endMarg", DiagramConstraintType::EndMarg},
    {"endPad", DiagramConstraintType::EndPad},
    {"h", DiagramConstraintType::H},
    {"hArH", DiagramConstraintType::HArH},
    {"hOff", DiagramConstraintType::HOff},
    {"l", DiagramConstraintType::L},
    {"lMarg", DiagramConstraintType::LMarg},
    {"lOff", DiagramConstraintType::LOff},
    {"primFontSz", DiagramConstraintType::PrimFontSz},
    {"pyraAcctRatio", DiagramConstraintType::PyraAcctRatio},
    {"r", DiagramConstraintType::R},
    {"rMarg", DiagramConstraintType::RMarg},
    {"rOff", DiagramConstraintType::ROff},
    {"secFontSz", DiagramConstraintType::SecFontSz},
    {"secSibSp", DiagramConstraintType::SecSibSp},
    {"sibSp", DiagramConstraintType::SibSp},
    {"sp", DiagramConstraintType::Sp},
    {"stemThick", DiagramConstraintType::StemThick},
    {"t", DiagramConstraintType::T},
    {"tMarg", DiagramConstraintType::TMarg},
    {"tOff", DiagramConstraintType::TOff},
    {"w", DiagramConstraintType::W},
    {"wArH", DiagramConstraintType::WArH},
    {"wOff", DiagramConstraintType::WOff},
}};

// "gt" and "gte" differ only after the first letter, so conditions need whole words, unlike
// constraints.
constexpr SaxNameTable kConditionOperators{{
    SaxName<DiagramOperator>{"equ", DiagramOperator::Equ},
    {"gt", DiagramOperator::Gt},
    {"gte", DiagramOperator::Gte},
    {"lt", DiagramOperator::Lt},
    {"lte", DiagramOperator::Lte},
    {"neq", DiagramOperator::Neq},
}};

constexpr SaxNameTable kConditionArgs{{
    SaxName<DiagramConditionArg>{"animLvl", DiagramConditionArg::AnimLvl},
    {"animOne", DiagramConditionArg::AnimOne},
    {"bulletEnabled", DiagramConditionArg::BulletEnabled},
    {"chMax", DiagramConditionArg::ChMax},
    {"chPref", DiagramConditionArg::ChPref},
    {"dir", DiagramConditionArg::Dir},
    {"hierBranch", DiagramConditionArg::HierBranch},
    {"orgChart", DiagramConditionArg::OrgChart},
    {"resizeHandles", DiagramConditionArg::ResizeHandles},
}};

constexpr SaxNameTable kConditionFuncs{{
    SaxName<DiagramConditionFunc>{"var", DiagramConditionFunc::Var},
    {"cnt", DiagramConditionFunc::Count},
    {"depth", DiagramConditionFunc::Depth},
    {"maxDepth", DiagramConditionFunc::MaxDepth},
    {"pos", DiagramConditionFunc::Position},
    {"posEven", DiagramConditionFunc::PositionEven},
    {"posOdd", DiagramConditionFunc::PositionOdd},
    {"revPos", DiagramConditionFunc::ReversePosition},
}};

}  // namespace

std::optional<DiagramPointType> ParseDiagramPointType(std::string_view word) {
    switch (LetterAt(word, 0)) {
        case 'a':
            return LetterAt(word, 1) == 'l' ? DiagramPointType::All : DiagramPointType::Asst;
        case 'd':
            return DiagramPointType::Doc;
        case 'n':
            // The fourth letter, case included, separates the words in n: "nonNorm" has N, "norm"
            // has m, "nonAsst" has A, and "node" has e, which falls to the default, as does a bare
            // "n".
            switch (LetterAt(word, 3)) {
                case 'N':
                    return DiagramPointType::NonNorm;
                case 'm':
                    return DiagramPointType::Norm;
                case 'A':
                    return DiagramPointType::NonAsst;
                default:
                    return DiagramPointType::Node;
            }
        case 'p':
            // "parTrans" has a capital T in fourth place; other words in p count as Pres.
            return LetterAt(word, 3) == 'T' ? DiagramPointType::ParTrans : DiagramPointType::Pres;
        case 's':
            return DiagramPointType::SibTrans;
        default:
            return std::nullopt;
    }
}

// Unlike ParseDiagramPointType, it looks no further than the first letter of words in a and n, so
// "all" gives Asst and "norm" gives Node.
DiagramPointType ParseDiagramPointKind(std::string_view word) {
    switch (LetterAt(word, 0)) {
        case 'a':
            return DiagramPointType::Asst;
        case 'd':
            return DiagramPointType::Doc;
        case 'p':
            return LetterAt(word, 3) == 'T' ? DiagramPointType::ParTrans : DiagramPointType::Pres;
        case 's':
            return DiagramPointType::SibTrans;
        default:
            return DiagramPointType::Node;
    }
}

DiagramConnectionType ParseDiagramConnectionType(std::string_view word) {
    // Tested before the length, so that a word in u is not taken for one of the links below.
    if (LetterAt(word, 0) == 'u') return DiagramConnectionType::Unknown;
    // The lengths alone tell "parOf", "presOf" and "presParOf" apart: 5, 6 and 9 letters. Any
    // other word of 5 letters also becomes ParOf, and an empty one None.
    switch (word.size()) {
        case 5:
            return DiagramConnectionType::ParOf;
        case 6:
            return DiagramConnectionType::PresOf;
        case 9:
            return DiagramConnectionType::PresParOf;
        default:
            return DiagramConnectionType::None;
    }
}

std::optional<uint16_t> ParseDiagramCategory(std::string_view word) {
    switch (LetterAt(word, 0)) {
        case 'l':
            return DiagramCategory::List;
        case 'p':
            // The second letter picks the group: "process" gives 200, while "pyramid" and
            // "picture" share 600. In c, "cycle" gives 300 and "convert" 800.
            return LetterAt(word, 1) == 'r' ? DiagramCategory::Process : DiagramCategory::OtherP;
        case 'c':
            return LetterAt(word, 1) == 'y' ? DiagramCategory::Cycle : DiagramCategory::OtherC;
        case 'h':
            return DiagramCategory::Hierarchy;
        case 'r':
            return DiagramCategory::Relationship;
        case 'm':
            return DiagramCategory::Matrix;
        default:
            return std::nullopt;
    }
}

DiagramHierBranch ParseDiagramHierBranch(std::string_view word) {
    switch (LetterAt(word, 0)) {
        case 'h':
            return DiagramHierBranch::Hang;
        case 'i':
            return DiagramHierBranch::Init;
        case 'l':
            return DiagramHierBranch::Left;
        case 'r':
            return DiagramHierBranch::Right;
        case 's':
            return DiagramHierBranch::Std;
        default:
            return DiagramHierBranch::None;
    }
}

DiagramAlgorithmType ParseDiagramAlgorithmType(std::string_view word) {
    return kAlgorithmTypes.lookup(word).value_or(DiagramAlgorithmType::None);
}

DiagramAxis ParseDiagramAxis(std::string_view word) {
    return kAxes.lookup(word).value_or(DiagramAxis::None);
}

DiagramFor ParseDiagramFor(std::string_view word) {
    switch (LetterAt(word, 0)) {
        case 'd':
            return DiagramFor::Descendant;
        case 's':
            return DiagramFor::Self;
        default:
            // Takes "ch" and also an empty or unknown word.
            return DiagramFor::Child;
    }
}

DiagramConstraintType ParseDiagramConstraintType(std::string_view word) {
    // "userC" gives 35 + 2 = 37, UserC. "userD" gives 38, a valid value although the enum names no
    // UserD. A lower-case last letter or an extra character fails the test and goes to the table,
    // which has no user types, so it ends as None.
    if (word.size() == 5 && word.substr(0, 4) == "user" && word[4] >= 'A' && word[4] <= 'Z')
        return static_cast<DiagramConstraintType>(static_cast<int>(DiagramConstraintType::UserA) +
                                                  (word[4] - 'A'));
    return kConstraintTypes.lookup(word).value_or(DiagramConstraintType::None);
}

DiagramOperator ParseDiagramConstraintOperator(std::string_view word) {
    // "gt" also becomes Gte here and "lt" becomes Lte, while "neq" falls to None.
    switch (LetterAt(word, 0)) {
        case 'g':
            return DiagramOperator::Gte;
        case 'l':
            return DiagramOperator::Lte;
        case 'e':
            return DiagramOperator::Equ;
        default:
            return DiagramOperator::None;
    }
}

DiagramOperator ParseDiagramConditionOperator(std::string_view word) {
    // An unknown operator compares for equality, so a condition never gets None.
    return kConditionOperators.lookup(word).value_or(DiagramOperator::Equ);
}

DiagramConditionArg ParseDiagramConditionArg(std::string_view word) {
    return kConditionArgs.lookup(word).value_or(DiagramConditionArg::None);
}

DiagramConditionFunc ParseDiagramConditionFunc(std::string_view word) {
    // The enum has no None, so an unknown function reads as Var, its zero value.
    return kConditionFuncs.lookup(word).value_or(DiagramConditionFunc::Var);
}

}  // namespace kx
