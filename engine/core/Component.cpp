/*
 * Links a component to its object and scene: enabling, disabling and destruction go through the
 * owning GameObject, and a component without one answers with null, an empty name or inactive.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"

namespace Engine {

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string none;
    return _gameObject ? _gameObject->name() : none;
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy() && IsAlive();
}

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // Under an inactive object only the flag changes, and no activation is requested.
    if (!_gameObject || !_gameObject->activeInHierarchy()) return;
    if (value)
        _gameObject->ActivateComponent(this);
    else
        _gameObject->DeactivateComponent(this);
}

Scene* Component::OwningScene() const { return _gameObject ? &_gameObject->scene() : nullptr; }

void Component::MarkAbsent(uint8_t hook) {
    _absentHooks |= hook;
    if (Scene* scene = OwningScene()) scene->HookFoundAbsent(hook);
}

void Component::DestroyNow() {
    if (!IsAlive() || !_gameObject) return;
    // A transform cannot leave its object: destroying it destroys the object.
    if (this == _gameObject->transform()) {
        _gameObject->DestroyNow();
        return;
    }
    // Stops a second pass when OnDestroy asks for destruction again.
    if (_destroyHooksRun) return;
    // The hooks below can destroy this component, so self is checked after each before any member
    // is touched.
    ObjectRef<Component> self(this);
    _gameObject->DeactivateComponent(this);
    if (!self) return;
    _destroyHooksRun = true;
    if (_awoken) Scene::SafeCall([&] { OnDestroy(); });
    if (!self) return;
    _gameObject->RemoveComponent(this);
}

}  // namespace Engine
