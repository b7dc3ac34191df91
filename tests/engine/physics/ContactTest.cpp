/*
 * Steps small physics scenes and checks what the contact system reports. Recorder components store
 * what the collision and trigger callbacks deliver, and the tests read those records once the
 * steps are done; the last test asks the world for a body's contacts directly. Covered are both
 * sides of a touch, triggers, disabled colliders, and objects destroyed in the middle of the
 * dispatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"

using namespace Engine;
using Engine::Testing::PhysicsTestScene;

namespace {

// Stores collisions by value and triggers by name, so the records can be read after the callback
// has returned.
struct Recorder : Component {
    std::vector<Collision> collisions;
    std::vector<std::string> triggers;
    std::vector<glm::vec3> velocityBefore;
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.name()); }
};

// Destroys its own object on its first contact.
struct SelfDestruct : Component {
    // Destroys at once instead of leaving the object pending, so it disappears while contacts are
    // still being handed out.
    void OnCollisionEnter(const Collision&) override { Object::DestroyImmediate(gameObject()); }
};

}  // namespace

TEST(ContactTest, CollisionEnterOnceOnBothSidesWithTheImpulseOfTheStop) {
    PhysicsTestScene t;
    // One unit high and centred at -0.5, which puts the top face at y = 0. Most scenes here use
    // this ground.
    GameObject* ground = t.StaticBox({0, -0.5f, 0}, {10, 1, 10});
    auto* groundRec = ground->AddComponent<Recorder>();
    Rigidbody* box = t.DynamicBox({0, 2, 0}, glm::vec3(1.0f), 2.0f);
    auto* boxRec = box->gameObject()->AddComponent<Recorder>();

    float fallSpeed = 0;
    // The frame limit ends the loop if the box never lands.
    while (boxRec->collisions.empty() && Time::frameCount() < 200) {
        // Sampled before each step, so after the loop it holds the speed just before the impact.
        fallSpeed = -box->velocity().y;
        t.Step();
    }
    t.Step(100);  // resting contact: no second enter

    ASSERT_EQ(boxRec->collisions.size(), 1u);
    ASSERT_EQ(groundRec->collisions.size(), 1u);
    const Collision& onBox = boxRec->collisions[0];
    const Collision& onGround = groundRec->collisions[0];
    EXPECT_EQ(onBox.gameObject, ground);
    // The ground has a collider but no Rigidbody, so the box's side reports none.
    EXPECT_EQ(onBox.rigidbody, nullptr);
    EXPECT_EQ(onGround.rigidbody, box);
    EXPECT_EQ(onGround.collider, box->GetComponent<BoxCollider>());
    // No bounce: the contact removes the fall speed, m * dv (gravity's share of the step aside).
    const float expected = 2.0f * fallSpeed;
    EXPECT_NEAR(glm::length(onBox.impulse), expected, 0.2f * expected);
    EXPECT_GT(onBox.impulse.y, 0.0f);
    // Each side gets the contact from its own point of view: the impulse is negated and, below,
    // the normal points the other way.
    EXPECT_EQ(onGround.impulse, -onBox.impulse);
    EXPECT_NEAR(onBox.relativeVelocity.y, fallSpeed, 0.5f);
    ASSERT_FALSE(onBox.contacts.empty());
    EXPECT_NEAR(onBox.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(onGround.contacts[0].normal.y, -1.0f, 1e-3f);

    // Lifted off and dropped again: a new touch, a new enter.
    box->transform()->SetPosition({0, 2, 0});
    t.Step(60);
    // The count includes the first landing, so the second drop added exactly one.
    EXPECT_EQ(boxRec->collisions.size(), 2u);
}

TEST(ContactTest, TriggerEnterOnBothSidesAndNoPush) {
    PhysicsTestScene t;
    GameObject* gate = t.StaticBox({0, 0, 0}, {4, 0.5f, 4}, "gate");
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    auto* gateRec = gate->AddComponent<Recorder>();
    Rigidbody* ball = t.DynamicSphere({0, 2, 0}, 0.25f, 1.0f, "ball");
    auto* ballRec = ball->gameObject()->AddComponent<Recorder>();
    t.Step(60);
    EXPECT_EQ(gateRec->triggers, std::vector<std::string>{"ball"});
    EXPECT_EQ(ballRec->triggers, std::vector<std::string>{"gate"});
    EXPECT_TRUE(gateRec->collisions.empty());
    // The gate's lower face is at -0.25, so a ball below -1 has passed all the way through.
    EXPECT_LT(ball->transform()->position().y, -1.0f);  // fell straight through
}

TEST(ContactTest, TriggerCarriedByABodyMeetsStaticSolids) {
    PhysicsTestScene t;
    t.StaticBox({0, -0.5f, 0}, {10, 1, 10}, "ground");
    Rigidbody* body = t.DynamicBox({0, 2, 0}, glm::vec3(1.0f), 1.0f, "body");
    // The sensor has no Rigidbody of its own. Its collider belongs to the parent's body, which is
    // why the recorder on the body receives its triggers.
    GameObject* sensor = t.scene.CreateGameObject("sensor", body->transform());
    // Centred on the bottom face of the box, so with radius 0.3 it reaches below the box and meets
    // the ground first.
    sensor->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* s = sensor->AddComponent<SphereCollider>();
    s->radius = 0.3f;
    s->isTrigger = true;
    auto* rec = body->gameObject()->AddComponent<Recorder>();
    t.Step(80);
    EXPECT_EQ(rec->triggers, std::vector<std::string>{"ground"});
    // The box's own collider remains solid, so the same ground yields one trigger and one
    // collision.
    EXPECT_EQ(rec->collisions.size(), 1u);
    EXPECT_EQ(s->attachedRigidbody(), body);
}

TEST(ContactTest, ObjectDestroyedInsideACallbackLeavesTheRestOfTheDispatchIntact) {
    PhysicsTestScene t;
    t.StaticBox({0, -0.5f, 0}, {20, 1, 20});
    std::vector<Recorder*> survivors;
    for (int i = 0; i < 4; ++i) {
        Rigidbody* rb = t.DynamicBox({static_cast<float>(i) * 2.0f, 0.6f, 0});
        // Boxes 0 and 2 destroy themselves on landing, while 1 and 3 record. Mixing them puts
        // destroyed objects between survivors in the dispatch.
        if (i % 2 == 0)
            rb->gameObject()->AddComponent<SelfDestruct>();
        else
            survivors.push_back(rb->gameObject()->AddComponent<Recorder>());
    }
    t.Step(30);
    for (Recorder* r : survivors) EXPECT_EQ(r->collisions.size(), 1u);
    // The two survivors; the static ground is not counted.
    EXPECT_EQ(t.world.bodyCount(), 2u);
}

TEST(ContactTest, DisabledColliderTakesNoPart) {
    PhysicsTestScene t;
    GameObject* ground = t.StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* box = t.DynamicBox({0, 0.6f, 0});
    auto* rec = box->gameObject()->AddComponent<Recorder>();
    ground->GetComponent<BoxCollider>()->SetEnabled(false);
    t.Step(30);
    EXPECT_TRUE(rec->collisions.empty());
    // A box resting on the ground would keep its centre above y = 0, so this depth means it fell
    // through.
    EXPECT_LT(box->transform()->position().y, -0.5f);
    RaycastHit hit;
    // The ray could still hit the falling box, so only a hit on the disabled collider fails the
    // check. The collider is read only if the ray hit something.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 100.0f, LayerMask::Everything()) &&
                 hit.collider == ground->GetComponent<BoxCollider>());
}

TEST(ContactTest, ContactsOfABodyNameTheOtherSideWithNormalsTowardsTheBody) {
    PhysicsTestScene t;
    GameObject* ground = t.StaticBox({0, -0.5f, 0}, {10, 1, 10}, "ground");
    // Spans y from -0.5 to 1.5 and x from -1 to 1, so it encloses the first box but not the one at
    // x = 4.
    GameObject* sensor = t.StaticBox({0, 0.5f, 0}, {2, 2, 2}, "sensor");
    sensor->GetComponent<BoxCollider>()->isTrigger = true;
    Rigidbody* box = t.DynamicBox({0, 0.5f, 0});
    Rigidbody* far = t.DynamicBox({4, 0.5f, 0}, glm::vec3(1.0f), 1.0f, "far");
    t.Step(20);
    std::vector<ContactPair> pairs;
    t.world.GetContacts(*box, pairs);
    ASSERT_EQ(pairs.size(), 1u);  // the trigger around it is left out
    ASSERT_GT(pairs[0].pointCount, 0);
    for (int k = 0; k < pairs[0].pointCount; ++k) {
        const ContactPoint& p = pairs[0].points[static_cast<size_t>(k)];
        EXPECT_EQ(p.otherCollider, ground->GetComponent<BoxCollider>());
        EXPECT_EQ(p.thisCollider, box->GetComponent<BoxCollider>());
        // Up is the direction from the ground towards the box, and the points lie on the ground's
        // top face at y = 0.
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
        EXPECT_LT(p.separation, 0.02f);
    }
    // Another body's contacts are not this one's.
    t.world.GetContacts(*far, pairs);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].points[0].thisCollider, far->GetComponent<BoxCollider>());
}
