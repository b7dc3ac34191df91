#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/Finger.h"

namespace Engine {

class InputSystem;

// Picks the fingers a control listens to. By default every finger passes, those over the UI
// included, with no required count or buttons.
class FingerFilter {
public:
    enum class Mode {
        AllFingers,
        // Only fingers handed to AddFinger (until they go up or are removed).
        ManuallyAddedFingers,
    };

    Mode mode = Mode::AllFingers;
    // Leave out fingers that went down over a UI element.
    bool ignoreStartedOverGui = false;
    // Leave out fingers that went up this frame.
    bool ignoreUpFingers = false;
    // > 0: nothing passes unless exactly this many fingers would.
    int requiredFingerCount = 0;
    // Mouse-button bits every passing finger must hold (0: none required).
    int requiredButtons = 0;

    void AddFinger(Finger* finger);
    void RemoveFinger(Finger* finger);
    void RemoveAllFingers() { _manual.clear(); }

    // The passing fingers by index; leaveOutUp also leaves out fingers that went up this frame.
    std::vector<Finger*> GetFingers(const InputSystem& input, bool leaveOutUp = false);
    // The same for the active scene's fingers.
    std::vector<Finger*> GetFingers(bool leaveOutUp = false);

private:
    std::vector<uint64_t> _manual;  // finger serials
};

}  // namespace Engine
