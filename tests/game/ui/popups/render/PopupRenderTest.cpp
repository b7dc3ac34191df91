#include <gtest/gtest.h>

#include <memory>

#include "../PopupFixture.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/UiDrawList.h"
#include "game/ui/popups/WinPopup.h"
#include "game/ui/popups/WinResult.h"

using namespace Engine;
using namespace Ondrel::Game::UI::Popups;

namespace {

// The popups drawn offscreen at 640x360, a third of the reference size.
class PopupRenderTest : public Testing::PopupFixture {
protected:
    void SetUp() override {
        WindowOptions o;
        o.offscreen = true;
        o.width = 640;
        o.height = 360;
        window = Window::Open(o);
        PopupFixture::SetUp();
        scene.System<RenderSystem>().SetUiSource(BuildUiDrawList);
        scene.CreateGameObject("Main Camera")->AddComponent<Camera>();
    }
    void TearDown() override {
        PopupFixture::TearDown();
        window.reset();
    }
    // The pixel at a point given in reference units from the screen centre.
    glm::ivec4 At(glm::vec2 reference) const {
        const glm::vec2 p = glm::vec2(320.0f, 180.0f) + reference / 3.0f;
        return glm::ivec4(window->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    }

    std::unique_ptr<Window> window;
};

}  // namespace

TEST_F(PopupRenderTest, WinPopupDrawsEarnedStarsGoldOverEmptySlotsOnItsPanel) {
    auto* p = Open<WinPopup>("WinPopup", WinResult::Make(8.5f, 2, 3));
    ASSERT_TRUE(p);
    Frames(4);  // faded in
    scene.System<RenderSystem>().Render();
    // Star slots sit 150 units above the panel centre: -235, 0 and +235 across.
    const glm::ivec4 first = At({-235, 130}), second = At({0, 160}), third = At({235, 130});
    for (const glm::ivec4& gold : {first, second}) {
        EXPECT_GT(gold.r, 220);
        EXPECT_LT(gold.b, 140);  // warm yellow
    }
    EXPECT_GT(third.b, 190);  // the empty slot's pale grey
    EXPECT_NEAR(third.r, third.b, 30);
    // The panel is white where nothing is drawn on it; the dimmed backdrop is dark outside it.
    const glm::ivec4 panel = At({-420, -330});
    EXPECT_GT(panel.r + panel.g + panel.b, 3 * 240);
    const glm::ivec4 outside = At({-800, 0});
    EXPECT_LT(outside.r + outside.g + outside.b, 3 * 110);
}
