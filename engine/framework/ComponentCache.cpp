/*
 * Remembers component look-ups in one static map keyed by object instance ID and type. Find checks
 * an entry before handing it out and erases a stale one, so the Get templates fall back to
 * GetComponent and store the fresh result.
 */
#include "engine/framework/ComponentCache.h"

#include <unordered_map>

#include "engine/core/ObjectRef.h"

namespace Engine {

namespace {

struct Key {
    uint64_t object;
    std::type_index type;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.object) * 31u ^ k.type.hash_code(); }
};
struct Entry {
    ObjectRef<Component> component;
    void* typed = nullptr;  // the component as the type it was asked for
};

std::unordered_map<Key, Entry, KeyHash>& Map() {
    static std::unordered_map<Key, Entry, KeyHash> map;
    return map;
}

// Sweeps dead entries once the map has doubled since the last sweep, so it tracks live objects.
size_t g_sweepAt = 256;

void SweepIfLarge() {
    auto& map = Map();
    if (map.size() < g_sweepAt) return;
    std::erase_if(map, [](const auto& kv) { return !kv.second.component; });
    // With 300 survivors the next sweep waits for 600 entries; with 100 it waits for 256.
    g_sweepAt = std::max<size_t>(256, map.size() * 2);
}

}  // namespace

void* ComponentCache::Find(GameObject* go, std::type_index type) {
    auto& map = Map();
    auto it = map.find(Key{go->GetInstanceID(), type});
    if (it == map.end()) return nullptr;
    Component* c = it->second.component.Get();
    // The untyped pointer cannot tell whether its component still exists, so the ObjectRef has to
    // confirm that first.
    if (c && !c->IsDestroyPending() && c->gameObject() == go) return it->second.typed;
    map.erase(it);
    return nullptr;
}

void ComponentCache::Store(GameObject* go, std::type_index type, Component* component, void* typed) {
    SweepIfLarge();
    Map().insert_or_assign(Key{go->GetInstanceID(), type}, Entry{ObjectRef<Component>(component), typed});
}

size_t ComponentCache::size() { return Map().size(); }

void ComponentCache::Clear() {
    Map().clear();
    g_sweepAt = 256;
}

}  // namespace Engine
