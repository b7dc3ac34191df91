/*
 * Checks that framing a level fits it into the part of the screen that the tray, controls and top
 * bar leave free, and that the start view can be brought back. The fixture builds those three UI
 * parts and a side-view camera; the test frames one level on several screen sizes and compares its
 * projected corners with the free area in pixels. Screen metrics are shared state, so each size is
 * set before Frame runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/CameraFraming.h"

using namespace Engine;
using Ondrel::Game::CameraFraming;
using Ondrel::Game::Rect;

namespace {

// A side-view camera and the play screen's parts it must keep clear of: a tray along the bottom,
// a control column down the right edge and a top bar.
class CameraFramingTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvasObject = scene.CreateGameObject("UI");
        canvasObject->AddComponent<RectTransform>();
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->fitInside = true;
        tray = Part("Tray", canvas, {0.5f, 0.0f}, {1200, 190});
        controls = Part("Controls", canvas, {1.0f, 0.5f}, {240, 600});
        topBar = Part("TopBar", canvas, {0.5f, 1.0f}, {800, 120});
        GameObject* cameraObject = scene.CreateGameObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        // This position and the size below are the start view the end of the test expects back;
        // they are set before CameraFraming is added.
        cameraObject->transform()->SetPosition({0.0f, 1.5f, -20.0f});
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5.6f;
        framing = cameraObject->AddComponent<CameraFraming>();
        framing->tray = tray;
        framing->controls = controls;
        framing->topBar = topBar;
    }

    RectTransform* Part(const char* name, Canvas* canvas, glm::vec2 anchor, glm::vec2 size) {
        auto* r = scene.CreateGameObject(name, canvas->transform())->AddComponent<RectTransform>();
        // One point serves as both anchors and pivot, so the part sits flush against its screen
        // edge: {0.5, 0} puts the tray's bottom on the screen's bottom.
        r->anchorMin = r->anchorMax = r->pivot = anchor;
        r->sizeDelta = size;
        return r;
    }

    Scene scene;
    RectTransform *tray = nullptr, *controls = nullptr, *topBar = nullptr;
    Camera* camera = nullptr;
    CameraFraming* framing = nullptr;
};

TEST_F(CameraFramingTest, TheLevelFillsTheFreeSpaceOnEveryShapeOfScreenAndTheStartViewComesBack) {
    // Given as x, y, width and height: it spans -9 to 3 across and -0.6 to 2 up.
    const Rect level{-9.0f, -0.6f, 12.0f, 2.6f};
    const glm::ivec2 screens[] = {{1280, 720}, {2048, 1536}, {2400, 1080}, {2778, 1284}, {3440, 1440}};
    for (glm::ivec2 size : screens) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Screen::SetMetrics(size.x, size.y, 96.0f, {});
        framing->Frame(level);
        const glm::vec4 free = framing->VisibleArea();
        // The free area holds edges (left, bottom, right, top), while screenRect holds a corner
        // and a size, so the tray's top is y + w.
        EXPECT_NEAR(free.y, tray->screenRect().y + tray->screenRect().w, 0.5f) << "above the tray";
        EXPECT_NEAR(free.z, controls->screenRect().x, 0.5f) << "left of the controls";
        EXPECT_NEAR(free.w, topBar->screenRect().y, 0.5f) << "under the top bar";
        const glm::vec3 lo = camera->WorldToScreenPoint({level.x - framing->margin, level.y - framing->margin, 0});
        const glm::vec3 hi = camera->WorldToScreenPoint(
            {level.x + level.width + framing->margin, level.y + level.height + framing->margin, 0});
        EXPECT_GE(lo.x, free.x - 0.5f);
        EXPECT_GE(lo.y, free.y - 0.5f);
        EXPECT_LE(hi.x, free.z + 0.5f);
        EXPECT_LE(hi.y, free.w + 0.5f);
        // As large as it goes: one side of the frame meets the free space's edges.
        const bool fillsWidth = std::abs((hi.x - lo.x) - (free.z - free.x)) < 1.0f;
        const bool fillsHeight = std::abs((hi.y - lo.y) - (free.w - free.y)) < 1.0f;
        // One direction is enough: the view scales evenly, so the other may have room to spare.
        EXPECT_TRUE(fillsWidth || fillsHeight);
    }
    // Puts the camera in a quite different view, so that mode and position, as well as the size
    // Frame worked with, have to be restored.
    camera->orthographic = false;
    camera->transform()->SetPosition({-13.5f, 3.2f, -6.5f});
    framing->RestoreStartView();
    EXPECT_FALSE(framing->frame().has_value());
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.6f);
    EXPECT_EQ(camera->transform()->position(), glm::vec3(0.0f, 1.5f, -20.0f));
}

}  // namespace
