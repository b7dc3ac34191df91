/*
 * Checks how distance and direction turn into gain and pan, first through the placement function
 * alone and then through voices on the null device. The first test feeds fixed positions to
 * AudioSpatial::Place. The second moves, turns and destroys scene objects and reads the device's
 * voice after each change, which links the formula to the objects that supply its positions.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSpatial.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace Engine;
using Engine::Testing::AudioFixture;

namespace {

TEST(AudioSpatial, AttenuatesWithDistanceAndPansToTheSide) {
    // The listener's right is +x, so a source on +x pans to 1 and one on -x to -1.
    const glm::vec3 ear{0, 0, 0}, right{1, 0, 0};
    struct Case {
        float blend;
        glm::vec3 source;
        float attenuation;
        float pan;
    };
    // The blend mixes the unplaced and the placed result. At distance 4 and blend 0.5 the
    // attenuation is 0.5 * 1 + 0.5 * 0.25 = 0.625, and the pan is half of 1.
    const Case cases[] = {
        {0.0f, {40, 0, 0}, 1.0f, 0.0f},                                     // unplaced: same everywhere
        {1.0f, {0.5f, 0, 0}, 1.0f, 1.0f},                                   // inside minDistance: full volume
        {1.0f, {4, 0, 0}, 0.25f, 1.0f},                                     // 1 / distance beyond it
        {1.0f, {-2, 0, 0}, 0.5f, -1.0f},  {1.0f, {0, 0, 8}, 0.125f, 0.0f},  // straight ahead
        {1.0f, {60, 0, 0}, 0.0f, 1.0f},                                     // past maxDistance
        {0.5f, {4, 0, 0}, 0.625f, 0.5f},                                    // half placed
        {1.0f, {0, 0, 0}, 1.0f, 0.0f},                                      // at the listener
    };
    for (const Case& c : cases) {
        auto p = AudioSpatial::Place(c.blend, c.source, ear, right, 1.0f, 50.0f);
        EXPECT_NEAR(p.attenuation, c.attenuation, 1e-5f) << c.source.x << "," << c.source.z << " blend " << c.blend;
        EXPECT_NEAR(p.pan, c.pan, 1e-5f) << c.source.x << "," << c.source.z << " blend " << c.blend;
    }
}

using AudioPlacementTest = AudioFixture;

TEST_F(AudioPlacementTest, PlacedVoicesFollowTheirSourceAndTheListener) {
    auto engine = Clip("engine", 1.0f);
    GameObject* camera = scene.CreateGameObject("camera");
    GameObject* car = scene.CreateGameObject("car");
    car->transform()->SetPosition({2, 0, 0});
    AudioConfig placed;
    placed.spatialBlend = 1.0f;
    placed.source = car;

    AudioHandle h = manager.Ambient().Play(engine, placed);
    EXPECT_FLOAT_EQ(GainOf(h), 1.0f);  // no listener: heard unplaced

    // No frame runs before the next checks, so naming a listener has to update playing voices at
    // once. The car is 2 away, which gives 1 / 2.
    manager.SetListener(camera);
    EXPECT_NEAR(GainOf(h), 0.5f, 1e-5f);
    EXPECT_NEAR(device->Voice(h.id)->pan, 1.0f, 1e-5f);

    car->transform()->SetPosition({-4, 0, 0});
    Frames(1);
    EXPECT_NEAR(GainOf(h), 0.25f, 1e-5f);
    EXPECT_NEAR(device->Voice(h.id)->pan, -1.0f, 1e-5f);

    // A listener turned round hears the car on its other side; a destroyed car stays where it was.
    camera->transform()->SetEulerAngles({0, 180, 0});
    // The voice must keep the car's last position, 4 away on -x. After the half turn the
    // listener's right points to -x, so the gain stays 0.25 while the pan flips to 1.
    Object::DestroyImmediate(car);
    Frames(1);
    EXPECT_NEAR(GainOf(h), 0.25f, 1e-5f);
    EXPECT_NEAR(device->Voice(h.id)->pan, 1.0f, 1e-5f);
}

}  // namespace
