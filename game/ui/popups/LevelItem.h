#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace Engine {
class AudioClip;
class Button;
class Image;
class TextLabel;
}  // namespace Engine

namespace Ondrel::Game::UI::Popups {

// One level's button in the level selection: passed levels show their number and saved stars,
// the next level to play is highlighted, later levels are locked.
class LevelItem : public Engine::Component {
public:
    Engine::ObjectRef<Engine::TextLabel> levelName;
    // Star images in order.
    std::vector<Engine::ObjectRef<Engine::GameObject>> stars;
    // Shown on locked levels.
    Engine::ObjectRef<Engine::GameObject> lockIcon;
    // Background of the next level to play.
    glm::u8vec4 current{255, 255, 255, 255};
    std::shared_ptr<Engine::AudioClip> clickSound;

    // The level index this item stands for.
    int32_t Level() const { return _level; }

    // Binds the item to a level index and sets its look from the player record.
    void SetLevelName(int32_t level);
    // The button's handler, bound in the item's content: a locked level does nothing; an open
    // one sends "SelectLevel" with this object, closes the level selection and clicks.
    void OnClick();

    void Awake() override;

private:
    Engine::ObjectRef<Engine::Image> _background;
    Engine::ObjectRef<Engine::Button> _button;
    int32_t _level = 0;
};

}  // namespace Ondrel::Game::UI::Popups
