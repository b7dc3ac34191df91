#pragma once
#include <any>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/tween/Tween.h"

namespace Engine {
class RectTransform;
class Button;
class CanvasGroup;
}  // namespace Engine

namespace Ondrel::Widgets::Popup {

// Base of every popup window: fades its content in over a dimmed screen when shown, fades out
// and destroys itself when hidden. Opened and closed by name through PopupManager.
class Popup : public Engine::Component {
public:
    static constexpr float FadeSeconds = 0.3f;

    std::string popupName;
    // Full-screen dimming layer; its object carries an image.
    Engine::ObjectRef<Engine::RectTransform> mask;
    // Optional: a click closes the popup.
    Engine::ObjectRef<Engine::Button> closeButton;
    // The visible window; an opacity group on it drives the fades.
    Engine::ObjectRef<Engine::RectTransform> content;
    bool showMask = true;
    // On a canvas too short or narrow for the window and what stands on it (a ribbon, a close
    // button over its corner), the content shrinks to fit, but never so far that a control on it
    // gets under this many millimetres across.
    float minTouchMm = 9.0f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    // The scale the content is shown at on this canvas (1: as laid out).
    float fitScale() const { return _fitScale; }

    // Starts the fade-in and keeps `data` for OnStart. Ignored while a fade-in runs.
    virtual void Show(std::any data);
    // Starts the fade-out, after which the popup destroys itself. Ignored while it runs.
    virtual void Hide();
    // Asks the manager to close this popup by its name.
    void Close();
    void OnClickClose();

    const std::any& data() const { return _data; }
    const Engine::Tween& showTween() const { return _showTween; }
    const Engine::Tween& hideTween() const { return _hideTween; }

protected:
    // Once, when the popup first becomes active and its layout is set: fill the widgets here.
    virtual void OnStart() {}

    Engine::ObjectRef<Engine::RectTransform> _rectTransform;
    std::any _data;
    Engine::Tween _showTween;
    Engine::Tween _hideTween;

private:
    Engine::CanvasGroup* ContentGroup() const;
    void FitContent();
    glm::vec2 _fittedFor{-1.0f};
    float _fitScale = 1.0f;
};

}  // namespace Ondrel::Widgets::Popup
