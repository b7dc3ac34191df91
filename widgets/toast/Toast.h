#pragma once
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace Engine {
class TextLabel;
}

namespace Ondrel::Widgets::Toast {

// A short message that rises from below the middle of the screen, fades out and removes itself.
class Toast : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "Assets/Ondrel/Prefabs/Toast.prefab";

    // Total lifetime in seconds (at least 1): opaque for the first second, then fading.
    float duration = 2.0f;
    Engine::ObjectRef<Engine::TextLabel> messageText;

    // Loads the toast content and shows `message` on a new copy; returns at once.
    static void Show(std::string message);

    void Initialize(const std::string& message);
    void Start() override;

private:
    static Engine::Task<> ShowAsync(std::string message);
};

}  // namespace Ondrel::Widgets::Toast
