/*
 * Checks how cameras map world points to pixels and back, which camera counts as the main one, and
 * how a following camera trails its target. The parameterised tests build a camera from a
 * CameraCase through Make and set projection, inverse projection, rays and the pixel rectangle
 * against one another, so a slip in one shows as a disagreement. The plain projection tests pin
 * absolute pixels on a 1280x720 screen. Screen size is static state that the projections depend
 * on, so a test sets it before it projects.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFollow.h"

using namespace Engine;

namespace {

struct CameraCase {
    const char* name;
    bool orthographic;
    glm::vec3 position;
    glm::vec3 euler;
    // The cases use fractions from 0 to 1 in the order x, y, width, height; {0, 0, 1, 1} covers
    // the screen.
    glm::vec4 rect;
};

// GoogleTest finds this through the argument's namespace and prints the name instead of raw bytes
// when a case fails.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraTest : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override { Screen::SetSize(1280, 720); }
    Camera* Make(const CameraCase& c) {
        GameObject* go = scene.CreateGameObject("Camera");
        go->transform()->SetPosition(c.position);
        go->transform()->SetEulerAngles(c.euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographic = c.orthographic;
        // Half the visible height: 12 units over a full 720 pixels make 60 pixels a unit.
        cam->orthographicSize = 6.0f;
        cam->rect = c.rect;
        return cam;
    }
    Scene scene;
};

TEST_P(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Camera* cam = Make(GetParam());
    const glm::vec3 fwd = cam->transform()->forward(), right = cam->transform()->right(), up = cam->transform()->up();
    // The offsets are added to a point 10 ahead, so the depths are 10, 10, 15 and 30, in front of
    // the camera in both projections.
    for (glm::vec3 offset :
         {glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 0.0f), glm::vec3(-3.0f, -2.0f, 5.0f), glm::vec3(0.5f, -4.0f, 20.0f)}) {
        const glm::vec3 world =
            cam->transform()->position() + fwd * (10.0f + offset.z) + right * offset.x + up * offset.y;
        const glm::vec3 screen = cam->WorldToScreenPoint(world);
        // Screen z is the distance along forward, not a depth buffer value, and ScreenToWorldPoint
        // is handed it to find the way back.
        EXPECT_NEAR(screen.z, 10.0f + offset.z, 1e-3f);
        const glm::vec3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f)
            << "offset " << offset.x << "," << offset.y << "," << offset.z;

        // The ray through the point's pixel passes through the point.
        const Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
        // The dot product is a distance along the ray because the direction has unit length, which
        // is checked below.
        const float along = glm::dot(world - ray.origin, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(glm::distance(ray.GetPoint(along), world), 0.0f, 2e-3f);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
}

TEST_P(CameraTest, RightAndUpOfTheCameraAreRightAndUpOnScreen) {
    Camera* cam = Make(GetParam());
    const glm::vec3 centre = cam->transform()->position() + cam->transform()->forward() * 10.0f;
    const glm::vec3 c = cam->WorldToScreenPoint(centre);
    const glm::ivec4 r = cam->pixelRect();
    // Read as fractions of 1280x720, the inset rect gives 640, 180, 640, 360, so its centre must
    // fall at 960, 360.
    EXPECT_NEAR(c.x, r.x + r.z * 0.5f, 1e-2f);
    EXPECT_NEAR(c.y, r.y + r.w * 0.5f, 1e-2f);
    EXPECT_GT(cam->WorldToScreenPoint(centre + cam->transform()->right()).x, c.x + 1.0f);
    EXPECT_GT(cam->WorldToScreenPoint(centre + cam->transform()->up()).y, c.y + 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraTest,
    ::testing::Values(CameraCase{"Perspective", false, {0, 1, -10}, {0, 0, 0}, {0, 0, 1, 1}},
                      CameraCase{"PerspectiveTurned", false, {3, 8, -6}, {35, -20, 0}, {0, 0, 1, 1}},
                      CameraCase{"PerspectiveInset", false, {0, 0, 0}, {10, 200, 5}, {0.5f, 0.25f, 0.5f, 0.5f}},
                      CameraCase{"Orthographic", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
                      CameraCase{"OrthographicTurned", true, {-4, 2, 3}, {20, 45, 10}, {0.1f, 0, 0.8f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraAxes, CameraBehindOriginSeesWorldXRightAndYUp) {
    Screen::SetSize(1280, 720);
    Scene scene;
    GameObject* go = scene.CreateGameObject("Camera");
    go->transform()->SetPosition({0, 0, -10});
    Camera* cam = go->AddComponent<Camera>();
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        const glm::vec3 o = cam->WorldToScreenPoint({0, 0, 0});
        EXPECT_NEAR(o.x, 640.0f, 1e-3f);
        EXPECT_NEAR(o.y, 360.0f, 1e-3f);
        // At 60 degrees a unit 10 away spans 360 / (10 * tan(30)) = 62 pixels, so x lands near 702
        // in perspective.
        EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 650.0f);
        EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 370.0f);
        // Ortho rays all run along +Z; perspective rays fan out from the camera.
        const Ray ray = cam->ScreenPointToRay(glm::vec2(1280.0f, 360.0f));
        EXPECT_GT(ray.direction.z, 0.0f);
        if (ortho)
            EXPECT_NEAR(ray.direction.x, 0.0f, 1e-6f);
        else
            EXPECT_GT(ray.direction.x, 0.0f);
    }
    // 60 degrees vertical: the top edge of the screen lies at tan(30) * distance.
    cam->orthographic = false;
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10.0f * std::tan(glm::radians(30.0f)), 0}).y, 720.0f, 1e-2f);
    cam->orthographic = true;
    EXPECT_NEAR(cam->WorldToScreenPoint({0, cam->orthographicSize, 0}).y, 720.0f, 1e-2f);
}

TEST(CameraMain, PrefersTheEnabledMainCameraTagElseTheFirstEnabled) {
    Scene scene;
    Camera* a = scene.CreateGameObject("A")->AddComponent<Camera>();
    Camera* b = scene.CreateGameObject("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);
    b->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    // The tag does not help a disabled camera, so the choice falls back to the first enabled one.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    // An inactive object takes its camera out of the running although the component itself was not
    // disabled.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);

    b->SetEnabled(true);
    a->gameObject()->SetActive(true);
    // A higher depth sorts later, so b comes first although a was created before it.
    a->depth = 5;
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], b);
    EXPECT_EQ(all[1], a);
}

}  // namespace

namespace {

TEST(CameraFollowTest, EasesBehindTheMovingTargetAndKeepsItInTheMiddle) {
    Screen::SetSize(1280, 720);
    Scene scene;
    Transform* car = scene.CreateGameObject("Car")->transform();
    GameObject* go = scene.CreateGameObject("Camera");
    Camera* cam = go->AddComponent<Camera>();
    auto* follow = go->AddComponent<CameraFollow>();
    follow->target = car;
    // Aiming at the car's own position is what puts it at pixel 640, 360 below.
    follow->lookOffset = glm::vec3(0.0f);
    follow->SnapToTarget();
    EXPECT_NEAR(glm::distance(go->transform()->position(), follow->offset), 0.0f, 1e-5f);

    // The car drives off at 3 m/s; the camera trails, then catches up once it stops.
    for (int i = 0; i < 60; ++i) {
        car->SetPosition({3.0f * static_cast<float>(i) / 60.0f, 0, 0});
        scene.Tick(1.0f / 60.0f);
        const glm::vec3 s = cam->WorldToScreenPoint(car->position());
        EXPECT_NEAR(s.x, 640.0f, 0.5f);
        EXPECT_NEAR(s.y, 360.0f, 0.5f);
    }
    EXPECT_LT(go->transform()->position().x, car->position().x);
    // Two seconds of standing still close the gap to within 0.01.
    scene.RunFrames(120);
    EXPECT_NEAR(glm::distance(go->transform()->position(), car->position() + follow->offset), 0.0f, 0.01f);
}

}  // namespace
