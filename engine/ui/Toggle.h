#pragma once
#include <vector>

#include "engine/assets/PersistentCall.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class GameObject;

// An on/off switch: a click flips it. The checkmark object is shown while it is on.
class Toggle final : public Selectable {
public:
    ObjectRef<GameObject> checkmark;
    Event<bool> onValueChanged;
    // Calls set up in content, made after the listeners; a method that takes a bool gets the state.
    std::vector<PersistentCall> onValueChangedCalls;

    bool isOn() const { return _isOn; }
    // Raises onValueChanged when the value changes, unless notify is false.
    void SetIsOn(bool value, bool notify = true);

    void Awake() override;
    void OnPointerClick(Finger&) override;

private:
    friend struct UiContentTypes;
    void ShowCheckmark();
    bool _isOn = false;
};

}  // namespace Engine
