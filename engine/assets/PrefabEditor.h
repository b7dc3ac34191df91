#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/core/ObjectRef.h"

namespace Engine {

class Component;
class GameObject;
class Scene;
class WriteContext;
struct TypeInfo;

// A prefab file opened for changes made by code (authoring steps that set up content): it is
// built as a load builds it, but into a holding scene of its own where no hook runs, and Save
// writes what changed since then back into the file's JSON, leaving the rest of the file as it
// was. It writes layers, components added or removed and fields changed, each where the file
// says it: on the object's own node, or as overrides of the nested instance it came with.
// What the file cannot say (objects added in code, removing a component that a nested prefab
// brings, a field of a kind that cannot be written) fails with a ContentError naming it.
class PrefabEditor {
public:
    // Throws ContentError as a load of the key would.
    explicit PrefabEditor(std::string key);
    ~PrefabEditor();
    PrefabEditor(const PrefabEditor&) = delete;
    PrefabEditor& operator=(const PrefabEditor&) = delete;

    const std::string& key() const { return _key; }
    GameObject* root() const { return _root; }

    // The file's JSON with the changes written in.
    nlohmann::ordered_json Edited();
    // Writes Edited() over the file in the form of ContentText.
    void Save();

private:
    struct ComponentState {
        ObjectRef<Component> component;
        const Component* address = nullptr;  // where the file's source map knows it
        uint64_t id = 0;
        const TypeInfo* type = nullptr;
        std::vector<std::optional<nlohmann::ordered_json>> fields;  // none: not writable
    };
    struct ObjectState {
        ObjectRef<GameObject> object;
        int layer = 0;
        std::vector<ComponentState> components;
    };
    ObjectState Snapshot(GameObject* go);
    nlohmann::ordered_json Name(const GameObject& object, WriteContext& ctx) const;

    std::string _key;
    std::unique_ptr<Scene> _scene;
    GameObject* _root = nullptr;
    PrefabSource _source;
    std::unordered_map<const GameObject*, std::string> _ids;
    std::vector<AssetHandle> _templates;
    nlohmann::ordered_json _doc;
    std::vector<ObjectState> _before;
};

}  // namespace Engine
