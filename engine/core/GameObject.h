/*
 * Defines the scene node and the component lookups built on it. A GameObject owns its components
 * and reaches its parent and children through a plain pointer to its Transform, which the
 * recursive lookups follow. The steps that run hooks and free memory are private, and Transform,
 * Component and Scene may call them as friends. The templates at the end need the complete
 * GameObject type, and Component's own lookups simply forward to it.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Transform.h"

namespace Engine {

class Component;
class Transform;
// A forward declaration is enough, as this header uses Scene only by pointer and reference.
class Scene;

// A node of the scene: name, layer (0-31), tag, active flag, components and (through its
// Transform) ordered children. Create through Scene::CreateGameObject or GameObject::Create.
class GameObject final : public Object {
public:
    // Leaves the Transform null and the object inactive, so the node is not usable in the
    // hierarchy until both have been set up.
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    // Creates a game object in the active scene, optionally under a parent.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    const std::string& name() const override { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int layer() const { return _layer; }
    void SetLayer(int layer);
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }

    Transform* transform() const { return _transform; }
    Scene& scene() const { return *_scene; }

    bool activeSelf() const { return _activeSelf; }
    // True only when the ancestors are active too: a child switched on under an inactive parent
    // has activeSelf true and this false.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    // The object keeps ownership and the caller gets a plain pointer. If the object is active,
    // Awake and OnEnable have already been called when this returns.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move, because Attach returns only the base type.
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Takes ownership of a component made elsewhere (used by the content loader).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // Returns the first match in the order of attachment. A component waiting for destruction is
    // passed over, although it is still in the list.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && c->IsAlive() && !c->IsDestroyPending()) return t;
        return nullptr;
    }
    // Appends to `out` without clearing it, which lets GetComponentsInChildren gather a whole
    // subtree in one vector.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object first, then its children depth first in order.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // The search starts at this object itself, then moves up to the root.
    template <typename T>
    T* GetComponentInParent() const;

    // May include components that wait for destruction. Adding or removing a component while
    // iterating invalidates the iterators.
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Delivers a physics or pause message to every enabled component of this object.
    template <typename F>
    void SendToComponents(F&& f);

protected:
    Scene* OwningScene() const override { return _scene; }
    // Ends by deleting this object and its subtree, so the pointer is dead afterwards.
    void DestroyNow() override;

private:
    friend class Transform;
    friend class Component;
    friend class Scene;
    Component* Attach(std::unique_ptr<Component> component);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    // Recomputes activeInHierarchy and runs the enable/disable hooks of what changed.
    void RefreshActive();
    void RunDisableHooks();
    void RunDestroyHooks();
    void RemoveComponent(Component* c);
    void MarkSubtreePending();
    void FreeSubtree();

    // Not owned. It is taken from a reference, so it starts out non-null.
    Scene* _scene;
    std::string _name;
    // CompareTag("Untagged") is therefore true for an object that was never given a tag.
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    // Starts false so that the first RefreshActive of an active object sees a change and delivers
    // the hooks.
    bool _activeInHierarchy = false;
    // Set once by DestroyNow to keep it from being entered twice.
    bool _destroying = false;
    // Not owned through this pointer: the Transform is itself the first entry of _components.
    Transform* _transform = nullptr;
    // The order matters: teardown removes from the back, so the Transform goes last.
    std::vector<std::unique_ptr<Component>> _components;
    size_t _sceneIndex = 0;
};

}  // namespace Engine

namespace Engine {

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    // One inactive object cuts off its whole subtree, since nothing below it can be active in the
    // hierarchy.
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (size_t i = 0; i < _transform->childCount(); ++i)
        _transform->GetChild(i)->gameObject()->GetComponentsInChildren(out, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    // The object's own component wins over any in its children, and an earlier child's whole
    // branch is searched before the next child.
    if (T* t = GetComponent<T>()) return t;
    for (size_t i = 0; i < _transform->childCount(); ++i)
        if (T* t = _transform->GetChild(i)->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    // There is no active check on the way up, so a component on an inactive ancestor is found as
    // well.
    for (Transform* t = _transform; t; t = t->parent())
        if (T* c = t->gameObject()->template GetComponent<T>()) return c;
    return nullptr;
}

template <typename F>
void GameObject::SendToComponents(F&& f) {
    // The copy lets f add or remove components. One added during the loop does not get this
    // message.
    std::vector<ObjectRef<Component>> snapshot;
    snapshot.reserve(_components.size());
    for (auto& c : _components) snapshot.emplace_back(c.get());
    for (auto& ref : snapshot) {
        Component* c = ref.Get();
        // Checked at delivery, not when the snapshot was made: with A, B and C, if A's handler
        // disables B, only C still gets the message. f is called directly, so an exception from it
        // ends the loop.
        if (c && c->isActiveAndEnabled() && c->ReceivesFrameHooks()) f(*c);
    }
}

}  // namespace Engine

namespace Engine {
// Needs _gameObject, which Attach sets after construction, so these lookups cannot be used in a
// component's constructor.
template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}
}  // namespace Engine
