#pragma once
#include <vector>

#include "engine/assets/PersistentCall.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class RectTransform;

// A left-to-right value control: pressing or dragging sets the value from where the finger
// is across the slider's rectangle. The fill stretches from the left edge to the value and the
// handle sits at it (both by their anchors, inside their parents).
class Slider final : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    ObjectRef<RectTransform> fillRect;
    ObjectRef<RectTransform> handleRect;
    Event<float> onValueChanged;
    // Calls set up in content, made after the listeners; a method that takes a value gets it.
    std::vector<PersistentCall> onValueChangedCalls;

    float value() const { return _value; }
    // Clamped to the range (and rounded with wholeNumbers); raises onValueChanged when the
    // value changes, unless notify is false.
    void SetValue(float value, bool notify = true);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    void Awake() override;
    void OnPointerDown(Finger& f) override;
    void OnDrag(Finger& f) override;
    bool KeepsDrag() const override { return true; }

private:
    friend struct UiContentTypes;
    void SetFromScreen(glm::vec2 p);
    void UpdateVisuals();
    float _value = 0.0f;
};

}  // namespace Engine
