#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/FloatObjectIcon.h"
#include "game/TapSound.h"

using namespace Engine;

namespace {

// A button and a tray icon side by side: pressing the button taps, pressing the icon leaves the
// sound to the piece it lifts; once the tap sound is gone, presses are silent.
TEST(TapSoundTest, EveryButtonAnswersThePressButATrayIconLeavesItToThePiece) {
    auto* backend = new NullAudioBackend();
    AudioManager::Start(std::unique_ptr<AudioBackend>(backend));
    Screen::SetMetrics(1920, 1080, 96.0f, {});
    {
        Scene scene;
        GameObject* canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto control = [&](const char* name, float x) {
            GameObject* go = scene.CreateGameObject(name, canvas->transform());
            auto* r = go->AddComponent<RectTransform>();
            r->sizeDelta = {200, 200};
            r->anchoredPosition = {x, 0};
            go->AddComponent<Image>();
            go->AddComponent<Button>();
            return go;
        };
        control("Reset", -300);
        control("Icon", 300)->AddComponent<Ondrel::Game::FloatObjectIcon>();
        auto* tap = scene.CreateGameObject("Sounds")->AddComponent<Ondrel::Game::TapSound>();
        tap->clip = AudioClip::FromSamples("tap", 44100, 1, std::vector<int16_t>(441, 0));
        InputSystem& input = scene.System<InputSystem>();
        auto press = [&](glm::vec2 at) {
            input.PointerDown(0, at);
            scene.Tick(1.0f / 60.0f);
            input.PointerUp(0, at);
            scene.Tick(1.0f / 60.0f);
        };
        press({960 - 300, 540});
        EXPECT_EQ(backend->RequestsOf(AudioRequest::Kind::Play, "tap").size(), 1u);
        press({960 + 300, 540});
        EXPECT_EQ(backend->RequestsOf(AudioRequest::Kind::Play, "tap").size(), 1u) << "the icon is left alone";
        press({960, 900});
        EXPECT_EQ(backend->RequestsOf(AudioRequest::Kind::Play, "tap").size(), 1u) << "nothing under the finger";
        // The event system outlives the component: a listener left behind would call into freed memory.
        Object::Destroy(tap->gameObject());
        scene.Tick(1.0f / 60.0f);
        press({960 - 300, 540});
        EXPECT_EQ(backend->RequestsOf(AudioRequest::Kind::Play, "tap").size(), 1u) << "a destroyed tap sound is silent";
    }
}

}  // namespace
