/*
 * Keeps a value within its range and mirrors it in the anchors of the fill and handle. Pointer
 * positions become a fraction of the width, then a value, and all of them pass through SetValue,
 * which updates the visuals before telling listeners.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {

void Slider::Awake() {
    Selectable::Awake();
    _value = std::clamp(_value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    UpdateVisuals();
}

void Slider::SetValue(float v, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp and compare unequal to every value, so it becomes the low
    // end.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != _value;
    _value = v;
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke(_value);
        InvokeAll(onValueChangedCalls, _value);
    }
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t, bool notify) {
    // With a range of 10 to 20, t = 0.25 gives 12.5.
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f), notify);
}

void Slider::OnPointerDown(Finger& f) { SetFromScreen(f.screenPosition); }
void Slider::OnDrag(Finger& f) { SetFromScreen(f.screenPosition); }

void Slider::SetFromScreen(glm::vec2 p) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    glm::vec4 r = rt->screenRect();
    if (r.z == 0.0f) return;
    // A finger at x 150 on a slider starting at 100 and 200 wide gives 0.25.
    SetNormalizedValue((p.x - r.x) / r.z);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = glm::vec2(0.0f, fill->anchorMin.y);
        fill->anchorMax = glm::vec2(t, fill->anchorMax.y);
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = glm::vec2(t, handle->anchorMin.y);
        handle->anchorMax = glm::vec2(t, handle->anchorMax.y);
    }
}

}  // namespace Engine
