/*
 * Runs tweens on real transforms in a scene of their own and checks where they stand after a known
 * number of 0.1 s frames. A tween is built by a chain of setters and then moves only as the test
 * steps the scene, so a value can be worked out from elapsed time over duration. The returned
 * handle is used to ask whether the tween still plays, to kill it or to await its end.
 */
#include <gtest/gtest.h>

#include "engine/async/Async.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // 0.1 s frames keep the arithmetic readable.
    void Frames(int n) { scene.RunFrames(n, 0.1f); }
    // Objects share one name, which does no harm because the tests hold the pointers and do no
    // lookup by name.
    Transform* NewTransform() { return scene.CreateGameObject("t")->transform(); }
    Scene scene;
};

}  // namespace

TEST_F(TweenTest, MovesOverItsDurationAndCallsCompleteOnce) {
    Transform* t = NewTransform();
    int completed = 0;
    Tween tw = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(5);
    // Half way is compared with a tolerance because five steps of 0.1f add up with rounding error;
    // the end value below is compared as exact.
    EXPECT_NEAR(t->position().x, 5.0f, 1e-4);
    EXPECT_TRUE(tw.IsPlaying());
    Frames(5);
    EXPECT_FLOAT_EQ(t->position().x, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.IsPlaying());
    // Frames past the end show that a finished tween does not call its handler again.
    Frames(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LoopTypesTable) {
    struct Case {
        LoopType type;
        int loops;
        int frames;  // 1 s per loop, 0.1 s frames
        float expected;
    };
    const Case cases[] = {
        {LoopType::Restart, 2, 15, 5.0f},                                           // half way through the second run
        {LoopType::Restart, 2, 25, 10.0f},                                          // done: ends at the end value
        {LoopType::Yoyo, 2, 13, 7.0f},                                              // coming back
        {LoopType::Yoyo, 2, 25, 0.0f},                                              // an even count ends where it began
        {LoopType::Yoyo, 3, 35, 10.0f},                                             // an odd count ends at the end
        {LoopType::Incremental, 3, 25, 25.0f},                                      // third leg from 20 to 30
        {LoopType::Incremental, 3, 40, 30.0f}, {LoopType::Restart, -1, 105, 5.0f},  // endless
    };
    // Each case gets its own transform, since the endless tween and earlier ones share the scene.
    // For Yoyo after 13 frames, 1.3 s is 0.3 into the return leg, so x is 10 - 3 = 7.
    for (const auto& c : cases) {
        Transform* t = NewTransform();
        Tweens::LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Frames(c.frames);
        EXPECT_NEAR(t->localPosition().x, c.expected, 1e-3)
            << "type " << static_cast<int>(c.type) << " loops " << c.loops << " frames " << c.frames;
    }
}

TEST_F(TweenTest, YoyoRetracesTheEasedPathBackwards) {
    Transform* t = NewTransform();
    Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    Frames(3);
    const float forwardAt03 = t->localPosition().x;
    Frames(14);  // 1.7 s: 0.3 s before the back leg ends
    // The return leg reads the same curve backwards instead of easing afresh. OutQuad at 0.3 is 1
    // - 0.7 * 0.7 = 0.51; a return leg eased anew would stand at 1 - 0.91 = 0.09 here.
    EXPECT_NEAR(t->localPosition().x, forwardAt03, 1e-4);
    EXPECT_NEAR(forwardAt03, EvaluateEase(Ease::OutQuad, 0.3f), 1e-4);
}

TEST_F(TweenTest, DelayRelativeAndSnapping) {
    Transform* a = NewTransform();
    a->SetPosition({2, 0, 0});
    // Relative makes 3 a distance and not a destination, so the tween runs from 2 to 5 once the
    // 0.5 s delay has passed.
    Tweens::MoveX(a, 3.0f, 1.0f).SetEase(Ease::Linear).SetRelative().SetDelay(0.5f);
    Transform* b = NewTransform();
    Tweens::MoveY(b, 10.0f, 1.0f).SetEase(Ease::Linear).SetSnapping();
    Frames(5);
    EXPECT_FLOAT_EQ(a->position().x, 2.0f);  // still in its delay
    EXPECT_FLOAT_EQ(b->position().y, 5.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(b->position().y, 6.0f);
    Frames(4);
    // Ten frames are 1.0 s, of which 0.5 s was delay, so half of the 3 units are covered.
    EXPECT_NEAR(a->position().x, 2.0f + 1.5f, 1e-4);
    Frames(10);
    EXPECT_NEAR(a->position().x, 5.0f, 1e-5);  // end is start + 3
    Transform* c = NewTransform();
    Tweens::MoveY(c, 1.0f, 1.0f).SetEase(Ease::Linear).SetSnapping();
    Frames(4);
    EXPECT_FLOAT_EQ(c->position().y, 0.0f);  // 0.4 rounds down to a whole unit
}

TEST_F(TweenTest, KillStopsOrCompletes) {
    Transform* t = NewTransform();
    int completed = 0;
    Tween tw = Tweens::LocalMoveY(t, 4.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(5);
    tw.Kill();
    // The value is taken after the kill, so the later comparison shows that ten more frames move
    // nothing.
    const float at = t->localPosition().y;
    Frames(10);
    EXPECT_FLOAT_EQ(t->localPosition().y, at);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tw.IsPlaying());

    Tween tw2 = Tweens::LocalMoveY(t, 9.0f, 1.0f).OnComplete([&] { ++completed; });
    // Kill(true) puts the target at its end value and calls the handler at once, with no frame in
    // between. The count was still 0 after the plain kill, so the 1 comes from this tween alone.
    tw2.Kill(true);
    EXPECT_FLOAT_EQ(t->localPosition().y, 9.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillAllOfATargetAndTargetDeath) {
    Transform* t = NewTransform();
    Transform* other = NewTransform();
    Tweens::MoveX(t, 1.0f, 1.0f);
    Tweens::Scale(t, 2.0f, 1.0f);
    Tween kept = Tweens::MoveX(other, 1.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(t));
    // Kill by target returns how many tweens it ended: the move and the scale of t, but not the
    // move of the other transform.
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_TRUE(kept.IsPlaying());
    bool awaited = false;
    // The coroutine reads its captures through this closure, so the closure is kept in a named
    // local that outlives the wait.
    auto waiter = [&]() -> Task<> {
        co_await kept.AwaitCompletion();
        awaited = true;
    };
    waiter().Forget();
    Object::Destroy(other->gameObject());
    Frames(2);  // a dead target ends its tweens quietly, and their waiters go on
    EXPECT_FALSE(kept.IsActive());
    EXPECT_TRUE(awaited);
    // Nothing is left in the manager: two tweens were killed by hand and the third ended with its
    // target.
    EXPECT_EQ(scene.System<TweenManager>().activeCount(), 0u);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTimeScale) {
    Transform* a = NewTransform();
    Transform* b = NewTransform();
    Tweens::MoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::MoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    // With a scale of 0 an ordinary tween gets no time at all, while the one built with
    // SetUpdate(true) still covers half its way in 0.5 s.
    Time::SetTimeScale(0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(a->position().x, 0.0f);
    EXPECT_NEAR(b->position().x, 0.5f, 1e-4);
}

TEST_F(TweenTest, GenericFloatAndAwaitCompletion) {
    float value = 1.0f;
    bool done = false;
    // The getter supplies the start value, 1, and the setter receives every step down to 0. Five
    // frames are the whole 0.5 s, so the curve chosen has no bearing on the value checked at the
    // end.
    Tween tw = Tweens::Float([&] { return value; }, [&](float v) { value = v; }, 0.0f, 0.5f).SetEase(Ease::InQuad);
    auto waiter = [&]() -> Task<> {
        co_await tw.AwaitCompletion();
        done = true;
    };
    waiter().Forget();
    Frames(5);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_TRUE(done);
}
