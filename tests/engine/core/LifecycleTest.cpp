#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

std::vector<std::string>* g_trace = nullptr;

struct Probe : Component {
    std::string tag;
    std::function<void(Probe&)> onUpdate;
    void Rec(const char* hook) {
        if (g_trace) g_trace->push_back(name() + ":" + hook);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override {
        Rec("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    Probe* Make(const std::string& name, bool active = true) {
        GameObject* go = scene.CreateGameObject(name, nullptr, active);
        auto* p = go->AddComponent<Probe>();
        p->tag = name;
        return p;
    }
    // One frame of exactly one fixed step.
    void Frame() { scene.Tick(0.02f); }
    std::vector<std::string> Take() {
        auto t = trace;
        trace.clear();
        return t;
    }
    std::vector<std::string> trace;
    Scene scene;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, CreatedActive_AwakeEnableAtOnce_StartNextFrameBeforeFixedUpdate) {
    Make("a");
    EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (V{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, CreatedInactive_NothingUntilActivated) {
    Probe* p = Make("a", false);
    Frame();
    EXPECT_TRUE(Take().empty());
    p->gameObject()->SetActive(true);
    EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (V{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    p->gameObject()->SetActive(false);
    p->gameObject()->SetActive(true);
    EXPECT_EQ(Take(), (V{"a:OnDisable", "a:OnEnable"}));  // Awake and Start run once only
    Frame();
    EXPECT_EQ(Take(), (V{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedInSameFrame_RunsDisableAndDestroyAtFrameEnd) {
    Probe* p = Make("a");
    Frame();
    Take();
    Object::Destroy(p->gameObject());
    EXPECT_TRUE(p->IsAlive());  // takes effect at the end of the frame
    ObjectRef<Probe> ref(p);
    Take();
    Frame();
    // Still updated in the frame it was destroyed in, then torn down at the frame's end.
    EXPECT_EQ(Take(), (V{"a:FixedUpdate", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InstantiatedDuringUpdate_StartsNextFrameNotThisOne) {
    Probe* spawner = Make("s");
    Frame();
    Take();
    bool spawned = false;
    spawner->onUpdate = [&](Probe&) {
        if (spawned) return;
        spawned = true;
        Make("n");
    };
    Frame();
    EXPECT_EQ(Take(), (V{"s:FixedUpdate", "s:Update", "n:Awake", "n:OnEnable", "s:LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(),
              (V{"n:Start", "s:FixedUpdate", "n:FixedUpdate", "s:Update", "n:Update", "s:LateUpdate", "n:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsAwakeButNoEnableOrUpdates) {
    GameObject* go = scene.CreateGameObject("p", nullptr, false);
    auto* p = go->AddComponent<Probe>();
    p->tag = "p";
    p->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"p:Awake"}));
    Frame();
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (V{"p:OnEnable", "p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsParentsAndReparenting) {
    Probe* parent = Make("p");
    Probe* child = Make("c");
    child->transform()->SetParent(parent->transform());
    parent->gameObject()->SetActive(false);
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    EXPECT_TRUE(child->gameObject()->activeSelf());
    Take();
    child->transform()->SetParent(nullptr);  // leaves the inactive parent: wakes up
    EXPECT_TRUE(child->gameObject()->activeInHierarchy());
    EXPECT_EQ(Take(), (V{"c:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndComponents) {
    Probe* parent = Make("p");
    Probe* child = Make("c");
    child->transform()->SetParent(parent->transform());
    ObjectRef<GameObject> childGo(child->gameObject());
    Take();
    Object::Destroy(parent->gameObject());
    Object::DestroyImmediate(parent->gameObject());
    auto t = Take();
    EXPECT_EQ(t, (V{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
    EXPECT_FALSE(childGo);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyComponentOnlyKeepsObject) {
    Probe* p = Make("p");
    GameObject* go = p->gameObject();
    Take();
    Object::DestroyImmediate(p);
    EXPECT_EQ(Take(), (V{"p:OnDisable", "p:OnDestroy"}));
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateIsSafe) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Frame();
    Take();
    a->onUpdate = [&](Probe&) { Object::DestroyImmediate(b->gameObject()); };
    Frame();
    EXPECT_EQ(Take(), (V{"a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:OnDisable", "b:OnDestroy", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectNeverActivatedGetsNoDestroyHook) {
    Probe* p = Make("a", false);
    Object::DestroyImmediate(p->gameObject());
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ExceptionInHookIsLoggedAndFrameGoesOn) {
    LogCapture log;
    Probe* a = Make("a");
    Make("b");
    Frame();
    Take();
    a->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
    auto t = Take();
    EXPECT_NE(std::find(t.begin(), t.end(), "b:Update"), t.end());
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAccumulator) {
    Make("a");
    Frame();
    Take();
    scene.Tick(0.05f);  // 2.5 steps: two run, half a step carries over
    auto count = [](const V& t) { return std::count(t.begin(), t.end(), "a:FixedUpdate"); };
    EXPECT_EQ(count(Take()), 2);
    scene.Tick(0.01f);
    EXPECT_EQ(count(Take()), 1);
    Time::SetTimeScale(0.0f);
    scene.Tick(0.5f);
    EXPECT_EQ(count(Take()), 0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
}

TEST_F(LifecycleTest, FindObjectsOfTypeActiveOrAll) {
    Make("a");
    Probe* b = Make("b");
    b->gameObject()->SetActive(false);
    EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(scene.FindObjectsOfType<Probe>(true).size(), 2u);
}

TEST_F(LifecycleTest, ApplicationPauseReachesEnabledComponents) {
    struct PauseProbe : Component {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* p = scene.CreateGameObject("p")->AddComponent<PauseProbe>();
    Application::SetPaused(true);
    Application::SetPaused(false);
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}

namespace {

// Components that define only some of the frame hooks, directly or through a base class.
struct UpdateOnly : Component {
    void Update() override {
        if (g_trace) g_trace->push_back(name() + ":Update");
    }
};
struct FixedAndLate : Component {
    void FixedUpdate() override {
        if (g_trace) g_trace->push_back(name() + ":FixedUpdate");
    }
    void LateUpdate() override {
        if (g_trace) g_trace->push_back(name() + ":LateUpdate");
    }
};
struct InheritsUpdate : UpdateOnly {};
struct NoFrameHooks : Component {};

}  // namespace

// The scene stops calling a hook a component leaves undefined; one it defines, itself or in a
// base class, runs in every frame and in scene order, beside components of other kinds.
TEST_F(LifecycleTest, HooksAComponentDefinesRunEveryFrameAndInOrderBesideOnesThatDefineNone) {
    scene.CreateGameObject("A")->AddComponent<UpdateOnly>();
    scene.CreateGameObject("B")->AddComponent<NoFrameHooks>();
    scene.CreateGameObject("C")->AddComponent<FixedAndLate>();
    scene.CreateGameObject("D")->AddComponent<InheritsUpdate>();
    Frame();  // Start
    Take();
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(Take(), (V{"C:FixedUpdate", "A:Update", "D:Update", "C:LateUpdate"})) << "frame " << i;
    }
    // A second component of a kind whose hook was found undefined on another still runs its own.
    GameObject* e = scene.CreateGameObject("E");
    e->AddComponent<NoFrameHooks>();
    e->AddComponent<UpdateOnly>();
    Frame();
    Frame();
    EXPECT_EQ(Take(), (V{"C:FixedUpdate", "A:Update", "D:Update", "E:Update", "C:LateUpdate", "C:FixedUpdate",
                         "A:Update", "D:Update", "E:Update", "C:LateUpdate"}));
}

namespace {

struct Marker final : Component {};

std::vector<std::string> Names(const std::vector<Marker*>& found) {
    std::vector<std::string> out;
    for (const Marker* m : found) out.push_back(m->gameObject()->name());
    return out;
}

}  // namespace

// Scene-wide finds keep what they found until components come or the scene compacts its slots:
// each find after a change must see the scene as it is, in creation order.
TEST_F(LifecycleTest, FindsSeeComponentsThatCameWentOrMovedSinceTheLastFind) {
    auto make = [&](const char* name) { return scene.CreateGameObject(name)->AddComponent<Marker>(); };
    make("a");
    Marker* b = make("b");
    EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>()), (V{"a", "b"}));
    make("c");
    EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>()), (V{"a", "b", "c"}));
    Object::Destroy(b->gameObject());
    // Until the end of the frame only the object is pending; its components are still found.
    EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>()), (V{"a", "b", "c"}));
    Frame();  // destroyed and compacted
    EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>()), (V{"a", "c"}));
    make("d");
    scene.FindObjectOfType<Marker>()->gameObject()->SetActive(false);
    EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>()), (V{"c", "d"}));
    EXPECT_EQ(Names(scene.FindObjectsOfType<Marker>(true)), (V{"a", "c", "d"}));
    EXPECT_EQ(scene.FindObjectOfType<Marker>()->gameObject()->name(), "c");
    // A find of a base class sees every kind derived from it, beside the final kind's own list.
    scene.CreateGameObject("e")->AddComponent<InheritsUpdate>();
    EXPECT_EQ(scene.FindObjectsOfType<UpdateOnly>().size(), 1u);
    EXPECT_EQ(scene.FindObjectsOfType<Component>(true).size(), 4u + 4u);  // and every transform
}

// Kinds at namespace scope, not in an unnamed namespace: their type records carry plain names,
// the case where telling two kinds apart must not come down to their names.
namespace lookup_kinds {
struct Left final : Component {};
struct Right final : Component {};
struct LeftHanded final : Component {};  // a name that begins like another's
}  // namespace lookup_kinds

TEST_F(LifecycleTest, LookupOfAFinalKindFindsThatKindAndNoOther) {
    using namespace lookup_kinds;
    GameObject* both = scene.CreateGameObject("both");
    auto* right = both->AddComponent<Right>();
    auto* left = both->AddComponent<Left>();
    GameObject* one = scene.CreateGameObject("one");
    auto* handed = one->AddComponent<LeftHanded>();
    EXPECT_EQ(both->GetComponent<Left>(), left);
    EXPECT_EQ(both->GetComponent<Right>(), right);
    EXPECT_EQ(both->GetComponent<LeftHanded>(), nullptr);
    EXPECT_EQ(one->GetComponent<Left>(), nullptr);
    EXPECT_EQ(one->GetComponent<LeftHanded>(), handed);
    EXPECT_EQ(scene.FindObjectsOfType<Left>().size(), 1u);
    EXPECT_EQ(scene.FindObjectOfType<LeftHanded>(), handed);
}
