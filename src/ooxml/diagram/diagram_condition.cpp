// Deciding the "if" of a layout definition's "choose" while the definition is read.
#include <algorithm>

#include "base/chars.h"
#include "base/checked.h"
#include "ooxml/diagram/diagram_support.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {

namespace {

using Func = DiagramConditionFunc;

int32_t VariableValue(const DiagramVarList& variables, DiagramConditionArg arg) {
    switch (arg) {
        case DiagramConditionArg::BulletEnabled:
            return variables.bulletEnabled;
        case DiagramConditionArg::ChMax:
            return variables.chMax;
        case DiagramConditionArg::ChPref:
            return variables.chPref;
        case DiagramConditionArg::Dir:
            return variables.dir;
        case DiagramConditionArg::HierBranch:
            return static_cast<int32_t>(variables.hierBranch);
        case DiagramConditionArg::ResizeHandles:
            return variables.resizeHandles;
        default:
            return 0;
    }
}

bool HasDigit(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A group's count, where a count of 0 stands for its number of points.
int32_t CountOrPoints(const DiagramPresGroup& group) {
    const int32_t count = group.count();
    return count == 0 ? group.pointCount() : count;
}

// The point a branch is routed to. Values from the file may lie far outside any group: they stay
// outside it rather than wrapping onto one of its points.
int16_t RoutedPoint(int64_t index) {
    return static_cast<int16_t>(std::clamp<int64_t>(index, INT16_MIN, INT16_MAX));
}

}  // namespace

int32_t ReadConditionValue(DiagramConditionArg arg, const char* value) {
    const std::string_view text = value;
    switch (arg) {
        case DiagramConditionArg::AnimLvl:
            return text == "ctr" ? 1 : text == "lvl" ? 2 : 0;
        case DiagramConditionArg::AnimOne:
            return text == "branch" ? 1 : text == "one" ? 2 : 0;
        case DiagramConditionArg::BulletEnabled:
            return ParseXsdBoolean(text);
        case DiagramConditionArg::Dir:
        case DiagramConditionArg::ResizeHandles:
            return ParseDiagramReversed(text);
        case DiagramConditionArg::HierBranch:
            return static_cast<int32_t>(ParseDiagramHierBranch(text));
        default:
            return StrToInt(value);
    }
}

int32_t DiagramCondition::positionValue(int32_t count, uint8_t& exact) const {
    switch (func) {
        case Func::Count:
            return count;
        case Func::Position:
            if (count <= val) return count;
            exact = 0;
            return val;
        case Func::ReversePosition:
            if (count < val) return count;
            exact = 0;
            return val;
        default:
            return 0;
    }
}

bool DiagramCondition::evalOnNode(const DiagramLayoutNode& on, uint8_t& exact) const {
    const int32_t value = func == Func::Var ? VariableValue(on.variables, arg)
                                            : positionValue(on.group ? on.group->count() : 0, exact);
    return DiagramCompare(value, val, op);
}

bool DiagramCondition::evalOnGroup(const DiagramPresGroup& on, uint8_t& exact) const {
    return DiagramCompare(positionValue(on.count(), exact), val, op);
}

bool DiagramCondition::evaluate(uint8_t& taken) {
    switch (axis.axis) {
        case DiagramAxis::None:
        case DiagramAxis::Self: {
            const DiagramForEachReader* forEach = node.content->forEach.get();
            if (forEach && forEach->axis.axis == DiagramAxis::Child) return evalOnChildren(taken);
            uint8_t exact = 1;
            const bool result = evalOnNode(node, exact);
            if (exact) taken = result;
            if (result && func == Func::Position) node.currentPoint = RoutedPoint(int64_t{val} - 1);
            return result;
        }
        case DiagramAxis::Child:
        case DiagramAxis::Preceding:
            return evalOnChildren(taken);
        case DiagramAxis::FollowSibling: {
            uint8_t exact = 1;
            const int32_t count = node.group ? node.group->count() : 0;
            if (DiagramCompare(func == Func::Var ? 0 : positionValue(count, exact), val, op)) {
                taken = 1;
                return true;
            }
            if (func != Func::Count) return false;
            node.currentPoint = RoutedPoint(int64_t{count} - val - 1);
            return true;
        }
        case DiagramAxis::Root: {
            if (func != Func::MaxDepth) return false;
            const bool result = DiagramCompare(node.variables.chMax, val, op);
            taken = result;
            return result;
        }
        default:
            return false;
    }
}

DiagramPointType DiagramCondition::childFilter() const {
    const DiagramForEachReader* forEach = node.content->forEach.get();
    return forEach ? forEach->axis.ptType : axis.ptType;
}

int32_t DiagramCondition::collectChildGroups(Vector<int16_t>& ids, DiagramPointType filter) const {
    const DiagramDataModel& model = node.model;
    int32_t largest = 0;
    const auto contains = [&](int16_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (!node.constraintLists.empty()) {
        for (const DiagramConstraint& c : node.constraintLists[0]) {
            if (c.forWhom != DiagramFor::Child || c.forName < 0) continue;
            const DiagramPresGroup* group = model.group(c.forName);
            if (!group) continue;
            const DiagramPointType type = group->assocPointType();
            if (type != filter && filter != DiagramPointType::None && type != DiagramPointType::Doc) continue;
            if (contains(c.forName)) continue;
            ids.push_back(c.forName);
            int32_t count = group->count();
            if (count == 0 && HasDigit(model.presNames[c.forName]))
                if (const DiagramPresGroup* next = model.group(c.forName + 1)) count = next->count();
            largest = std::max(largest, count);
        }
    }
    if (!ids.empty())
        for (const std::unique_ptr<DiagramLayoutNode>& child : node.children)
            if (child->nameId >= 0 && !contains(child->nameId)) ids.push_back(child->nameId);
    return largest;
}

bool DiagramCondition::countInGroups(int32_t firstGroup, DiagramPointType filter) const {
    const DiagramDataModel& model = node.model;
    const int64_t end =
        std::min<int64_t>(model.groupCount(), static_cast<int64_t>(firstGroup) + axis.cnt + 1);
    for (int64_t i = std::max(firstGroup, 0); i < end; ++i) {
        const DiagramPresGroup& group = *model.groups[i];
        if (group.assocPointType() != filter) continue;
        const int32_t count = CountOrPoints(group);
        if (count == -1) continue;
        if (DiagramCompare(count, val, op)) return true;
    }
    return false;
}

bool DiagramCondition::evalOnChildren(uint8_t& taken) {
    const DiagramDataModel& model = node.model;
    const DiagramPointType filter = childFilter();
    Vector<int16_t> ids;
    const int32_t largest = collectChildGroups(ids, filter);
    if (!ids.empty()) {
        const auto n = static_cast<int32_t>(ids.size());
        switch (func) {
            case Func::MaxDepth: {
                const bool result = DiagramCompare(node.variables.chMax, val, op);
                taken = result;
                return result;
            }
            case Func::Count: {
                if (axis.st != 0 && axis.st < n) {
                    bool answer = false;
                    // A start or length from the file may reach before the first name: only the
                    // names collected are walked.
                    const int64_t start = std::max<int64_t>(int64_t{axis.st} - 1, 0);
                    const int64_t end = std::min<int64_t>(n, int64_t{axis.st} - 1 + axis.cnt);
                    for (int64_t position = start; position < end && !taken; ++position) {
                        const DiagramPresGroup* group = model.group(ids[position]);
                        const DiagramPresPoint* first = group ? group->point(0) : nullptr;
                        int32_t index = first && first->set() ? first->set()->presStyleIdx : 0;
                        if ((index & 0xFFFF) == 0) index = largest;
                        answer = DiagramCompare(index, val, op);
                        taken = answer;
                    }
                    return answer;
                }
                const bool result = DiagramCompare(largest == 0 ? n : largest, val, op);
                taken = result;
                return result;
            }
            case Func::PositionOdd:
                if (n == 1) taken = 1;
                return true;
            case Func::ReversePosition: {
                int32_t points = 0;
                for (const int16_t id : ids)
                    if (const DiagramPresGroup* group = model.group(id)) points += group->pointCount();
                return DiagramCompareTracked(points, val, op, taken);
            }
            default:
                return false;
        }
    }
    const int32_t index = model.groupIndex(node.group);
    if (index < 0) return false;
    if (func == Func::ReversePosition)
        return DiagramCompareTracked(model.groupCount() - index, val, op, taken);
    if (func == Func::Count && axis.st != 0) {
        const bool answer = countInGroups(ClampToInt32(int64_t{index} + 1 + axis.st), filter);
        taken = answer;
        return answer;
    }
    if (func == Func::Count) {
        if (const int16_t series = CountNameSeries(model, index + 1, filter)) {
            const bool result = DiagramCompare(series, val, op);
            taken = result;
            return result;
        }
    }
    bool any = false, all = true;
    uint8_t exact = 1;
    int32_t decided = 0;
    for (int32_t i = index + 1; i < model.groupCount(); ++i, ++decided) {
        exact = 1;
        const bool result = evalOnGroup(*model.groups[i], exact);
        any = any || result;
        all = all && result;
    }
    const bool uniform = decided > 0 && (any == all);
    if (uniform || exact) taken = any;
    return any;
}

int16_t SplitNameDigits(std::string_view name, int32_t& tail) {
    tail = 0;
    const size_t first = name.find_first_of("0123456789");
    if (first == std::string_view::npos) return -1;
    const size_t afterDigits = name.find_first_not_of("0123456789", first);
    if (afterDigits != std::string_view::npos) tail = static_cast<int32_t>(name.size() - afterDigits);
    return static_cast<int16_t>(std::min<size_t>(first, INT16_MAX));
}

int16_t CountNameSeries(const DiagramDataModel& model, int32_t nameId, DiagramPointType type) {
    if (nameId < 0 || nameId >= model.groupCount() || static_cast<size_t>(nameId) >= model.presNames.size())
        return 0;
    const std::string_view name = model.presNames[nameId];
    int32_t tail = 0;
    const int16_t digit = SplitNameDigits(name, tail);
    if (digit < 0) {
        for (int32_t i = nameId; i < model.groupCount(); ++i) {
            const DiagramPresGroup& group = *model.groups[i];
            if (group.assocPointType() == type) return static_cast<int16_t>(CountOrPoints(group));
        }
        return 0;
    }
    const std::string_view prefix = name.substr(0, digit);
    const std::string_view suffix = name.substr(name.size() - tail);
    int32_t others = 0;
    for (size_t i = 1; i < model.presNames.size(); ++i) {
        if (static_cast<int32_t>(i) == nameId) continue;
        const std::string_view other = model.presNames[i];
        if (other.size() <= prefix.size() || other.substr(0, prefix.size()) != prefix) continue;
        const bool sameEnd = tail ? other.size() >= suffix.size() + prefix.size() &&
                                        other.substr(other.size() - suffix.size()) == suffix
                                  : other.back() >= '0' && other.back() <= '9';
        if (sameEnd) ++others;
    }
    return others == 0 ? 0 : static_cast<int16_t>(std::min(others + 1, int32_t{INT16_MAX}));
}

}  // namespace kx
