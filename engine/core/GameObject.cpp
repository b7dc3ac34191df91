/*
 * Drives the life of scene nodes: components are attached and get their Awake, OnEnable, OnDisable
 * and OnDestroy hooks as objects turn active, inactive or go away. Attach and RefreshActive lead
 * to ActivateComponent, which leaves Start to the scene's queue. DestroyNow marks the subtree,
 * runs the disable and then the destroy hooks, detaches and finally frees it, in that order. Hooks
 * are free to change or destroy objects, so the loops that call them walk ObjectRef snapshots and
 * look each entry up again before use.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    // A given parent decides the scene, so a child lands beside its parent even while another
    // scene is active.
    Scene* scene = parent ? &parent->gameObject()->scene() : Scene::Active();
    if (!scene) throw ONDREL_LOGIC_ERROR("GameObject::Create: no active scene");
    return scene->CreateGameObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
    // The range matches the bits of a LayerMask: layer 31 is the top bit, 1u << 31.
    if (layer < 0 || layer > 31) throw std::out_of_range("layer must be 0-31");
    _layer = layer;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before registration and before the hooks, so Awake can already reach its
    // game object. On an inactive object Awake waits until RefreshActive turns it on.
    c->_gameObject = this;
    _components.push_back(std::move(component));
    _scene->Register(c);
    if (_activeInHierarchy) ActivateComponent(c);
    return c;
}

void GameObject::ActivateComponent(Component* c) {
    if (!c->ReceivesFrameHooks()) return;
    // Awake may delete the component; only this reference can tell afterwards, as c would dangle.
    ObjectRef<Component> ref(c);
    if (!c->_awoken) {
        // Set before the call, so that an activation started from inside Awake does not wake it
        // twice.
        c->_awoken = true;
        Scene::SafeCall([&] { c->Awake(); });
    }
    // Awake may have deactivated, disabled or destroyed what it woke.
    if (!ref || c->IsDestroyPending() || !_activeInHierarchy || !c->_enabled || c->_enableDelivered) return;
    // Pairs the hooks: DeactivateComponent sends OnDisable only while this is set.
    c->_enableDelivered = true;
    Scene::SafeCall([&] { c->OnEnable(); });
    // A component that is enabled again after its Start is not queued a second time.
    if (ref && !c->_started) _scene->QueueStart(c);
}

void GameObject::DeactivateComponent(Component* c) {
    if (!c->_enableDelivered) return;
    // Cleared first, so that a nested deactivation from OnDisable finds nothing left to deliver.
    c->_enableDelivered = false;
    Scene::SafeCall([&] { c->OnDisable(); });
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    RefreshActive();
}

// An object is active when its own flag is on, its parent is active and it is not being destroyed.
// With its own flag on under an inactive parent, the result is false. If the result is unchanged
// the walk stops here, because the children see the same parent state as before.
void GameObject::RefreshActive() {
    const Transform* parent = _transform ? _transform->parent() : nullptr;
    const bool parentActive = parent ? parent->gameObject()->_activeInHierarchy : true;
    const bool now = _activeSelf && parentActive && !IsDestroyPending();
    if (now == _activeInHierarchy) return;
    // Stored before any hook runs, since ActivateComponent and the children's own RefreshActive
    // read it.
    _activeInHierarchy = now;
    ObjectRef<GameObject> self(this);
    std::vector<ObjectRef<Component>> comps;
    comps.reserve(_components.size());
    for (auto& c : _components) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c) continue;
        // A hook earlier in this loop may have flipped the object back.
        if (_activeInHierarchy != now) return;
        if (now)
            ActivateComponent(c);
        else
            DeactivateComponent(c);
    }
    // A hook may have destroyed this object, so no member may be read before this check.
    if (!self || !_transform) return;
    std::vector<ObjectRef<GameObject>> kids;
    for (Transform* t : _transform->children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (GameObject* g = k.Get()) g->RefreshActive();
}

// Unlike RefreshActive this does not stop at an object that is already inactive; its components
// simply have no OnEnable to pair and are skipped. The object's own components come before its
// children.
void GameObject::RunDisableHooks() {
    std::vector<ObjectRef<Component>> comps;
    for (auto& c : _components) comps.emplace_back(c.get());
    for (auto& ref : comps)
        if (Component* c = ref.Get()) DeactivateComponent(c);
    _activeInHierarchy = false;
    std::vector<ObjectRef<GameObject>> kids;
    for (Transform* t : _transform->children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (GameObject* g = k.Get()) g->RunDisableHooks();
}

void GameObject::RunDestroyHooks() {
    std::vector<ObjectRef<Component>> comps;
    for (auto& c : _components) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c || c->_destroyHooksRun) continue;
        c->_destroyHooksRun = true;
        // A component that never woke gets no OnDestroy, but is still marked as handled.
        if (c->_awoken && c->ReceivesFrameHooks()) Scene::SafeCall([&] { c->OnDestroy(); });
    }
    std::vector<ObjectRef<GameObject>> kids;
    for (Transform* t : _transform->children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (GameObject* g = k.Get()) g->RunDestroyHooks();
}

void GameObject::MarkSubtreePending() {
    // Children of a destroyed object go with it, even if Destroy named only the parent.
    _destroyPending = true;
    for (Transform* t : _transform->children()) t->gameObject()->MarkSubtreePending();
}

void GameObject::DestroyNow() {
    // A hook that destroys the same object again ends here instead of starting a second teardown.
    if (!IsAlive() || _destroying) return;
    _destroying = true;
    ObjectRef<GameObject> self(this);
    MarkSubtreePending();
    RunDisableHooks();
    if (!self) return;
    RunDestroyHooks();
    if (!self) return;
    // Unlinked before the memory goes, or the parent would keep a pointer to a deleted Transform.
    _transform->DetachFromParent();
    FreeSubtree();
}

// Frees children before their parent. The child list is copied because freeing a child may alter
// it during the walk.
void GameObject::FreeSubtree() {
    std::vector<Transform*> kids = _transform->children();
    for (Transform* t : kids) t->gameObject()->FreeSubtree();
    // Every component is unregistered and marked dead before the first one is deleted, so a
    // destructor running below does not meet a sibling that still counts as alive.
    for (auto& c : _components) {
        _scene->Unregister(c.get());
        c->MarkDead();
    }
    _scene->Unregister(this);
    MarkDead();
    // Components go before the object; the Transform (first) goes last.
    while (_components.size() > 1) _components.pop_back();
    _components.clear();
    // The object must come from the heap, and nothing may touch it after this.
    delete this;
}

void GameObject::RemoveComponent(Component* c) {
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& p) { return p.get() == c; });
    if (it == _components.end()) return;
    _scene->Unregister(c);
    c->MarkDead();
    // Moved out first, so the component is destroyed only on return, when the list is already
    // consistent again. A pointer that is not in the list is ignored.
    std::unique_ptr<Component> owned = std::move(*it);
    _components.erase(it);
}

}  // namespace Engine
