// The coded values of the four diagram parts: point, connection and algorithm types, axes,
// constraint types, condition arguments and the layout categories.
//
// The parts spell their enumerations out as words; the engine decides most of them by one or two
// letters, as the authoring application does, so that a misspelt value still lands where it did.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

enum class DiagramPointType : uint8_t {
    Node = 0,
    All = 1,
    Asst = 2,
    Doc = 3,
    NonAsst = 4,
    NonNorm = 5,
    Norm = 6,
    ParTrans = 7,
    Pres = 8,
    SibTrans = 9,
    None = 0xFF,  // no filter given; also the type of a group without an associated data point
};

enum class DiagramConnectionType : uint8_t { None = 0, ParOf = 1, PresOf = 2, PresParOf = 3, Unknown = 4 };

enum class DiagramHierBranch : uint8_t { None = 0, Hang = 1, Init = 2, Left = 3, Right = 4, Std = 5 };

// Layout categories, the hundreds of a layout code.
namespace DiagramCategory {
inline constexpr uint16_t List = 100, Process = 200, Cycle = 300, Hierarchy = 400, Relationship = 500,
                          OtherP = 600, Matrix = 700, OtherC = 800;
}

enum class DiagramAlgorithmType : uint8_t {
    None = 0,
    Composite = 1,
    Connector = 2,
    Cycle = 3,
    HierChild = 4,
    HierRoot = 5,
    Linear = 6,
    Pyramid = 7,
    Snake = 8,
    Space = 9,
    Text = 10,
};

enum class DiagramAxis : uint8_t {
    None = 0,
    Ancestor = 1,
    AncestorOrSelf = 2,
    Child = 3,
    Descendant = 4,
    DescendantOrSelf = 5,
    Follow = 6,
    FollowSibling = 7,
    Parent = 8,
    PrecedingSibling = 10,
    Root = 11,
    Self = 12,
    Preceding = 13,
};

// The "for" and "refFor" of constraints and rules.
enum class DiagramFor : uint8_t { Child = 0, Descendant = 1, Self = 2 };

// Constraint and rule types, in the format's alphabetical order.
enum class DiagramConstraintType : uint8_t {
    None = 0,
    AlignOff,
    B,
    BegMarg,
    BegPad,
    BendDist,
    BMarg,
    BOff,
    ConnDist,
    CtrX,
    CtrXOff,
    CtrY,
    CtrYOff,
    Diam,
    EndMarg,
    EndPad,
    H,
    HArH,
    HOff,
    L,
    LMarg,
    LOff,
    PrimFontSz,
    PyraAcctRatio,
    R,
    RMarg,
    ROff,
    SecFontSz,
    SecSibSp,
    SibSp,
    Sp,
    StemThick,
    T,
    TMarg,
    TOff,
    UserA,
    UserB,
    UserC,
    UserZ = UserA + 25,
    W,
    WArH,
    WOff,
};

// The operator of a constraint, and the comparison of a condition (which also uses gt, lt, neq).
enum class DiagramOperator : uint8_t { Equ = 0, Gt = 1, Gte = 2, Lt = 3, Lte = 4, Neq = 5, None = 0xFF };

enum class DiagramConditionArg : uint8_t {
    None = 0,
    AnimLvl = 1,
    AnimOne = 2,
    BulletEnabled = 3,
    ChMax = 4,
    ChPref = 5,
    Dir = 6,
    HierBranch = 7,
    OrgChart = 8,
    ResizeHandles = 9,
};

enum class DiagramConditionFunc : uint8_t {
    Var = 0,
    Count = 1,
    Depth = 2,
    MaxDepth = 3,
    Position = 4,
    PositionEven = 5,
    PositionOdd = 6,
    ReversePosition = 7,
};

// "ptType" and "refPtType": unchanged when the word is not one of the format's.
std::optional<DiagramPointType> ParseDiagramPointType(std::string_view word);
// The "type" of a "pt", which knows fewer types; anything else is a node.
DiagramPointType ParseDiagramPointKind(std::string_view word);
DiagramConnectionType ParseDiagramConnectionType(std::string_view word);
// The category code of a "loCatId" or "cat" type; nothing for a word the engine does not group.
std::optional<uint16_t> ParseDiagramCategory(std::string_view word);
DiagramHierBranch ParseDiagramHierBranch(std::string_view word);
DiagramAlgorithmType ParseDiagramAlgorithmType(std::string_view word);
DiagramAxis ParseDiagramAxis(std::string_view word);
DiagramFor ParseDiagramFor(std::string_view word);
DiagramConstraintType ParseDiagramConstraintType(std::string_view word);
// A constraint's "op", by its first letter.
DiagramOperator ParseDiagramConstraintOperator(std::string_view word);
// A condition's "op", by its name.
DiagramOperator ParseDiagramConditionOperator(std::string_view word);
DiagramConditionArg ParseDiagramConditionArg(std::string_view word);
DiagramConditionFunc ParseDiagramConditionFunc(std::string_view word);

// "dir" and "resizeHandles" are 1 for a value beginning with "r" ("rev", "rel").
inline uint8_t ParseDiagramReversed(std::string_view word) {
    return !word.empty() && word[0] == 'r';
}

}  // namespace kx
