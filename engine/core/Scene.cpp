/*
 * Keeps the lists of game objects and components and runs the frame over them. Tick advances the
 * clock, runs posted work and queued starts, takes as many fixed steps as the accumulated time
 * allows, then runs the update, late update and render stages before destroying what was queued.
 * Destroyed entries become null slots, which Compact closes up once no hook pass is running. The
 * hook lists hold slot numbers, so adding components or moving slots marks them stale.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Invoker.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"

namespace Engine {

Scene::Scene() {
    if (!_active) _active = this;
}

Scene::~Scene() {
    ForEachSystem([](SceneSystem& sys) { sys.OnSceneClosing(); });
    Clear();
    // Systems go last, newest first: objects may still use them while being destroyed.
    while (!_systems.empty()) _systems.pop_back();
    if (_active == this) _active = nullptr;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent, bool active) {
    ONDREL_ASSERT_MAIN_THREAD("a scene");
    auto* go = new GameObject(*this, std::move(name));
    if (!active) go->_activeSelf = false;
    Register(go);
    go->_transform = static_cast<Transform*>(go->Attach(std::make_unique<Transform>()));
    // The transform joins the roots even when a parent is given: DetachFromParent, seeing no
    // parent yet, takes it out of that list again before it is added to the parent's children.
    _roots.push_back(go->_transform);
    if (parent) {
        go->_transform->DetachFromParent();
        go->_transform->_parent = parent;
        parent->_children.push_back(go->_transform);
    }
    go->RefreshActive();
    return go;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (Transform* t : _roots) out.push_back(t->gameObject());
    return out;
}

GameObject* Scene::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    // For "Canvas/Panel" this is "Canvas", and "Panel" goes to Transform::Find. Without a slash,
    // npos makes it the whole path. If several roots share the name, the search goes on to the
    // next one when the rest of the path is not found.
    const std::string first = path.substr(0, slash);
    for (Transform* t : _roots) {
        if (t->gameObject()->name() != first) continue;
        if (slash == std::string::npos) return t->gameObject();
        if (Transform* found = t->Find(path.substr(slash + 1))) return found->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindByName(const std::string& name) const {
    // Roots and children are pushed in reverse, so the first of them is popped first and the order
    // is pre-order.
    std::vector<Transform*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject()->name() == name) return t->gameObject();
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

void Scene::Register(GameObject* go) {
    go->_sceneIndex = _objects.size();
    _objects.push_back(go);
}

void Scene::Register(Component* c) {
    ONDREL_ASSERT_MAIN_THREAD("a scene");
    c->_sceneIndex = _components.size();
    _components.push_back(c);
    // Every hook list must be rebuilt to include the newcomer, and the version change does the
    // same for the slot lists kept per type.
    _hookListsStale = 0xFF;
    ++_componentsVersion;
}

void Scene::Unregister(GameObject* go) {
    if (go->_sceneIndex < _objects.size() && _objects[go->_sceneIndex] == go) {
        _objects[go->_sceneIndex] = nullptr;
        _holes = true;
    }
}

void Scene::Unregister(Component* c) {
    // Comparing the slot with the component makes a second call harmless. The slot is nulled, not
    // erased, because erasing would shift the slot numbers that the hook lists and a running pass
    // rely on.
    if (c->_sceneIndex < _components.size() && _components[c->_sceneIndex] == c) {
        _components[c->_sceneIndex] = nullptr;
        _holes = true;
    }
}

void Scene::QueueDestroy(Object* object) {
    ONDREL_ASSERT_MAIN_THREAD("a scene");
    _destroyQueue.emplace_back(object);
}

void Scene::QueueStart(Component* c) {
    if (c->_started || c->_startQueued) return;
    c->_startQueued = true;
    _startQueue.emplace_back(c);
    // Runs parallel to _startQueue: the two are pushed, swapped and cleared together.
    _startQueueFrame.push_back(Time::frameCount());
}

void Scene::RunStartQueue() {
    if (_startQueue.empty()) return;
    std::vector<ObjectRef<Component>> queue;
    std::vector<int64_t> frames;
    // A Start hook may queue further components, so the pass works on swapped-out lists while new
    // entries go to the members.
    queue.swap(_startQueue);
    frames.swap(_startQueueFrame);
    for (size_t i = 0; i < queue.size(); ++i) {
        Component* c = queue[i].Get();
        if (!c) continue;
        // Tick raises frameCount before it gets here. A component queued after frame 5 ended
        // carries 5 and starts in frame 6; one queued by posted work within frame 6 carries 6 and
        // is kept for frame 7.
        if (frames[i] >= Time::frameCount()) {
            // Queued during this frame: waits for the next one.
            _startQueue.push_back(queue[i]);
            _startQueueFrame.push_back(frames[i]);
            continue;
        }
        // Cleared before the checks below, so a component dropped for being inactive can be queued
        // again later.
        c->_startQueued = false;
        if (c->_started || c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is logged and not tried again.
        c->_started = true;
        SafeCall([&] { c->Start(); });
    }
}

template <typename F>
void Scene::ForEachLive(uint8_t hook, F&& f) {
    const int which = hook == Component::FixedUpdateHook ? 0 : hook == Component::UpdateHook ? 1 : 2;
    std::vector<uint32_t>& list = _hookLists[which];
    // Rebuilt only when no pass is running, since an outer pass may be walking this same list.
    if ((_hookListsStale & hook) && _iterating == 0) {
        // Left out for good: empty slots (until the next compaction, which makes the list stale),
        // data components and hooks already found undefined.
        list.clear();
        for (size_t i = 0; i < _components.size(); ++i) {
            const Component* c = _components[i];
            if (c && !(c->_absentHooks & hook) && c->ReceivesFrameHooks()) list.push_back(static_cast<uint32_t>(i));
        }
        _hookListsStale &= static_cast<uint8_t>(~hook);
    }
    ++_iterating;
    auto visit = [&](Component* c) {
        // Checked at each visit and not just when the list is built: an earlier hook in the same
        // pass may have destroyed this component or changed its state.
        if (!c || (c->_absentHooks & hook) || !c->_started || !c->_enableDelivered || !c->ReceivesFrameHooks()) return;
        SafeCall([&] { f(c); });
    };
    if (_hookListsStale & hook) {
        // Inside another pass, with components added since the list was built: every slot.
        const size_t n = _components.size();
        for (size_t i = 0; i < n; ++i) visit(_components[i]);
    } else {
        // Components that come during the pass are not visited, as they would not be below
        // (they start in a later frame); the list itself does not change during the pass.
        const size_t n = list.size();
        for (size_t k = 0; k < n; ++k) visit(_components[list[k]]);
    }
    --_iterating;
}

void Scene::RunFixedStep(float dt) {
    TimeState& clock = Time::state();
    // Update and the delayed calls come after the fixed steps and need the frame's own delta, so
    // it is saved here and put back at the end. fixedTime moves on only after the hooks, which
    // therefore see the time at which the step begins.
    const float frameDelta = clock.deltaTime;
    clock.deltaTime = dt;
    clock.inFixedTimeStep = true;
    ForEachLive(Component::FixedUpdateHook, [](Component* c) { c->FixedUpdate(); });
    ForEachSystem([&](SceneSystem& sys) { sys.OnFixedStep(dt); });
    clock.fixedTime += dt;
    clock.inFixedTimeStep = false;
    clock.deltaTime = frameDelta;
}

void Scene::Tick(float dt) {
    ONDREL_ASSERT_MAIN_THREAD("a scene");
    if (dt < 0) dt = 0;
    // Hooks may ask for Scene::Active(), so this scene is active for the whole frame and a
    // different one that was active before is restored at the end.
    Scene* previous = _active;
    _active = this;
    TimeState& clock = Time::state();
    clock.frameCount += 1;
    clock.unscaledDeltaTime = dt;
    clock.unscaledTime += dt;
    // The cap applies before the scale: with dt 0.5, a maximum of 0.1 and a scale of 2, deltaTime
    // is 0.2. A negative scale counts as 0.
    clock.deltaTime = std::min(dt, clock.maximumDeltaTime) * std::max(0.0f, clock.timeScale);
    clock.time += clock.deltaTime;

    MainThread::Drain();
    ForEachSystem([&](SceneSystem& sys) { sys.OnFrameBegin(); });
    RunStartQueue();

    // The remainder carries over between frames. With a step of 0.02, a frame of 0.05 runs two
    // steps and leaves 0.01 for the next.
    _fixedAccumulator += clock.deltaTime;
    const double step = clock.fixedDeltaTime;
    if (step > 0) {
        // A small tolerance so that frames of exactly one step do not drift by rounding.
        while (_fixedAccumulator + 1e-9 >= step) {
            _fixedAccumulator -= step;
            RunFixedStep(static_cast<float>(step));
        }
        // The tolerance can admit a step slightly early and leave a tiny negative remainder, which
        // is dropped here.
        if (_fixedAccumulator < 0) _fixedAccumulator = 0;
    }

    ForEachLive(Component::UpdateHook, [](Component* c) { c->Update(); });
    Invoker::Advance(clock.deltaTime);
    ForEachSystem([&](SceneSystem& sys) { sys.OnUpdateStage(); });
    ForEachSystem([&](SceneSystem& sys) { sys.OnTweenStage(); });
    ForEachLive(Component::LateUpdateHook, [](Component* c) { c->LateUpdate(); });
    ForEachSystem([&](SceneSystem& sys) { sys.OnRender(); });
    ForEachSystem([&](SceneSystem& sys) { sys.OnEndOfFrame(); });
    ProcessDestroyQueue();
    Compact();
    if (previous && previous != this) _active = previous;
}

// Whole frames only, so the last may overshoot: 1 second in frames of 0.3 takes four ticks and
// covers 1.2.
void Scene::Advance(float seconds, float frameDt) {
    double done = 0;
    while (done + 1e-9 < seconds) {
        Tick(frameDt);
        done += frameDt;
    }
}

void Scene::RunFrames(int frames, float frameDt) {
    for (int i = 0; i < frames; ++i) Tick(frameDt);
}

void Scene::ProcessDestroyQueue() {
    // Destroying may queue more destroys (OnDestroy hooks); run until quiet.
    while (!_destroyQueue.empty()) {
        // Held as references because destroying one object may free another in the same batch,
        // such as its child; that entry then reads empty.
        std::vector<ObjectRef<Object>> queue;
        queue.swap(_destroyQueue);
        for (auto& ref : queue)
            if (Object* o = ref.Get()) o->DestroyNow();
    }
}

void Scene::Compact() {
    // Moving slots during a pass would make its indices point at other components, so the holes
    // wait for a later call.
    if (!_holes || _iterating) return;
    _holes = false;
    size_t j = 0;
    for (size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]) {
            // Unregister finds the entry through this index, so it must follow the component to
            // its new slot.
            c->_sceneIndex = j;
            _components[j++] = c;
        }
    _components.resize(j);
    _hookListsStale = 0xFF;
    ++_componentsVersion;
    j = 0;
    for (size_t i = 0; i < _objects.size(); ++i)
        if (GameObject* g = _objects[i]) {
            g->_sceneIndex = j;
            _objects[j++] = g;
        }
    _objects.resize(j);
}

void Scene::SendApplicationPause(bool paused) {
    // A pause hook may add or destroy components, so the pass runs over a snapshot of references
    // instead of the live list.
    std::vector<ObjectRef<Component>> all;
    all.reserve(_components.size());
    for (Component* c : _components)
        if (c && c->ReceivesFrameHooks()) all.emplace_back(c);
    for (auto& ref : all) {
        Component* c = ref.Get();
        if (c && c->isActiveAndEnabled()) SafeCall([&] { c->OnApplicationPause(paused); });
    }
}

void Scene::Clear() {
    Scene* previous = _active;
    _active = this;
    // Destroy hooks may create new root objects, so this repeats until none are left. Each round
    // copies the roots first, as the list changes while they are destroyed.
    while (!_roots.empty()) {
        std::vector<ObjectRef<GameObject>> roots;
        for (Transform* t : _roots) roots.emplace_back(t->gameObject());
        for (auto& r : roots)
            if (GameObject* g = r.Get()) g->DestroyNow();
    }
    _destroyQueue.clear();
    _startQueue.clear();
    _startQueueFrame.clear();
    Compact();
    _active = previous == this ? this : previous;
}

size_t Scene::objectCount() const {
    return static_cast<size_t>(std::count_if(_objects.begin(), _objects.end(), [](GameObject* g) { return g; }));
}

}  // namespace Engine
