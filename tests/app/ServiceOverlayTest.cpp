/*
 * Checks the layer drawn over the game for adverts and the review dialog: what it adds to the draw
 * list and which clicks it keeps from the game. The fixture starts a local ad SDK with short fixed
 * delays, and the tests move the scene's time to get past them. The overlay borrows the SDK and
 * the review service, so both have to outlive it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/ServiceOverlay.h"
#include "engine/core/Scene.h"
#include "platform/LocalAdSdk.h"
#include "platform/LocalStoreReview.h"

using namespace Ondrel;
using Engine::UiDrawList;

namespace {

const glm::vec2 kScreen{1280, 720};

SDL_Event MouseDown(glm::vec2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(p.x);
    e.button.y = static_cast<int>(kScreen.y - p.y);  // SDL counts from the top
    return e;
}

// The centre of the close button: top right of the advert panel.
glm::vec2 ClosePoint() {
    // For the 1280x720 screen, unit is 2/3, so the panel is 800x480 and the button 64 wide. Its
    // corner lands near (960, 520) and its centre near (992, 552). These sizes must match the
    // overlay's own layout.
    const float unit = kScreen.y / 1080.0f;
    const float pw = std::min(kScreen.x * 0.8f, 1200.0f * unit), ph = 720.0f * unit, c = 96.0f * unit;
    const float x = (kScreen.x - pw) * 0.5f + pw - c - 24.0f * unit,
                y = (kScreen.y - ph) * 0.5f + ph - c - 24.0f * unit;
    return {x + c / 2, y + c / 2};
}

class ServiceOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::AdNetworkSettings s;
        s.fillRate = 1.0;
        s.loadLatencySeconds = 0.1;
        s.initLatencySeconds = 0.1;
        s.interstitialCloseSeconds = 2.0;
        s.autoClose = false;
        s.seed = 1;
        ads = std::make_unique<Platform::LocalAdSdk>(s);
        ads->SetSdkKey("key");
        ads->InitializeSdk();
        // The SDK takes 0.1 s to initialise, so 0.2 s leaves it ready before a test loads an
        // advert.
        scene.Advance(0.2f);
    }
    Engine::Scene scene;
    std::unique_ptr<Platform::LocalAdSdk> ads;
    Platform::LocalStoreReview review;
};

}  // namespace

TEST_F(ServiceOverlayTest, AnAdvertCoversTheGameTakesItsInputAndClosesByItsButton) {
    App::ServiceOverlay overlay(ads.get(), &review);
    UiDrawList list;
    overlay.Append(list, kScreen);
    EXPECT_TRUE(list.quads.empty());
    EXPECT_FALSE(overlay.HandleEvent(MouseDown({640, 360}), kScreen));  // nothing up: the game gets it

    ads->LoadInterstitial("0123456789abcdef");
    scene.Advance(0.2f);
    ads->ShowInterstitial("0123456789abcdef");
    ASSERT_TRUE(ads->CurrentAdvert());
    overlay.Append(list, kScreen);
    ASSERT_FALSE(list.quads.empty());
    EXPECT_EQ(list.quads[0].rect, glm::vec4(0, 0, kScreen.x, kScreen.y));  // full screen
    EXPECT_TRUE(overlay.HandleEvent(MouseDown(ClosePoint()), kScreen));    // taken, but too early to close
    EXPECT_TRUE(ads->CurrentAdvert());
    // Past the 2 s set in SetUp, the same click that was refused before now closes the advert.
    scene.Advance(2.2f);
    EXPECT_TRUE(overlay.HandleEvent(MouseDown(ClosePoint()), kScreen));
    EXPECT_FALSE(ads->CurrentAdvert());
}

TEST_F(ServiceOverlayTest, TheReviewDialogShowsOnRequestAndGoesWithEitherButton) {
    // With no ad SDK at all, the dialog must still draw and take clicks.
    App::ServiceOverlay overlay(nullptr, &review);
    review.RequestReview();
    EXPECT_TRUE(overlay.reviewShown());
    UiDrawList list;
    overlay.Append(list, kScreen);
    EXPECT_GE(list.quads.size(), 4u);
    EXPECT_TRUE(overlay.HandleEvent(MouseDown({10, 10}), kScreen));  // outside its buttons: held
    EXPECT_TRUE(overlay.reviewShown());
    const float unit = kScreen.y / 1080.0f;
    // About (767, 277), inside the right-hand button of a centred dialog 460 units high.
    const glm::vec2 later{kScreen.x * 0.5f + 20 * unit + 170 * unit, (kScreen.y - 460 * unit) * 0.5f + 105 * unit};
    EXPECT_TRUE(overlay.HandleEvent(MouseDown(later), kScreen));
    EXPECT_FALSE(overlay.reviewShown());
}
