#pragma once
#include <unordered_map>

#include "engine/core/Object.h"

namespace Engine {

// Original object -> its copy, for every game object and component of a copied tree.
// References to objects outside the tree are not in it and stay as they are.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { _map[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }
    template <typename T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        if (Object* copy = Find(original)) return dynamic_cast<T*>(copy);
        return original;
    }
    size_t size() const { return _map.size(); }

private:
    std::unordered_map<const Object*, Object*> _map;
};

}  // namespace Engine
