/*
 * Checks how an Actions list runs: steps go in order, each awaited before the next, and the
 * returned Task completes when the list ends. Record steps write to the fixture's log, which shows
 * what ran, with which self and target, and when. Waits and tweens advance only with scene frames,
 * so tests step time through Frames and look at the Task in between. The later tests cover failing
 * steps, destroyed objects and the instructions for activating, moving and rotating.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/InstructionGameObjectSetActive.h"
#include "engine/actions/InstructionTransformMove.h"
#include "engine/actions/InstructionTransformRotate.h"
#include "engine/actions/InstructionWait.h"
#include "engine/async/Async.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

// Records that it ran, with whom, and at what game time.
struct Record final : Instruction {
    // Not owned; the vector has to outlive any run that may still reach this step.
    std::vector<std::string>* out = nullptr;
    std::string tag;
    bool fail = false;
    std::string Title() const override { return "Record " + tag; }
    Task<> Run(const Args& args) override {
        if (fail) throw std::runtime_error("broken step");
        // Time is written in whole tenths of a second, rounded to the nearest: 0.5 s gives 5.5
        // after the added half and is cut to 5. This keeps the text stable against small
        // frame-time errors.
        out->push_back(tag + " self=" + (args.self ? args.self->name() : "-") +
                       " target=" + (args.target ? args.target->name() : "-") +
                       " t=" + std::to_string(static_cast<int>(Time::time() * 10 + 0.5)));
        co_return;
    }
};

class ActionsTest : public ::testing::Test {
protected:
    // The returned step belongs to the list, so the reference must not be used after the list is
    // cleared.
    Record& Rec(Actions& a, std::string tag) {
        auto& r = a.Add<Record>();
        r.out = &log;
        r.tag = std::move(tag);
        return r;
    }
    InstructionWait& Wait(Actions& a, float seconds) {
        auto& w = a.Add<InstructionWait>();
        w.seconds = seconds;
        return w;
    }
    void Frames(float seconds) { scene.Advance(seconds, 0.02f); }

    Scene scene;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ActionsTest, StepsRunInOrderEachAwaitedWithSelfAndTarget) {
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* target = scene.CreateGameObject("Bomb");
    auto* actions = holder->AddComponent<Actions>();
    Rec(*actions, "a");
    Wait(*actions, 0.5f);
    Rec(*actions, "b");

    Task<> run = actions->Run(target);
    EXPECT_EQ(log, (std::vector<std::string>{"a self=Holder target=Bomb t=0"}));  // starts at once
    actions->instructions.clear();                                                // edits only affect later runs
    Frames(0.4f);
    EXPECT_FALSE(run.IsCompleted());
    // The total is now 0.6 s, past the wait of 0.5 s; "b" is stamped t=5, the moment the wait
    // ended, not the moment of this check.
    Frames(0.2f);
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_EQ(log.back(), "b self=Holder target=Bomb t=5");

    // An empty list, or a run without target, completes at once.
    log.clear();
    Task<> empty = actions->Run();
    EXPECT_TRUE(empty.IsCompleted());
    Rec(*actions, "c");
    Task<> noTarget = actions->Run();
    EXPECT_TRUE(noTarget.IsCompleted());
    EXPECT_EQ(log, (std::vector<std::string>{"c self=Holder target=- t=6"}));
}

TEST_F(ActionsTest, FailingStepIsLoggedAndEndsTheRun) {
    auto* actions = scene.CreateGameObject("Holder")->AddComponent<Actions>();
    Rec(*actions, "a");
    Rec(*actions, "broken").fail = true;
    Rec(*actions, "never");
    LogCapture capture;
    Task<> run = actions->Run();
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_FALSE(run.IsFaulted());
    EXPECT_EQ(log.size(), 1u);
    // Steps are numbered from 1 in the message, so the second one is step 2. The run handles the
    // error itself: its Task completes without a fault, and the third step does not run.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Actions on 'Holder': step 2 (Record broken) failed: broken step"));
}

TEST_F(ActionsTest, DestroyingTheHolderMidRunRunsNoLaterStep) {
    GameObject* holder = scene.CreateGameObject("Holder");
    auto* actions = holder->AddComponent<Actions>();
    Wait(*actions, 0.3f);
    Rec(*actions, "after");
    actions->Run().Forget();
    Frames(0.1f);
    Object::Destroy(holder);
    // Runs well past the 0.3 s wait, so "after" would have been logged if the run had outlived its
    // holder.
    Frames(0.5f);
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionsTest, StarterInstructionsActOnTheirObjects) {
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* panel = scene.CreateGameObject("Panel");
    GameObject* box = scene.CreateGameObject("Box");
    auto* actions = holder->AddComponent<Actions>();

    auto& hide = actions->Add<InstructionGameObjectSetActive>();
    hide.gameObject = PropertyGetGameObject::Fixed(panel);
    hide.active = false;
    auto& move = actions->Add<InstructionTransformMove>();
    move.transform = PropertyGetGameObject::Target();
    move.position = {2.0f, 4.0f, 0.0f};
    move.duration = 0.5f;
    move.ease = Ease::Linear;
    auto& turn = actions->Add<InstructionTransformRotate>();
    turn.transform = PropertyGetGameObject::Target();
    turn.rotation = {0.0f, 90.0f, 0.0f};
    turn.duration = 0.0f;  // at once
    auto& show = actions->Add<InstructionGameObjectSetActive>();
    show.gameObject = PropertyGetGameObject::Self();
    show.active = true;

    EXPECT_EQ(hide.Title(), "Deactivate Panel");
    EXPECT_EQ(move.Title(), "Move Target to (2, 4, 0) in 0.5 s");

    holder->SetActive(false);  // the list runs on demand, active or not
    Task<> run = actions->Run(box);
    EXPECT_FALSE(panel->activeSelf());
    // About half of the 0.5 s move: linear easing gives x near 2 * 0.26 / 0.5 = 1.04. A frame of
    // 0.02 s moves x by 0.08, which the tolerance of 0.15 covers.
    Frames(0.26f);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_NEAR(box->transform()->position().x, 1.0f, 0.15f);
    // Activating the holder is the last step, so it must still be inactive while the move is under
    // way.
    EXPECT_FALSE(holder->activeSelf());
    Frames(0.4f);
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_NEAR(glm::distance(box->transform()->position(), glm::vec3(2, 4, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(box->transform()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(holder->activeSelf());
}

TEST_F(ActionsTest, TweenStepEndsWhenItsObjectDies) {
    GameObject* box = scene.CreateGameObject("Box");
    auto* actions = scene.CreateGameObject("Holder")->AddComponent<Actions>();
    auto& move = actions->Add<InstructionTransformMove>();
    move.transform = PropertyGetGameObject::Fixed(box);
    move.position = {5.0f, 0.0f, 0.0f};
    move.duration = 2.0f;
    Rec(*actions, "after");
    Task<> run = actions->Run();
    Frames(0.2f);
    Object::Destroy(box);
    Frames(0.2f);
    // The tween would have taken 2 s but ends with its box after about 0.2 s. Unlike the loss of
    // the holder, this does not stop the list: the one log entry is "after".
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_EQ(log.size(), 1u);
}
