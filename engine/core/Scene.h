#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Transform.h"

namespace Engine {

// Owns the game objects of a running world and drives the frame loop. One scene is active at a
// time; constructing a scene makes it active when none is. A scene advances Time but never
// resets it: the owner of the frame loop starts the clock over when a run does.
class Scene {
public:
    Scene();
    // A scene that never becomes active: it keeps inactive prototypes
    // (loaded templates) outside every running world.
    struct Holding {};
    explicit Scene(Holding) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Active() { return _active; }
    void MakeActive() { _active = this; }

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr, bool active = true);

    // One frame of unscaled length dt (seconds).
    void Tick(float dt);
    // Runs frames of fixed length until `seconds` of unscaled time have passed.
    void Advance(float seconds, float frameDt = 1.0f / 60.0f);
    void RunFrames(int frames, float frameDt = 1.0f / 60.0f);

    const std::vector<Transform*>& rootTransforms() const { return _roots; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Path of names from a root, "Canvas/Panel/Button".
    GameObject* Find(const std::string& path) const;
    // Pre-order search for the first object with this name.
    GameObject* FindByName(const std::string& name) const;

    // Components of type T on active objects (or all, with includeInactive), creation order.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (uint32_t slot : SlotsOfType<T>()) {
            Component* c = _components[slot];
            if (!c || c->IsDestroyPending()) continue;
            if (includeInactive || c->gameObject()->activeInHierarchy()) out.push_back(ComponentCast<T>(c));
        }
        return out;
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (uint32_t slot : SlotsOfType<T>()) {
            Component* c = _components[slot];
            if (!c || c->IsDestroyPending()) continue;
            if (includeInactive || c->gameObject()->activeInHierarchy()) return ComponentCast<T>(c);
        }
        return nullptr;
    }

    // Systems: one instance of each type, created on first use.
    template <typename T>
    T& System() {
        if (T* s = FindSystem<T>()) return *s;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        raw->_scene = this;
        _systems.push_back({&typeid(T), std::move(owned)});
        return *raw;
    }
    template <typename T>
    T* FindSystem() const {
        // By the type record's address, as ComponentCast does: code asks for systems every step.
        for (auto& [type, sys] : _systems)
            if (type == &typeid(T)) return static_cast<T*>(sys.get());
        return nullptr;
    }

    void SendApplicationPause(bool paused);

    // Destroys every object now (hooks included); systems stay.
    void Clear();
    size_t objectCount() const;
    // Entries of the object and component lists, destroyed ones included until compaction.
    size_t listedCount() const { return _objects.size() + _components.size(); }
    // Moves on whenever a component joins the scene or the lists are compacted after destroying:
    // what was found by a scene-wide search stays the answer while it holds.
    uint64_t componentsVersion() const { return _componentsVersion; }
    // Drops the entries of destroyed objects from the lists. Tick does it every frame; a scene
    // that is never ticked (the one holding loaded templates) does it after destroying.
    void Compact();

    // Runs a hook, logging an escaping exception instead of ending the frame.
    template <typename F>
    static void SafeCall(F&& f);

private:
    friend class Object;
    friend class GameObject;
    friend class Transform;
    friend class Component;
    void QueueDestroy(Object* object);
    void QueueStart(Component* c);
    void Register(GameObject* go);
    void Register(Component* c);
    void Unregister(GameObject* go);
    void Unregister(Component* c);
    void RunStartQueue();
    void RunFixedStep(float dt);
    void ProcessDestroyQueue();
    template <typename F>
    void ForEachLive(uint8_t hook, F&& f);
    // The slots in _components, in order, of the components that are a T. A slot holds the same
    // component until it is emptied, and only registering and compacting move or add any, so the
    // list is kept until one of those happens: scene-wide finds (the main camera, the game) run
    // in every frame over scenes of a thousand components and more.
    template <typename T>
    const std::vector<uint32_t>& SlotsOfType() const {
        TypeSlots& entry = _typeSlots[std::type_index(typeid(T))];
        if (entry.version != _componentsVersion) {
            entry.slots.clear();
            for (size_t i = 0; i < _components.size(); ++i)
                if (_components[i] && ComponentCast<T>(_components[i])) entry.slots.push_back(static_cast<uint32_t>(i));
            entry.version = _componentsVersion;
        }
        return entry.slots;
    }
    void HookFoundAbsent(uint8_t hook) { _hookListsStale |= hook; }
    // Runs a stage hook of every system by index: a hook may create a system (System<T>()), which
    // grows the list; the new one takes part from the next stage on.
    template <typename F>
    void ForEachSystem(F&& f) {
        const size_t count = _systems.size();
        for (size_t i = 0; i < count; ++i) {
            SceneSystem* sys = _systems[i].second.get();
            SafeCall([&] { f(*sys); });
        }
    }

    static inline Scene* _active = nullptr;
    std::vector<Transform*> _roots;
    std::vector<GameObject*> _objects;    // owned; null where destroyed until compaction
    std::vector<Component*> _components;  // not owned; null where destroyed
    std::vector<ObjectRef<Component>> _startQueue;
    std::vector<int64_t> _startQueueFrame;
    std::vector<ObjectRef<Object>> _destroyQueue;
    std::vector<std::pair<const std::type_info*, std::unique_ptr<SceneSystem>>> _systems;
    // Per frame hook (FixedUpdate, Update, LateUpdate): the indices in _components, in order, of
    // the components that may define it, so that a frame visits those alone. Rebuilt before a
    // pass when components came, were compacted or found to leave the hook undefined.
    std::vector<uint32_t> _hookLists[3];
    uint8_t _hookListsStale = 0xFF;
    struct TypeSlots {
        uint64_t version = 0;
        std::vector<uint32_t> slots;
    };
    mutable std::unordered_map<std::type_index, TypeSlots> _typeSlots;
    uint64_t _componentsVersion = 1;  // moves on whenever a slot is added or the slots are compacted
    double _fixedAccumulator = 0.0;
    int _iterating = 0;
    bool _holes = false;
};

}  // namespace Engine

#include "engine/core/Log.h"

namespace Engine {
template <typename F>
void Scene::SafeCall(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        Log::Write(LogLevel::Exception, "exception: (not a std::exception)");
    }
}
}  // namespace Engine
