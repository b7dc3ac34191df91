/*
 * Checks the small shared pieces of the engine core: events and subscriptions, references that
 * empty when their object dies, seeded random numbers, layer names and the log. The event tests
 * record calls in locals that the listeners capture by reference, so an id or subscription
 * assigned late is read at the time of the call. Random numbers, layer names and the log are
 * reached through static calls, so those tests first set up the state they rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Event.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "tests/support/TempDir.h"

using namespace Engine;

TEST(EventTest, OrderAndChangesDuringACall) {
    Event<int> e;
    std::vector<std::string> seen;
    // Declared ahead of the listeners because the third one captures it by reference and needs the
    // id that the second Add returns.
    ListenerId second = 0;
    e.Add([&](int v) { seen.push_back("a" + std::to_string(v)); });
    second = e.Add([&](int v) {
        seen.push_back("b" + std::to_string(v));
        e.Add([&](int w) { seen.push_back("late" + std::to_string(w)); });  // not called by this call
    });
    // Removes the second listener after it has already run in this call, so b1 is still seen; in
    // the next call the same Remove finds nothing left to drop.
    e.Add([&](int v) {
        seen.push_back("c" + std::to_string(v));
        e.Remove(second);
    });
    int owner = 0;
    // The address passed along is the owner's key: RemoveOwner drops the listener by it, with no
    // id kept.
    e.Add([&](int) { seen.push_back("owned"); }, &owner);
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "c1", "owned"}));
    seen.clear();
    e.RemoveOwner(&owner);
    e.Invoke(2);
    // The b listener ran only once, so just one late listener was added, and it comes last.
    EXPECT_EQ(seen, (std::vector<std::string>{"a2", "c2", "late2"}));
    e.RemoveAll();
    EXPECT_TRUE(e.Empty());
}

TEST(EventTest, RemovedDuringCallIsNotCalledAfterward) {
    Event<> e;
    int calls = 0;
    ListenerId later = 0;
    // Reads the id during Invoke, when it is already set, and removes a listener whose turn in
    // that same call has not come yet.
    e.Add([&] { e.Remove(later); });
    later = e.Add([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 0);
}

TEST(EventTest, ASubscriptionRemovesItsListenerWhenItGoesAndOutlivesItsEvent) {
    Event<int> e;
    int calls = 0;
    {
        Subscription held = e.Subscribe([&](int) { ++calls; });
        EXPECT_TRUE(held.active());
        e.Invoke(1);
    }
    e.Invoke(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(e.Empty());

    // Moved and assigned over: the one it held goes, the moved one stays with its new holder.
    Subscription a = e.Subscribe([&](int) { calls += 10; });
    Subscription b = e.Subscribe([&](int) { calls += 100; });
    a = std::move(b);
    EXPECT_FALSE(b.active());
    e.Invoke(3);
    // 1 from the first block plus 100 from the moved listener; the one adding 10 went when its
    // holder was assigned over.
    EXPECT_EQ(calls, 101);
    // A listener that resets its own subscription during a call: that call goes on.
    Subscription self;
    self = e.Subscribe([&](int) { self.Reset(); });
    e.Invoke(4);
    // The one left is the listener that a took over from b.
    EXPECT_EQ(e.Count(), 1u);

    // The event goes first: the subscription reads inactive and goes quietly.
    auto shortLived = std::make_unique<Event<>>();
    Subscription late = shortLived->Subscribe([] {});
    shortLived.reset();
    EXPECT_FALSE(late.active());
    late.Reset();
}

TEST(ObjectRefTest, ReadsEmptyOnceDestroyed) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("g");
    ObjectRef<GameObject> ref(go);
    // The transform is never destroyed by name here; its reference must empty because it goes with
    // its object.
    ObjectRef<Transform> tref(go->transform());
    EXPECT_EQ(ref.Get(), go);
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // until the end of the frame
    scene.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    EXPECT_TRUE(ref == nullptr);
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
    Random::InitState(42);
    std::vector<float> a;
    for (int i = 0; i < 1000; ++i) a.push_back(Random::Value());
    Random::InitState(42);
    // Exact equality is meant: the same seed has to give the same floats, not merely close ones.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(Random::Value(), a[static_cast<size_t>(i)]);
    for (float v : a) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    for (int i = 0; i < 200; ++i) {
        // The integer range leaves out its upper end, so only 3, 4 and 5 may come, while Value may
        // reach 1.0 itself.
        const int r = Random::Range(3, 6);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 6);
    }
}

TEST(LayerMaskTest, NamesAndMasks) {
    Layers::ResetNames();
    Layers::SetName(8, "Ground");
    Layers::SetName(9, "Wave");
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    // This name was not set above, so it is there after a reset.
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // An unknown name adds no bit: the mask is 256 + 512 = 768, with nothing from the -1 that
    // NameToLayer gives for it.
    const LayerMask m = LayerMask::GetMask({"Ground", "Wave", "Nope"});
    EXPECT_EQ(m.value, (1u << 8) | (1u << 9));
    EXPECT_TRUE(m.Contains(9));
    EXPECT_FALSE(m.Contains(2));
    Layers::ResetNames();
}

TEST(LogTest, CapturesAndWritesUtf8ToTheFile) {
    const TestSupport::TempDir dir("log");
    const auto path = dir / "test.log";
    Log::OpenFile(path.string());
    LogCapture capture;
    Log::Info("关卡 {0} 开始", 3);
    Log::Warning("w {}", "x");
    Log::Error("e");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "关卡 3 开始"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    // Read while the log has not been told to close the file, so the text must have been written
    // out by now; binary mode keeps the UTF-8 bytes as they are.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("关卡 3 开始"), std::string::npos);
}
