/*
 * Draws real frames and judges them by the colour of chosen pixels instead of stored pictures. A
 * test places objects in a Scene and ticks it, which makes the RenderSystem draw; a world point is
 * then projected through the camera to the pixel to read back. Other tests cover the window
 * itself: screenshots, opening with and without a display, and SDL events. The last one compares
 * frames that reuse earlier work with the same frames drawn without reuse. One window can be open
 * at a time, so tests hold theirs in a scope that ends before the next is opened.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <SDL_image.h>
#include "engine/render/Gl.h"

#include "RenderTestScene.h"
#include "ToyLevel.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiDrawList.h"
#include "tests/support/TempDir.h"

using namespace Engine;
using Engine::Testing::RenderFixture;

namespace {

// Red must lead both other channels by more than 50, so white or grey fails however bright; the
// floor of 120 rules out dark pixels.
bool Reddish(glm::ivec4 p) { return p.r > 120 && p.r > p.g + 50 && p.r > p.b + 50; }
// Blue is compared with red alone, so a greenish blue such as {120, 180, 220} passes too.
bool Bluish(glm::ivec4 p) { return p.b > p.r + 40; }
// Ranges from 0 to 765, which is the scale of the margins used in the tests.
int Brightness(glm::ivec4 p) { return p.r + p.g + p.b; }

// Scene, window, camera, light, render system and the helpers Mesh and PixelAt come from
// RenderFixture; deriving gives these tests a suite name of their own.
class RenderSceneTest : public RenderFixture {};

TEST_F(RenderSceneTest, LitBoxWaterAndSkyLandWhereTheCameraProjectsThem) {
    Mesh(PrimitiveType::Box, {-3, 0, 0}, {2, 2, 2}, {0.9f, 0.2f, 0.15f, 1});
    GameObject* water = scene->CreateGameObject("Water");
    water->transform()->SetPosition({3, -1, 0});
    water->AddComponent<WaterRenderer>()->size = {4, 2, 2};
    scene->Tick(1.0f / 60.0f);

    EXPECT_TRUE(Reddish(PixelAt({-3, 0, -1}))) << "box front face";
    // Water on the right, the box on the left: +X is right on screen.
    const glm::ivec4 waterPx = PixelAt({3, -1.5f, -1});
    EXPECT_TRUE(Bluish(waterPx));
    EXPECT_FALSE(Reddish(PixelAt({3, 0.5f, 0})));
    // Sky above is bright and blue, and differs from the water.
    const glm::ivec4 sky = glm::ivec4(window->ReadPixel(320, 350));
    EXPECT_TRUE(Bluish(sky));
    EXPECT_GT(Brightness(sky), 400);
    EXPECT_GT(std::abs(Brightness(sky) - Brightness(waterPx)), 60);
    // Lit from above: the box's top is brighter than its side facing away from the light.
    camera->transform()->SetPosition({0, 4, -10});
    camera->transform()->SetEulerAngles({20, 0, 0});
    scene->Tick(1.0f / 60.0f);
    EXPECT_GT(Brightness(PixelAt({-3, 1, 0})), Brightness(PixelAt({-4, 0, -0.2f})));
    EXPECT_EQ(render->stats().cameras, 1);
}

TEST_F(RenderSceneTest, ABoxCastsAShadowOnTheGroundBelowIt) {
    light->transform()->SetEulerAngles({90, 0, 0});  // straight down
    camera->transform()->SetPosition({0, 6, -10});
    camera->transform()->SetEulerAngles({30, 0, 0});
    Mesh(PrimitiveType::Box, {0, -1, 0}, {20, 1, 10}, {0.8f, 0.8f, 0.8f, 1});
    Mesh(PrimitiveType::Box, {0, 2, 0}, {2, 2, 2}, {0.3f, 0.6f, 0.9f, 1});
    scene->Tick(1.0f / 60.0f);
    // The ground's top face is at -1 + 0.5 = -0.5. The first point lies under the upper box, which
    // spans -1 to 1 in x and z; the second has the same height and depth but is well clear of it.
    const int shaded = Brightness(PixelAt({0, -0.5f, -0.5f}));
    const int open = Brightness(PixelAt({5, -0.5f, -0.5f}));
    EXPECT_LT(shaded, open - 60) << "shaded " << shaded << " open " << open;
}

TEST_F(RenderSceneTest, CullingMaskAndCameraDepthDecideWhatIsDrawnOnTop) {
    // The last argument is the layer, and the first camera's mask leaves layer 5 out.
    Mesh(PrimitiveType::Box, {0, 0, 0}, {3, 3, 3}, {0.9f, 0.2f, 0.15f, 1}, 5);
    camera->cullingMask = LayerMask::FromLayer(0);
    scene->Tick(1.0f / 60.0f);
    EXPECT_FALSE(Reddish(PixelAt({0, 0, -1.5f})));

    // A second camera drawn later sees layer 5 over the first one's sky.
    GameObject* go = scene->CreateGameObject("Overlay");
    go->transform()->SetPosition({0, 0, -10});
    Camera* overlay = go->AddComponent<Camera>();
    overlay->depth = 1;
    // Clearing depth alone keeps the first camera's colours, and the box is not hidden by what
    // that camera left in the depth buffer.
    overlay->clearFlags = CameraClearFlags::DepthOnly;
    overlay->cullingMask = LayerMask::FromLayer(5);
    scene->Tick(1.0f / 60.0f);
    EXPECT_TRUE(Reddish(PixelAt({0, 0, -1.5f})));
    EXPECT_EQ(render->stats().cameras, 2);
}

TEST_F(RenderSceneTest, HighlightTintsAndOutlinesOnlyWhileOn) {
    MeshRenderer* box = Mesh(PrimitiveType::Box, {0, 0, 0}, {2, 2, 2}, {0.85f, 0.85f, 0.85f, 1});
    auto* effect = box->gameObject()->AddComponent<HighlightEffect>();
    scene->Tick(1.0f / 60.0f);
    // Both reference pixels are taken with the effect attached but off, so the highlight is the
    // sole difference from the next frame.
    const glm::ivec4 plain = PixelAt({0, 0, -1});
    const glm::ivec4 edgeOff = PixelAt({1.02f, 0, 1});

    effect->SetHighlighted(true);
    scene->Tick(1.0f / 60.0f);
    const glm::ivec4 tinted = PixelAt({0, 0, -1});
    // Red minus green is near zero on a grey box however it is lit, so a rise of more than 40
    // shows a tint and not mere brightening.
    EXPECT_GT(tinted.r - tinted.g, plain.r - plain.g + 40);
    // Just outside the box's right edge: sky before, the outline colour now.
    EXPECT_FALSE(Reddish(edgeOff));
    EXPECT_TRUE(Reddish(PixelAt({1.02f, 0, 1})));

    effect->SetHighlighted(false);
    scene->Tick(1.0f / 60.0f);
    EXPECT_NEAR(PixelAt({0, 0, -1}).g, plain.g, 3);
}

TEST_F(RenderSceneTest, ParticlesAreDrawnWhereTheyAre) {
    ParticleSystem* ps = scene->CreateGameObject("Fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // With no speed the particle stays at the origin, where its pixel is looked up.
    ps->startSpeed = {0.0f, 0.0f};
    ps->startSize = {2.0f, 2.0f};
    ps->startColor = {1.0f, 0.1f, 0.1f, 1.0f};
    ps->startLifetime = {5.0f, 5.0f};
    ps->Emit(1);
    scene->Tick(1.0f / 60.0f);
    EXPECT_TRUE(Reddish(PixelAt({0, 0, 0})));
    EXPECT_FALSE(Reddish(PixelAt({1.5f, 1.5f, 0})));  // soft disc: corners stay clear
    EXPECT_EQ(render->stats().particles, 1);
}

TEST_F(RenderSceneTest, GlowingParticlesAddOverBlendedOnesWhateverTheirDepth) {
    auto make = [&](glm::vec3 pos, glm::vec4 color, bool additive) {
        ParticleSystem* ps = scene->CreateGameObject("Fx")->AddComponent<ParticleSystem>();
        ps->transform()->SetPosition(pos);
        ps->playOnAwake = false;
        ps->startSpeed = {0.0f, 0.0f};
        ps->startSize = {3.0f, 3.0f};
        ps->startLifetime = {5.0f, 5.0f};
        ps->startColor = color;
        // A square has no soft edge to fade the colour, so the pixel values can be worked out
        // exactly.
        ps->look = ParticleLook::Square;
        ps->additive = additive;
        ps->Emit(1);
    };
    make({0, 0, 2}, {0.8f, 0.0f, 0.0f, 1.0f}, true);   // fire, behind
    make({0, 0, 0}, {0.2f, 0.2f, 0.2f, 1.0f}, false);  // smoke, in front
    scene->Tick(1.0f / 60.0f);
    // The smoke lays down 0.2 * 255 = 51 in each channel, then the fire adds 0.8 * 255 = 204 to
    // red, making 255. Sorted by depth alone, the opaque smoke would cover the fire and leave red
    // at 51.
    const glm::ivec4 p = PixelAt({0, 0, 0});
    EXPECT_GT(p.r, 200) << p.r << "," << p.g << "," << p.b;
    EXPECT_NEAR(p.g, 51, 6);
}

TEST_F(RenderSceneTest, ScreenshotWritesThePngOrNamesTheFileItCannotWrite) {
    Mesh(PrimitiveType::Sphere, {0, 0, 0}, {3, 3, 3}, {0.9f, 0.2f, 0.15f, 1});
    scene->Tick(1.0f / 60.0f);
    const TestSupport::TempDir dir("render");
    const std::string path = (dir / "shot.png").string();
    window->Screenshot(path);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 640);
    EXPECT_EQ(loaded->h, 360);
    // A PNG may load in another pixel layout; converting fixes four bytes a pixel in the order
    // red, green, blue, alpha, which the offsets below rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Image rows run top to bottom: the centre is the sphere, the top row is sky.
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    // Rows are pitch bytes apart, which may be more than width * 4, so the row offset uses pitch.
    const uint8_t* centre = px + 180 * rgba->pitch + 320 * 4;
    EXPECT_TRUE(Reddish({centre[0], centre[1], centre[2], 255}));
    EXPECT_TRUE(Bluish({px[0], px[1], px[2], 255}));
    EXPECT_EQ(px[3], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    try {
        window->Screenshot("no-such-dir/deeper/shot.png");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        // The message must carry the whole path, so that whoever reads it knows which file failed.
        EXPECT_NE(std::string(e.what()).find("no-such-dir/deeper/shot.png"), std::string::npos) << e.what();
    }
}

// The whole toy level at 1280x720; ONDREL_RENDER_SHOT=<file.png> also saves the frame.
TEST(ToyLevelRender, EveryKindOfPieceShowsWhereItStands) {
    WindowOptions o;
    o.offscreen = true;
    o.msaaSamples = 4;
    auto window = Window::Open(o);
    EXPECT_EQ(window->samples(), 4);  // offscreen frames keep smooth edges
    {
        // This inner scope ends the scene and its RenderSystem while the window is still open.
        Scene scene;
        RenderSystem& render = scene.System<RenderSystem>();
        // The renderer gets its UI from this function; the check of the button below depends on
        // it.
        render.SetUiSource(BuildUiDrawList);
        Testing::ToyLevel level;
        level.Build(scene);
        level.BuildPlayScreen(scene);
        // glGetError hands out one recorded error at a time, so errors from the setup are drained
        // first and the check below speaks for the frames alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Two thirds of a second gives the emitters time to build up the particles counted below.
        scene.RunFrames(40);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        auto at = [&](glm::vec3 world) {
            const glm::vec3 s = level.camera->WorldToScreenPoint(world);
            return glm::ivec4(window->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y)));
        };
        EXPECT_TRUE(Reddish(at(level.carBody->transform()->position() + glm::vec3(0.3f, 0, -0.5f)))) << "car body";
        EXPECT_TRUE(Bluish(at(level.water->transform()->position() + glm::vec3(0, -0.5f, -1.8f)))) << "water";
        const glm::ivec4 star = at({0, 1.9f, -0.12f});
        EXPECT_TRUE(star.r > 150 && star.r > star.b + 80 && star.g > star.b + 60)
            << "star " << star.r << "," << star.g << "," << star.b;
        EXPECT_EQ(render.stats().shadowCasters, level.renderers - 9);  // clouds cast none
        EXPECT_GT(render.stats().particles, 50);
        // The motor button at the bottom right: its green over the bank.
        const glm::ivec4 go = glm::ivec4(window->ReadPixel(1280 - 95 - 60, 73 - 30));
        EXPECT_TRUE(go.g > go.r + 60 && go.g > go.b + 60) << "button " << go.r << "," << go.g << "," << go.b;
        if (const char* shot = std::getenv("ONDREL_RENDER_SHOT")) window->Screenshot(shot);
    }
}

// Sets environment variables for one scope.
class EnvScope {
public:
    void Set(const char* name, const char* value) {
        // The old value is copied into a string before the change, because setenv may invalidate
        // the pointer getenv returned. An unset variable is kept as nullopt, distinct from one set
        // to nothing.
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        // A null value removes the variable instead of setting it.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Undoes the changes in reverse, so that a name set twice ends at its first value: from a, set
    // to b and then c, it goes back to b and then to a.
    ~EnvScope() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST(WindowTest, OnScreenWindowWithoutADisplayFailsClearlyUnlessTheHeadlessDriverIsNamed) {
    {
        // The variables come back when this block ends, also when the test is skipped or an
        // exception leaves it.
        EnvScope env;
        env.Set("SDL_VIDEODRIVER", nullptr);
        env.Set("DISPLAY", nullptr);
        env.Set("WAYLAND_DISPLAY", nullptr);
        try {
            auto w = Window::Open();
            // Unsetting the variables does not rule out a reachable display. The skip returns from
            // the whole test, so the second half does not run then either.
            if (w->driver() != "offscreen" && w->driver() != "dummy")
                GTEST_SKIP() << "a display is reachable: " << w->driver();
            FAIL() << "a window opened without a display";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the words.
            EXPECT_EQ(std::string(e.what()).rfind("no display", 0), 0u) << e.what();
        }
        // A failed open must leave no current window behind, or the next Open would be refused.
        EXPECT_EQ(Window::Current(), nullptr);
    }
    EnvScope env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    auto w = Window::Open();
    EXPECT_EQ(w->driver(), "offscreen");
    // A window to play in on the software rasteriser goes without multisampling.
    EXPECT_EQ(w->samples(), 0);
}

TEST(WindowTest, OffscreenWindowKeepsScreenSizeAndRenderSystemIdlesWithoutIt) {
    // The scene outlives both windows, so one RenderSystem has to cope with no window, with a
    // window, with its loss and with a new one.
    Scene scene;
    RenderSystem& render = scene.System<RenderSystem>();
    scene.Tick(0.016f);  // no window: nothing to draw, nothing breaks
    EXPECT_EQ(render.stats().drawCalls, 0);
    {
        WindowOptions o;
        o.offscreen = true;
        o.width = 320;
        o.height = 200;
        auto w = Window::Open(o);
        EXPECT_EQ(Screen::width(), 320);
        EXPECT_EQ(Screen::height(), 200);
        scene.CreateGameObject("Cam")->AddComponent<Camera>();
        scene.Tick(0.016f);
        EXPECT_EQ(render.stats().cameras, 1);
        // While one window is open a second is refused with an exception.
        EXPECT_THROW(Window::Open(o), std::runtime_error);
    }
    // The window and its context are gone; the next one starts afresh.
    scene.Tick(0.016f);
    WindowOptions o;
    o.offscreen = true;
    auto w = Window::Open(o);
    scene.Tick(0.016f);
    EXPECT_EQ(render.stats().cameras, 1);
}

}  // namespace

namespace {

TEST(WindowEvents, FocusPausesResizeUpdatesScreenCloseQuitsAndEveryEventIsPassedOn) {
    WindowOptions o;
    o.offscreen = true;
    auto window = Window::Open(o);
    Scene scene;
    int seen = 0;
    window->events += [&](const SDL_Event&) { ++seen; };
    // Queues an event as SDL would, carrying this window's ID so that it counts as the window's
    // own.
    auto push = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->handle());
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    // Opening the window may queue events itself; they are drained here and the count starts from
    // zero.
    window->PollEvents();
    seen = 0;

    push(SDL_WINDOWEVENT_FOCUS_LOST);
    window->PollEvents();
    EXPECT_TRUE(Application::isPaused());
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->PollEvents();
    EXPECT_FALSE(Application::isPaused());
    push(SDL_WINDOWEVENT_MINIMIZED);
    window->PollEvents();
    EXPECT_TRUE(Application::isPaused());
    push(SDL_WINDOWEVENT_RESTORED);
    window->PollEvents();
    EXPECT_FALSE(Application::isPaused());

    // The window really changes size before the event is pushed, so that size and event agree.
    SDL_SetWindowSize(window->handle(), 800, 600);
    push(SDL_WINDOWEVENT_SIZE_CHANGED);
    window->PollEvents();
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);

    // The flag is static, so it is checked first; otherwise a request left from before would make
    // the check below pass by itself.
    ASSERT_FALSE(Application::quitRequested());
    push(SDL_WINDOWEVENT_CLOSE);
    window->PollEvents();
    EXPECT_TRUE(Application::quitRequested());
    // Six events are pushed here, and SDL may add some of its own, for the resize for example, so
    // the count has no upper limit.
    EXPECT_GE(seen, 6);
}

}  // namespace

namespace {

// How many pixels differ by more than `tolerance` in a colour channel.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    int n = 0;
    // Four bytes make a pixel and the fourth, alpha, is ignored. The walk follows the length of a,
    // so b must be at least as long. Leaving the inner loop at the first difference counts a pixel
    // once.
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++n;
                break;
            }
    return n;
}

}  // namespace

// What the renderer keeps from frame to frame (the still casters' shadow map) must never show:
// each frame equals the same frame drawn anew, while the car drives, after it stops, and after
// a still object moves, changes colour, stops casting, goes away or is highlighted.
TEST(RenderReuseTest, FramesDrawnFromWhatStoodStillMatchFramesDrawnAnew) {
    WindowOptions o;
    o.offscreen = true;
    o.width = 640;
    o.height = 360;
    auto window = Window::Open(o);
    Scene scene;
    RenderSystem& render = scene.System<RenderSystem>();
    render.SetUiSource(BuildUiDrawList);
    Testing::ToyLevel level;
    level.Build(scene);
    level.BuildPlayScreen(scene);
    // Moving the body's parent carries the car's parts along together.
    Transform* car = level.carBody->transform()->parent();
    // Takes casters without a parent, which leaves out the parts of the car, and without a
    // highlight, since a step below adds one itself. The steps use the first four.
    std::vector<MeshRenderer*> still;
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>())
        if (r->transform()->parent() == nullptr && r->castShadows && !r->GetComponent<HighlightEffect>())
            still.push_back(r);
    ASSERT_GE(still.size(), 4u);
    // Kept outside the lambda so the car goes on from where it was: 0.05 a frame is 3 units a
    // second.
    float x = -8.2f;
    auto drive = [&] {
        x += 0.05f;
        car->SetPosition({x, 1.35f, 0});
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps run in this order and their changes stay. The box highlighted at the end is the
    // one moved earlier, not the one that was switched off.
    const std::vector<Step> steps = {
        {"the car drives", drive},
        {"a part of the driving car changes colour",
         [&] {
             level.carBody->material.color = {0.2f, 0.8f, 0.3f, 1.0f};
         }},
        {"the car stops", [] {}},
        {"a still box moves",
         [&] { still[0]->transform()->SetPosition(still[0]->transform()->position() + glm::vec3(0.4f, 0.2f, 0.3f)); }},
        {"a still box changes colour",
         [&] {
             still[1]->material.color = {0.2f, 0.3f, 0.9f, 1.0f};
         }},
        {"a still box stops casting", [&] { still[2]->castShadows = false; }},
        {"a still box goes away", [&] { still[3]->gameObject()->SetActive(false); }},
        {"a still box is highlighted",
         [&] { still[0]->gameObject()->AddComponent<HighlightEffect>()->SetHighlighted(true); }},
    };
    // Frames before the first step let the renderer build up what it keeps; without them there
    // might be nothing stale to catch.
    for (int i = 0; i < 40; ++i) {
        drive();
        scene.Tick(1.0f / 60.0f);
    }
    for (const Step& step : steps) {
        // Once on the frame of the change, once more when it has settled in.
        step.change();
        for (int frame = 0; frame < 2; ++frame) {
            // On the second frame the car moves as well, so the kept work is also tested against a
            // scene in motion.
            if (frame == 1) drive();
            scene.Tick(1.0f / 60.0f);
            const std::vector<uint8_t> kept = window->ReadPixels();
            // Copied now because the Render call below replaces the statistics.
            const int keptDraws = render.stats().drawCalls;
            render.reuse = false;
            // Draws again without a tick, so time, positions and particles are unchanged and a
            // differing pixel can come only from the reuse.
            render.Render();
            // Still renderers and the parts of the car go together into fewer draws.
            EXPECT_LT(keptDraws, render.stats().drawCalls - 20) << step.what;
            const std::vector<uint8_t> anew = window->ReadPixels();
            // Reuse goes back on before the next tick, so the following frame is once more drawn
            // from kept work.
            render.reuse = true;
            // A tolerance of 0 counts a difference of a single level in a colour channel.
            EXPECT_EQ(DifferingPixels(kept, anew, 0), 0) << step.what << ", frame " << frame;
        }
        // The pause lets moved and changed objects count as still before the next step disturbs
        // them.
        for (int i = 0; i < 35; ++i) scene.Tick(1.0f / 60.0f);  // still again
    }
}
