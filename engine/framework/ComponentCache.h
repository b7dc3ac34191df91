#pragma once
#include <cstddef>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {

// Component look-ups remembered per object and type. An entry is only trusted while its
// component is alive, not being destroyed and still on the same object, so destroyed objects and
// components never come back; a miss is not remembered (the component may be added later).
class ComponentCache {
public:
    template <typename T>
    static T* Get(GameObject* go) {
        if (!go || !go->IsAlive()) return nullptr;
        const std::type_index type(typeid(T));
        if (void* hit = Find(go, type)) return static_cast<T*>(hit);
        T* found = go->GetComponent<T>();
        if (found) Store(go, type, found, found);
        return found;
    }
    template <typename T>
    static T* Get(const Component* c) {
        return c ? Get<T>(c->gameObject()) : nullptr;
    }
    template <typename T>
    static T* GetOrAdd(GameObject* go) {
        if (!go || !go->IsAlive()) return nullptr;
        if (T* t = Get<T>(go)) return t;
        T* added = go->AddComponent<T>();
        Store(go, std::type_index(typeid(T)), added, added);
        return added;
    }

    static size_t size();
    static void Clear();

private:
    static void* Find(GameObject* go, std::type_index type);
    static void Store(GameObject* go, std::type_index type, Component* component, void* typed);
};

}  // namespace Engine
