/*
 * Checks rotations, world and local poses and parenting, first against values worked out by hand
 * and then against a second calculation made here. That calculation climbs from a transform to its
 * top parent using only local values, so it cannot be misled by a world pose the engine has kept.
 * The last test changes a small hierarchy step by step and compares the two after each step, for
 * every transform in it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"

using namespace Engine;

namespace {

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public ::testing::Test {
protected:
    Transform* Make(const char* name, Transform* parent = nullptr) {
        return scene.CreateGameObject(name, parent)->transform();
    }
    Scene scene;
};

}  // namespace

TEST_F(TransformTest, EulerAppliesZThenXThenY) {
    // Z first: forward stays forward, right turns up; then X pitches; then Y yaws.
    const glm::quat q = Transform::FromEuler({90, 90, 0});
    ExpectVec(q * glm::vec3(0, 0, 1), {0, -1, 0});  // a pitch of 90 sends forward down; the yaw keeps it
    const glm::quat z = Transform::FromEuler({0, 0, 90});
    ExpectVec(z * glm::vec3(1, 0, 0), {0, 1, 0});
    const glm::quat y = Transform::FromEuler({0, 90, 0});
    ExpectVec(y * glm::vec3(0, 0, 1), {1, 0, 0});
    // Composite: the same as applying the three turns one after another in that order.
    const glm::vec3 e(30, 45, 60);
    // A quaternion product applies its rightmost factor first, so Z stands last here and Y first.
    const glm::quat composed =
        Transform::FromEuler({0, e.y, 0}) * Transform::FromEuler({e.x, 0, 0}) * Transform::FromEuler({0, 0, e.z});
    const glm::vec3 v(0.3f, -0.2f, 0.9f);
    ExpectVec(Transform::FromEuler(e) * v, composed * v);
}

TEST_F(TransformTest, EulerRoundTripsIncludingGimbalLock) {
    // A pitch of 90 or 270 is the locked case, where yaw and roll turn about the same axis and
    // many angle triples give one rotation. That is why the angles that come back are not compared
    // with the ones put in.
    const glm::vec3 cases[] = {{10, 20, 30}, {350, 10, 200}, {0, 270, 0}, {89, 45, 0}, {90, 30, 0}, {270, 120, 0}};
    for (const auto& e : cases) {
        const glm::quat q = Transform::FromEuler(e);
        const glm::vec3 back = Transform::ToEuler(q);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(back[c], 0.0f);
            EXPECT_LT(back[c], 360.0f);
        }
        // The decomposed angles describe the same rotation.
        const glm::quat q2 = Transform::FromEuler(back);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(q, q2)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(TransformTest, WorldAndLocalThroughParents) {
    Transform* p = Make("p");
    p->SetPosition({1, 2, 3});
    p->SetEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});
    Transform* c = Make("c", p);
    c->SetLocalPosition({1, 0, 0});
    ExpectVec(c->position(), {1, 2, 1});  // +X of the parent points to world -Z, scaled by 2
    ExpectVec(c->lossyScale(), {2, 2, 2});
    ExpectVec(p->InverseTransformPoint(p->TransformPoint({0.5f, -1, 2})), {0.5f, -1, 2});
    // The child has no turn of its own, so its axes are the parent's, yawed by 90 degrees.
    ExpectVec(c->forward(), {1, 0, 0});
    ExpectVec(c->right(), {0, 0, -1});
    ExpectVec(c->up(), {0, 1, 0});
    c->SetPosition({0, 0, 0});
    ExpectVec(c->position(), {0, 0, 0});
    // A direction is only turned, while the vector in the next check is scaled by 2 as well;
    // neither picks up the parent's position.
    ExpectVec(p->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectVec(p->TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseOrLocalValues) {
    Transform* a = Make("a");
    a->SetPosition({5, 0, 0});
    a->SetEulerAngles({0, 0, 90});
    Transform* c = Make("c");
    c->SetPosition({5, 1, 0});
    c->SetParent(a, true);
    ExpectVec(c->position(), {5, 1, 0});
    // The child lies 1 above the parent in world Y, and the parent's quarter turn about Z makes
    // that its local +X.
    ExpectVec(c->localPosition(), {1, 0, 0});
    Transform* d = Make("d");
    d->SetLocalPosition({1, 0, 0});
    // Local values stay this time, so the world position moves: local +X turns to world +Y, giving
    // (5, 0, 0) + (0, 1, 0).
    d->SetParent(a, false);
    ExpectVec(d->localPosition(), {1, 0, 0});
    ExpectVec(d->position(), {5, 1, 0});
    EXPECT_EQ(a->childCount(), 2u);
    EXPECT_EQ(a->GetChild(0), c);
    // Children are listed in the order they were attached, so d was second until this puts it
    // ahead of c.
    d->SetSiblingIndex(0);
    EXPECT_EQ(a->GetChild(0), d);
    EXPECT_EQ(a->Find("c"), c);
    // The scene takes a path of names from a top object down, while Transform::Find above takes a
    // name below itself.
    EXPECT_EQ(scene.Find("a/d"), d->gameObject());
    a->SetParent(c);  // would make a cycle: refused
    EXPECT_EQ(a->parent(), nullptr);
}

namespace {

// The world pose as the parents' local values give it, asked afresh with nothing kept.
glm::vec3 FreshPoint(const Transform* t, glm::vec3 p) {
    // Each level scales, then turns, then moves the point, which brings it into the space of the
    // next parent up.
    for (; t; t = t->parent()) p = t->localRotation() * (t->localScale() * p) + t->localPosition();
    return p;
}
glm::quat FreshRotation(const Transform* t) {
    // The parent's turn goes on the left because it is applied after the local one.
    return t->parent() ? FreshRotation(t->parent()) * t->localRotation() : t->localRotation();
}
glm::vec3 FreshScale(const Transform* t) {
    // Multiplied axis by axis without regard to rotation, so under turned parents with uneven
    // scale this is not the true world size along each axis.
    return t->parent() ? FreshScale(t->parent()) * t->localScale() : t->localScale();
}
glm::mat4 FreshMatrix(const Transform* t) {
    // Read from the right: scale, then turn, then move, the same order as in FreshPoint.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
                            glm::scale(glm::mat4(1.0f), t->localScale());
    return t->parent() ? FreshMatrix(t->parent()) * local : local;
}

// Exactly equal, not near: a kept pose must be the very value a fresh one gives.
void ExpectFresh(const Transform* t, const char* after) {
    // Starts at the parent because a transform's own turn and scale do not move its own origin.
    // With exact comparison, even regrouping the products in these helpers can change the last bit
    // and fail the test.
    const glm::vec3 p = t->parent() ? FreshPoint(t->parent(), t->localPosition()) : t->localPosition();
    EXPECT_EQ(t->position(), p) << t->gameObject()->name() << " after " << after;
    EXPECT_EQ(t->rotation(), FreshRotation(t)) << t->gameObject()->name() << " after " << after;
    EXPECT_EQ(t->lossyScale(), FreshScale(t)) << t->gameObject()->name() << " after " << after;
    EXPECT_EQ(t->localToWorldMatrix(), FreshMatrix(t)) << t->gameObject()->name() << " after " << after;
}

}  // namespace

// The steps run on one hierarchy and each starts from what the one before left, so their order
// matters: reordering them changes who is above whom when a later step runs.
TEST_F(TransformTest, KeptWorldPoseFollowsEveryChangeAboveIt) {
    Transform* root = Make("root");
    Transform* mid = Make("mid", root);
    Transform* leaf = Make("leaf", mid);
    Transform* other = Make("other");
    leaf->SetLocalPosition({0.5f, -1, 2});
    mid->SetLocalPosition({1, 0, 0});
    mid->SetLocalScale({2, 1, 0.5f});
    // Before each change every pose is asked for (so it is kept), or only the middle one after the
    // root changed, leaving the leaf below a freshly kept parent with nothing kept itself.
    const struct {
        const char* name;
        bool onlyMiddleAsked;
        std::function<void()> change;
    } changes[] = {
        {"the root moves", false,
         [&] {
             root->SetPosition({3, 4, 5});
         }},
        {"the root turns", false,
         [&] {
             root->SetLocalEulerAngles({10, 70, 20});
         }},
        {"the root scales", false,
         [&] {
             root->SetLocalScale({1.5f, 1.5f, 3});
         }},
        {"the root moves with only the middle asked", true,
         [&] {
             root->Translate({0, 1, 0}, true);
         }},
        {"the leaf is put at a world pose", false,
         [&] {
             leaf->SetPositionAndRotation({7, 8, 9}, Transform::FromEuler({0, 30, 0}));
         }},
        {"the leaf moves under another parent", false, [&] { leaf->SetParent(other, false); }},
        {"the new parent turns", false,
         [&] {
             // The leaf now hangs under this transform, so its kept pose must follow, though it
             // was first kept under another parent.
             other->Rotate({0, 45, 0}, true);
         }},
        {"the middle goes under the leaf's parent", false, [&] { mid->SetParent(other); }},
        {"the old root moves, no longer above", false,
         [&] {
             // Both former descendants have left by now, so a link to the old root that was not
             // cut would show here.
             root->SetPosition({-9, 0, 0});
         }},
        {"the leaf goes to the top", false, [&] { leaf->SetParent(nullptr); }},
    };
    for (const auto& c : changes) {
        // Asks for matrix and position both, so that each has a kept value that could go stale.
        for (Transform* t : {root, mid, leaf, other}) (void)t->localToWorldMatrix(), (void)t->position();
        if (c.onlyMiddleAsked) {
            // Writes the same value back: the root is set without moving, and then only the middle
            // is asked for its pose.
            root->SetLocalPosition(root->localPosition());
            (void)mid->position();
        }
        c.change();
        // All four are checked, not just those below the change, so a pose that should have stayed
        // as it was is covered too.
        for (Transform* t : {root, mid, leaf, other}) ExpectFresh(t, c.name);
    }
}
