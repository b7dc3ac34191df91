#pragma once
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/Finger.h"

namespace Engine {

class RectTransform;

// A window onto a taller column of content that a finger drags up and down. The content is a
// child rectangle anchored to the window's top edge; the scroll is how far it is moved up, in the
// window's units, from 0 (its top showing) to its height less the window's (its bottom showing),
// and a drag stops at either end. A finger that went down on the window, or on a control in it,
// becomes a drag once it has moved `dragThresholdMm` across the screen: from then on it scrolls,
// and the control it went down on lets go of it without a click (the event system hands it over).
// Put a RectMask on the same object so that the content shows only inside the window.
class ScrollRect final : public Component {
public:
    ObjectRef<RectTransform> content;
    // How far a finger moves before a press becomes a drag, in millimetres of the screen.
    float dragThresholdMm = 2.5f;

    float scroll() const { return _scroll; }
    // The largest scroll: how much of the content does not fit the window (0 when it all does).
    float maxScroll() const;
    // Clamped to 0 - maxScroll().
    void SetScroll(float units);
    // The scroll that brings a rectangle inside the content (one of its descendants) wholly into
    // the window, moving as little as it can.
    void ScrollIntoView(const RectTransform& inside);
    bool dragging() const { return _dragging; }

    // Called by the event system for the finger it handed over.
    void BeginDrag(const Finger& f);
    void Drag(const Finger& f);
    void EndDrag(const Finger& f);

    void LateUpdate() override;

private:
    void Apply();
    float _scroll = 0.0f;
    float _lastY = 0.0f;  // screen height of the dragging finger when last seen
    bool _dragging = false;
};

}  // namespace Engine
