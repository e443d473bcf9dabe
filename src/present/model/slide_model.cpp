/*
 * Builds and clears a slide's shape list and gives shapes their text. AddShape and AddGroup both
 * go through Append, which hands ownership to the list and leaves `current` borrowing the newest
 * entry.
 */
#include "present/model/slide_model.h"

namespace kx {

SlideShape::~SlideShape() = default;

bool SlideShape::IsKindOf(std::string_view name) const {
    return AsGroup() && name == "QbGroup";
}

SlideTextFrame* SlideShape::CreateTextFrame(bool wanted) {
    text = wanted ? std::make_unique<SlideTextFrame>() : nullptr;
    return text.get();
}

void SlideShape::AddParagraph(std::unique_ptr<SlideParagraph> paragraph) {
    // Without a text frame the paragraph is dropped and freed, so CreateTextFrame(true) has to
    // come first.
    if (!text || !paragraph) return;
    text->paragraphs.push_back(std::move(paragraph));
    text->paragraphsMissing = 0;
}

QbGroup::~QbGroup() = default;

SlideModel::~SlideModel() = default;

std::unique_ptr<SlideShape> SlideModel::MakeShape() {
    return std::make_unique<SlideShape>();
}

SlideShape* SlideModel::Append(std::unique_ptr<SlideShape> shape, int32_t shapeType) {
    shape->shapeType = shapeType;
    shapes.push_back(std::move(shape));
    // Read back from the list, because `shape` is null after the move.
    current = shapes.back().get();
    return current;
}

SlideShape* SlideModel::AddShape(int32_t shapeType) {
    return Append(MakeShape(), shapeType);
}

QbGroup* SlideModel::AddGroup(bool plainContainer) {
    auto group = std::make_unique<QbGroup>(plainContainer);
    QbGroup* made = group.get();
    Append(std::move(group), 0);
    // The constructor leaves this bit clear, and IsGroupShape tests nothing else.
    made->flags |= kShapeFlagGroup;
    return made;
}

void SlideModel::Reset() {
    shapes.clear();
    background.reset();
    current = nullptr;
}

}  // namespace kx
