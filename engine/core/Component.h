#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// A piece of behaviour or data attached to a GameObject. Hooks run in the usual order:
// Awake (on creation or first activation), OnEnable, Start (once, before the first FixedUpdate
// or Update, never in the frame the component was created by running code), FixedUpdate,
// Update, LateUpdate, OnDisable, OnDestroy; contact and trigger hooks after each physics step.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    const std::string& name() const override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // FixedUpdate, Update and LateUpdate: see below.
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationPause(bool) {}

    // False for pure data components (Transform) that take no part in the frame loop.
    virtual bool ReceivesFrameHooks() const { return true; }

    bool hasStarted() const { return _started; }
    bool hasAwoken() const { return _awoken; }

protected:
    Scene* OwningScene() const override;
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Scene;

    // The per-frame hooks. Most components override none of them, and the scene calls each hook
    // of every live component in every frame: a body below runs only where the hook is not
    // overridden and marks it absent, and the scene stops calling it. They are private so that an
    // override cannot call one and be taken for absent.
    enum : uint8_t { FixedUpdateHook = 1, UpdateHook = 2, LateUpdateHook = 4 };
    virtual void FixedUpdate() { MarkAbsent(FixedUpdateHook); }
    virtual void Update() { MarkAbsent(UpdateHook); }
    virtual void LateUpdate() { MarkAbsent(LateUpdateHook); }
    void MarkAbsent(uint8_t hook);

    GameObject* _gameObject = nullptr;
    uint8_t _absentHooks = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableDelivered = false;  // OnEnable ran and OnDisable has not
    bool _startQueued = false;
    bool _destroyHooksRun = false;
    size_t _sceneIndex = 0;
};

// `c` as a T, or null. A final T is told by its exact type, which costs a comparison where
// dynamic_cast walks the class tree; lookups of components run in every frame. The comparison is
// of the type records' addresses: every component type lives in the one program image (the game,
// the tools and the tests link the engine statically), where each type has a single record, and
// comparing by value would compare the types' names as strings whenever the types differ.
template <typename T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_final_v<T>) {
        const Component& ref = *c;
        return &typeid(ref) == &typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// Behaviours are components with an enabled flag; every component here has one.
using Behaviour = Component;
using MonoBehaviour = Component;

}  // namespace Engine
