/*
 * Picks the fingers of an input system that pass the filter's settings. The count check comes
 * last, on whatever the other rules let through.
 */
#include "engine/input/FingerFilter.h"

#include <algorithm>

#include "engine/input/InputSystem.h"

namespace Engine {

// Keeps the serial, not the pointer or index, so a later press that reuses the index does not
// count as added.
void FingerFilter::AddFinger(Finger* finger) {
    if (finger && std::find(_manual.begin(), _manual.end(), finger->serial) == _manual.end())
        _manual.push_back(finger->serial);
}

void FingerFilter::RemoveFinger(Finger* finger) {
    if (finger) std::erase(_manual, finger->serial);
}

std::vector<Finger*> FingerFilter::GetFingers(bool leaveOutUp) {
    InputSystem* input = InputSystem::Current();
    return input ? GetFingers(*input, leaveOutUp) : std::vector<Finger*>{};
}

std::vector<Finger*> FingerFilter::GetFingers(const InputSystem& input, bool leaveOutUp) {
    std::vector<Finger*> out;
    if (mode == Mode::ManuallyAddedFingers)
        std::erase_if(_manual, [&](uint64_t serial) {
            for (Finger* f : input.fingers())
                if (f->serial == serial) return false;
            return true;
        });
    for (Finger* f : input.fingers()) {
        if (mode == Mode::ManuallyAddedFingers && std::find(_manual.begin(), _manual.end(), f->serial) == _manual.end())
            continue;
        if (ignoreStartedOverGui && f->startedOverGui) continue;
        if ((ignoreUpFingers || leaveOutUp) && f->up) continue;
        // With 3 required, holding only 1 fails. A finger that went up this frame passes whatever
        // it holds.
        if (requiredButtons && (f->buttons & requiredButtons) != requiredButtons && !f->up) continue;
        out.push_back(f);
    }
    // All or nothing: with 2 required and 3 left, the result is empty.
    if (requiredFingerCount > 0 && static_cast<int>(out.size()) != requiredFingerCount) out.clear();
    return out;
}

}  // namespace Engine
