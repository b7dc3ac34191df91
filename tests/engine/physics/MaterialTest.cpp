/*
 * Checks how the materials of two touching colliders are combined, first as a plain function and
 * then through bouncing and sliding bodies. A collider can point at a shared material or take its
 * own copy through material(), and contactMaterial() tells which of them is in use. The simulated
 * cases pick values where the combine mode alone decides the outcome.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PhysicsTestScene.h"

using namespace Engine;
using Engine::Testing::PhysicsTestScene;
using C = PhysicMaterialCombine;

TEST(MaterialTest, CombineUsesTheLargerModeOfThePair) {
    struct Case {
        int mode1, mode2;
        float expected;  // for the values 0.2 and 0.8
    };
    // With 0.2 and 0.8, mode 0 averages to 0.5, 1 multiplies to 0.16, 2 takes the smaller and 3
    // the larger. Modes outside that range, such as 7 and -1, count as 0, so 7 does not win by
    // being larger.
    const Case cases[] = {
        {0, 0, 0.5f}, {1, 0, 0.16f}, {0, 1, 0.16f}, {1, 2, 0.2f}, {2, 1, 0.2f},
        {2, 3, 0.8f}, {3, 0, 0.8f},  {3, 3, 0.8f},  {7, 0, 0.5f}, {-1, 0, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PhysicMaterial::Combine(0.2f, 0.8f, c.mode1, c.mode2), c.expected, 1e-6f)
            << c.mode1 << " with " << c.mode2;
}

TEST(MaterialTest, ContactsUseTheCombinedBounciness) {
    // A ball dropped from 2 m on a dead floor: Maximum with a bouncy ball bounces, Minimum does not.
    struct Case {
        C ballMode;
        bool bounces;
    };
    // Average gives a bounciness of 0.5. The rebound height goes with its square, so a 2 m drop
    // returns about 0.5 m and the centre peaks near 1.0, just over the bound of 0.9.
    for (const Case& c : {Case{C::Maximum, true}, Case{C::Minimum, false}, Case{C::Average, true}}) {
        PhysicsTestScene t;
        auto floorMat = std::make_shared<PhysicMaterial>();
        floorMat->bounciness = 0.0f;
        t.StaticBox({0, -0.5f, 0}, {10, 1, 10})->GetComponent<BoxCollider>()->sharedMaterial = floorMat;
        Rigidbody* ball = t.DynamicSphere({0, 2.5f, 0});
        PhysicMaterial& own = ball->GetComponent<SphereCollider>()->material();
        own.bounciness = 1.0f;
        own.bounceCombine = c.ballMode;
        float peakAfterBounce = 0;
        bool falling = true;
        for (int i = 0; i < 150; ++i) {
            t.Step();
            // Heights count only once the ball is moving up, or the drop height of 2.5 would be
            // taken for the peak. Without a bounce the peak stays 0.
            if (ball->velocity().y > 0.5f) falling = false;
            if (!falling) peakAfterBounce = std::max(peakAfterBounce, ball->transform()->position().y);
        }
        SCOPED_TRACE(static_cast<int>(c.ballMode));
        if (c.bounces)
            EXPECT_GT(peakAfterBounce, 0.9f);
        else
            EXPECT_LT(peakAfterBounce, 0.6f);
    }
}

TEST(MaterialTest, OwnMaterialIsACopyOfTheSharedOne) {
    PhysicsTestScene t;
    auto shared = std::make_shared<PhysicMaterial>();
    shared->dynamicFriction = 0.3f;
    auto* col = t.StaticBox({0, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>();
    col->sharedMaterial = shared;
    EXPECT_EQ(col->contactMaterial(), shared.get());
    // The first call to material() gives the collider its own copy, and from then on contacts use
    // that instead of the shared one.
    col->material().dynamicFriction = 0.9f;
    EXPECT_FLOAT_EQ(shared->dynamicFriction, 0.3f);
    EXPECT_FLOAT_EQ(col->contactMaterial()->dynamicFriction, 0.9f);
}

TEST(MaterialTest, FrictionDecidesWhetherABoxSlides) {
    for (float friction : {0.0f, 1.0f}) {
        PhysicsTestScene t;
        GameObject* slope = t.StaticBox({0, 0, 0}, {20, 1, 4});
        slope->transform()->SetEulerAngles({0, 0, 20});
        auto mat = std::make_shared<PhysicMaterial>();
        mat->dynamicFriction = mat->staticFriction = friction;
        // Minimum lets the slope's 0 win whatever friction the box has.
        mat->frictionCombine = C::Minimum;
        slope->GetComponent<BoxCollider>()->sharedMaterial = mat;
        Rigidbody* box = t.DynamicBox({0, 1.05f, 0}, glm::vec3(0.5f));
        box->transform()->SetEulerAngles({0, 0, 20});
        t.Step(50);
        // Even a box that holds moves a little: it starts about 0.25 m above its resting height of
        // 0.75 / cos 20 = 0.80, hence the allowance of 0.3. Holding on 20 degrees takes a friction
        // of at least tan 20, about 0.36.
        const float moved = glm::length(box->transform()->position() - glm::vec3(0, 1.05f, 0));
        SCOPED_TRACE(friction);
        if (friction == 0.0f)
            EXPECT_GT(moved, 1.0f);
        else
            EXPECT_LT(moved, 0.3f);
    }
}
