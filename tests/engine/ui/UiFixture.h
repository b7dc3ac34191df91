#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

// A scene with one canvas at the reference resolution and helpers to hang rectangles under it.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Engine::Screen::SetSize(1920, 1080);
        canvas = Canvas("Canvas");
    }

    Engine::Canvas* Canvas(const std::string& name, int sortOrder = 0) {
        Engine::GameObject* go = scene.CreateGameObject(name);
        go->AddComponent<Engine::RectTransform>();
        auto* c = go->AddComponent<Engine::Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }

    // A rectangle of the given size centred at `pos` from its parent's centre.
    Engine::RectTransform* Rect(const std::string& name, Engine::Component* parent, glm::vec2 size,
                                glm::vec2 pos = glm::vec2(0.0f)) {
        Engine::GameObject* go = scene.CreateGameObject(name, parent->transform());
        auto* r = go->AddComponent<Engine::RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        return r;
    }

    Engine::InputSystem& Input() { return scene.System<Engine::InputSystem>(); }
    void Frame() { scene.Tick(1.0f / 60.0f); }
    // A scripted finger: down at `from`, moved to `to`, up there, one frame each.
    void Swipe(glm::vec2 from, glm::vec2 to, int finger = 0) {
        Input().PointerDown(finger, from);
        Frame();
        Input().PointerMove(finger, to);
        Frame();
        Input().PointerUp(finger, to);
        Frame();
    }
    void Tap(glm::vec2 at, int finger = 0) { Swipe(at, at, finger); }

    Engine::UiDrawList Draw() {
        Engine::UiDrawList list;
        Engine::BuildUiDrawList(scene, list);
        return list;
    }

    Engine::Scene scene;
    Engine::Canvas* canvas = nullptr;
};
