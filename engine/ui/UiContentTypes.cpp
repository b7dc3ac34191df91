/*
 * Tells the type registry which UI types content may name and which of their fields it may set.
 * One guarded function does it in a single run: first the enum and record kinds, then the
 * components, with a shared base registered ahead of the types that name it in Base. Fields are
 * bound by member pointer, so the string is the name in content and the pointer is where the value
 * lives. A new UI component or field needs an entry here before content can use it by name.
 */
#include "engine/ui/UiContentTypes.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"

namespace Engine {

void UiContentTypes::Register() {
    // The flag is set before the work starts, so a second call, even one made while the first is
    // still registering, returns at once and no type is registered twice.
    static bool done = false;
    if (done) return;
    done = true;

    // The strings are what content spells and the enumerators are what code sees. Renaming an
    // enumerator leaves content alone, while changing a string breaks content that uses it.
    EnumType<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                        {"UpperCenter", TextAnchor::UpperCenter},
                                        {"UpperRight", TextAnchor::UpperRight},
                                        {"MiddleLeft", TextAnchor::MiddleLeft},
                                        {"MiddleCenter", TextAnchor::MiddleCenter},
                                        {"MiddleRight", TextAnchor::MiddleRight},
                                        {"LowerLeft", TextAnchor::LowerLeft},
                                        {"LowerCenter", TextAnchor::LowerCenter},
                                        {"LowerRight", TextAnchor::LowerRight}});
    // The registered name is GridConstraint, not the C++ name Constraint, which is nested in
    // GridLayoutGroup and says little by itself.
    EnumType<GridLayoutGroup::Constraint>("GridConstraint",
                                          {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                           {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                           {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
    // A record is a plain group of values held inside a component's field; it is not a component
    // and cannot be put on an object by itself.
    RecordType<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);

    // Besides the placement values, coverScreen is read by UiLayoutAudit, which treats an element
    // that has it set as a backdrop and leaves it out of the safe area and overlap checks.
    ComponentType<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("coverScreen", &RectTransform::coverScreen);
    // UiTreeWalker sorts the root canvases by sortOrder, lowest first, so a canvas with 10 is
    // drawn after, and so over, one with 5.
    ComponentType<Canvas>("Canvas")
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("fitInside", &Canvas::fitInside)
        .Field("inSafeArea", &Canvas::inSafeArea)
        .Field("minMillimetresPerUnit", &Canvas::minMillimetresPerUnit);
    // These four values are what UiTreeWalker combines on its way down the tree;
    // ignoreParentGroups makes a group start afresh instead of multiplying with the groups above
    // it.
    ComponentType<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    // Graphic holds what drawn elements share. Image, Text and MaskHollow name it as their base,
    // so color and raycastTarget are listed once, here.
    ComponentType<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    ComponentType<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("uv", &Image::uv)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("preserveAspect", &Image::preserveAspect);
    // The content name "text" is bound straight to the member _text, so a loaded value does not
    // pass through a setter.
    ComponentType<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::_text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("wordWrap", &Text::wordWrap);
    // TextLabel adds no fields of its own. It still needs an entry, because content names the type
    // as a string and has to find this one as well as Text.
    ComponentType<TextLabel>("TextLabel").Base<Text>();
    ComponentType<MaskHollow>("MaskHollow")
        .Base<Graphic>()
        .Field("target", &MaskHollow::target)
        .Field("padding", &MaskHollow::padding);

    // The shared part of Button, Toggle and Slider: the interactable switch, the graphic to tint
    // and its colours.
    ComponentType<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
    // Click is registered as a method as well as the fields, so it can be found by name; it is the
    // one method in this function.
    ComponentType<Button>("Button")
        .Base<Selectable>()
        .Field("onClickCalls", &Button::onClickCalls)
        .Field("onPressCalls", &Button::onPressCalls)
        .Method("Click", &Button::Click);
    // isOn is bound to the private _isOn, which the friend declaration in Toggle allows. A value
    // from content therefore skips SetIsOn and raises no event; Toggle::Awake sets the checkmark
    // from the state it finds.
    ComponentType<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::_isOn)
        .Field("checkmark", &Toggle::checkmark)
        .Field("onValueChangedCalls", &Toggle::onValueChangedCalls);
    // As with Toggle, "value" is bound to the underlying member _value, so loading it is a plain
    // write and not a change made by the player.
    ComponentType<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::_value)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChangedCalls", &Slider::onValueChangedCalls);

    // There is nothing to set: the walker takes the clip from the object's own rectangle and asks
    // the component only whether it is enabled.
    ComponentType<RectMask>("RectMask");
    ComponentType<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("dragThresholdMm", &ScrollRect::dragThresholdMm);

    // Padding and child alignment are common to the layouts below, which name this type as their
    // base and add their own spacing and sizing.
    ComponentType<LayoutGroup>("LayoutGroup")
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
    ComponentType<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &HorizontalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
    ComponentType<GridLayoutGroup>("GridLayoutGroup")
        .Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace Engine
