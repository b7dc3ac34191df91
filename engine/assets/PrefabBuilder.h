#pragma once
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

class Component;
class GameObject;
class ReadContext;
class Scene;
class Transform;

// Where the objects and components of a built file are written in it, so that tools that change
// them can write the changes back (PrefabEditor). JSON pointers into the file.
struct PrefabSource {
    struct Place {
        std::string node;  // the object's node, or the nested instance it was copied with
        // Below that instance, "" for its root; empty and unused for an object of its own node.
        std::string path;
        bool fromTemplate = false;
    };
    std::unordered_map<const GameObject*, Place> objects;
    // The {type, fields} entry of each component the file adds; components copied with a
    // nested instance have none.
    std::unordered_map<const Component*, std::string> components;
};

// Builds the objects a parsed content file describes (see docs/content-format.md) into a scene,
// below a parent. Templates are built into the inactive holder of the holding scene, so no hook
// runs while they are read. Nested prefab instances are copies of loaded templates that the
// context can look up.
class PrefabBuilder {
public:
    PrefabBuilder(Scene& scene, ReadContext& ctx) : _scene(scene), _ctx(ctx) {}

    // A prefab file (one object node) or a scene file ({"objects": [...]}, built as a container
    // object named `name` whose children are the scene's roots). References are resolved before
    // it returns. Throws ContentError; nothing it made stays then.
    GameObject* Build(const nlohmann::json& doc, Transform* parent, const std::string& name);

    static bool IsSceneDocument(const nlohmann::json& doc);
    // Records where each object and component came from while building.
    void RecordSource(PrefabSource* source) { _source = source; }

private:
    enum class Mode { Plain, Instance, Override };
    GameObject* BuildNode(const nlohmann::json& node, Transform* parent);
    void Apply(const nlohmann::json& node, GameObject* go, Mode mode);
    void ReadTransform(const nlohmann::json& value, Transform* transform);
    void ReadRectTransform(const nlohmann::json& value, GameObject* go);
    void AddComponents(const nlohmann::json& list, GameObject* go);
    void EditComponents(const nlohmann::json& byType, GameObject* go);
    void ApplyOverrides(const nlohmann::json& overrides, GameObject* instance, const std::string& key);

    Scene& _scene;
    ReadContext& _ctx;
    std::vector<GameObject*> _roots;
    std::set<const void*> _edited;  // components whose fields this file has set
    PrefabSource* _source = nullptr;
};

}  // namespace Engine
