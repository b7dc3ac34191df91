#pragma once
#include <any>
#include <string>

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

    void Awake() override;
    void Start() override;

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
};

}  // namespace Ondrel::Widgets::Popup
