#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/ui/UiDrawList.h"

union SDL_Event;

namespace Ondrel::Platform {
class LocalAdSdk;
class LocalStoreReview;
}  // namespace Ondrel::Platform

namespace Ondrel::App {

// What the local outside services put on screen over the game in a window: the banner strip,
// the full-screen advert with its countdown and close button, and the store-review dialog.
// While an advert or the dialog is up, it takes the pointer events so the game beneath gets none.
class ServiceOverlay {
public:
    ServiceOverlay(Platform::LocalAdSdk* ads, Platform::LocalStoreReview* review);
    ~ServiceOverlay();

    // Adds the overlay's quads on top of `list` for a screen of this size.
    void Append(Engine::UiDrawList& list, glm::vec2 screen);
    // True when the overlay took the event (the game must not see it).
    bool HandleEvent(const SDL_Event& event, glm::vec2 screen);

    bool reviewShown() const { return _reviewShown; }

private:
    struct Layout {
        glm::vec4 banner{0}, advertPanel{0}, advertClose{0}, reviewPanel{0}, reviewRate{0}, reviewLater{0};
    };
    Layout Place(glm::vec2 screen) const;
    bool Blocking() const;
    std::shared_ptr<const Engine::UiImage> Label(const std::string& text, int pixels);
    void AddLabel(Engine::UiDrawList& list, const std::string& text, int pixels, glm::vec4 box, glm::vec4 color);

    Platform::LocalAdSdk* _ads;
    Platform::LocalStoreReview* _review;
    bool _reviewShown = false;
    std::unordered_map<std::string, std::shared_ptr<const Engine::UiImage>> _labels;
};

}  // namespace Ondrel::App
