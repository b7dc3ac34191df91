/*
 * Builds game objects from a JSON document: either one object tree, or a scene file whose objects
 * go under a new holder. Build drives the work: BuildNode creates an object or copies a template,
 * then Apply sets its keys and comes back to BuildNode for children. References are resolved by
 * RunDeferred once the whole tree exists. _roots keeps the outermost object so that a failure can
 * destroy what was built, and _edited the components whose fields are already set. PathScope
 * objects track the place in the document for error messages.
 */
#include "engine/assets/PrefabBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Cloner.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/FieldIO.h"
#include "engine/assets/FieldTypes.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/json/JsonText.h"

namespace Engine {

using nlohmann::json;

namespace {

bool Allowed(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Returns a reference into the JSON value, not a copy, so it is valid only while the document
// lives unchanged.
const std::string& Text(const json& v, ReadContext& ctx, const char* what) {
    if (!v.is_string()) ctx.Fail(std::string("expected ") + what + " as a text, got " + v.type_name());
    return v.get_ref<const std::string&>();
}

}  // namespace

// The "objects" key alone decides. It cannot be confused with a single object, since Apply refuses
// that key on a node.
bool PrefabBuilder::IsSceneDocument(const json& doc) { return doc.is_object() && doc.contains("objects"); }

GameObject* PrefabBuilder::Build(const json& doc, Transform* parent, const std::string& name) {
    // Drops what an earlier Build left behind; otherwise a failure now would destroy the objects
    // of a build that succeeded.
    _roots.clear();
    _edited.clear();
    _ctx.ClearUnwind();
    try {
        GameObject* result = nullptr;
        if (IsSceneDocument(doc)) {
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects") {
                    PathScope scope(_ctx, it.key());
                    _ctx.Fail("unknown key '" + it.key() + "' of a scene file");
                }
            result = _scene.CreateGameObject(name, parent, true);
            // Recorded before the children are built, so BuildNode finds _roots filled and adds
            // none of them. Destroying the holder on failure takes them along.
            _roots.push_back(result);
            PathScope scope(_ctx, "objects");
            const json& objects = doc["objects"];
            if (!objects.is_array()) _ctx.Fail("expected a list of objects");
            for (size_t i = 0; i < objects.size(); ++i) {
                PathScope item(_ctx, i);
                BuildNode(objects[i], result->transform());
            }
        } else {
            result = BuildNode(doc, parent);
        }
        // Has to wait until every node is built: a reference may name an id that appears later in
        // the document.
        _ctx.RunDeferred();
        return result;
    } catch (const nlohmann::json::exception& e) {
        // A value of a shape no check above foresaw: reported like any other bad value.
        for (GameObject* root : _roots) Object::DestroyImmediate(root);
        _roots.clear();
        // The scopes inside the try block are already gone when this handler runs, so the path
        // comes from what was kept during unwinding. That is why Build clears it at the start.
        throw ContentError(_ctx.file(), _ctx.UnwindPath(), JsonText::Describe(e));
    } catch (...) {
        for (GameObject* root : _roots) Object::DestroyImmediate(root);
        _roots.clear();
        // Other errors pass on unchanged after the cleanup, so a ContentError keeps its own
        // message and path.
        throw;
    }
}

GameObject* PrefabBuilder::BuildNode(const json& node, Transform* parent) {
    if (!node.is_object()) _ctx.Fail(std::string("expected an object, got ") + node.type_name());
    GameObject* go = nullptr;
    const bool instance = node.contains("prefab");
    if (instance) {
        PathScope scope(_ctx, "prefab");
        const std::string& key = Text(node["prefab"], _ctx, "a prefab key");
        GameObject* original = _ctx.FindTemplate(key);
        if (!original) _ctx.Fail("missing asset '" + key + "'");
        CloneMap map;
        go = Cloner::CopyTrees({original}, _scene, parent, map).front();
        // Below the inactive holder: the flag is copied, no hook runs.
        go->SetActive(original->activeSelf());
    } else {
        go = _scene.CreateGameObject("GameObject", parent, true);
    }
    // Only the outermost object gets here with an empty list; nested nodes are destroyed through
    // their parents.
    if (_roots.empty()) _roots.push_back(go);
    // When _source is set, each object is noted with the JSON path of its node. This runs before
    // Apply, so objects of an instance that come from the template are told apart from children
    // the node adds, which are noted by their own BuildNode.
    if (_source) {
        const std::string here = _ctx.Path();
        if (instance) {
            std::vector<std::pair<GameObject*, std::string>> stack{{go, ""}};
            while (!stack.empty()) {
                // The pair is copied out, because pop_back destroys the element. Paths grow from
                // the instance root: "" for the root, "Body" for its child, "Body/Wheel" for a
                // child of that.
                auto [object, path] = stack.back();
                stack.pop_back();
                _source->objects[object] = {here, path, true};
                Transform* t = object->transform();
                for (size_t i = 0; i < t->childCount(); ++i) {
                    GameObject* child = t->GetChild(i)->gameObject();
                    stack.emplace_back(child, path.empty() ? child->name() : path + "/" + child->name());
                }
            }
        } else {
            _source->objects[go] = {here, "", false};
        }
    }
    Apply(node, go, instance ? Mode::Instance : Mode::Plain);
    return go;
}

void PrefabBuilder::Apply(const json& node, GameObject* go, Mode mode) {
    // Overrides first: they edit only what the template brought, never what this node adds.
    if (mode == Mode::Instance)
        if (auto it = node.find("overrides"); it != node.end()) {
            PathScope scope(_ctx, "overrides");
            ApplyOverrides(*it, go, node["prefab"].get<std::string>());
        }
    // nlohmann::json keeps its keys sorted, so they are applied in alphabetical order and not as
    // written. Children are thus built before the components of their parent are added, and
    // "components" comes before "rectTransform", which can then edit a RectTransform added there.
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        PathScope scope(_ctx, key);
        const bool common = Allowed(key, {"name", "active", "layer", "tag", "transform", "rectTransform", "children"});
        // Each mode has its own keys: an override takes no "id", and only an instance takes
        // "prefab" and "overrides". Those two are accepted here but have no branch below, as they
        // are dealt with before the loop.
        const bool ok = common || (mode == Mode::Plain && Allowed(key, {"id", "components"})) ||
                        (mode == Mode::Instance && Allowed(key, {"id", "components", "prefab", "overrides"})) ||
                        (mode == Mode::Override && Allowed(key, {"components", "addComponents"}));
        if (!ok) _ctx.Fail("unknown key '" + key + "' of " + (mode == Mode::Override ? "an override" : "an object"));
        if (key == "name") {
            go->SetName(Text(v, _ctx, "a name"));
        } else if (key == "active") {
            if (!v.is_boolean()) _ctx.Fail("expected true or false");
            go->SetActive(v.get<bool>());
        } else if (key == "layer") {
            int layer = -1;
            if (v.is_string()) {
                layer = Layers::NameToLayer(v.get<std::string>());
                if (layer < 0) _ctx.Fail("unknown layer '" + v.get<std::string>() + "'");
            } else if (v.is_number_integer()) {
                int64_t n = -1;
                // A number is taken as the layer index itself and must lie in 0-31; 32 fails here.
                if (!JsonText::ToInt(v, 0, 31, n)) _ctx.Fail("layer number must be 0-31");
                layer = static_cast<int>(n);
            } else {
                _ctx.Fail("expected a layer name");
            }
            go->SetLayer(layer);
        } else if (key == "tag") {
            go->SetTag(Text(v, _ctx, "a tag"));
        } else if (key == "transform") {
            ReadTransform(v, go->transform());
        } else if (key == "rectTransform") {
            ReadRectTransform(v, go);
        } else if (key == "id") {
            _ctx.AddLocal(Text(v, _ctx, "an id"), go);
        } else if (key == "components") {
            // The same key has two shapes: in an override it is an object that edits existing
            // components by type, elsewhere a list of components to add. An instance node
            // therefore adds with "components" and edits through "overrides".
            if (mode == Mode::Override)
                EditComponents(v, go);
            else
                AddComponents(v, go);
        } else if (key == "addComponents") {
            AddComponents(v, go);
        } else if (key == "children") {
            if (!v.is_array()) _ctx.Fail("expected a list of objects");
            for (size_t i = 0; i < v.size(); ++i) {
                PathScope item(_ctx, i);
                BuildNode(v[i], go->transform());
            }
        }
    }
}

// Sets local values, and only for the keys that are present: an instance that gives just
// "position" keeps the rotation and scale of its template.
void PrefabBuilder::ReadTransform(const json& value, Transform* transform) {
    if (!value.is_object()) _ctx.Fail("expected a transform {position, rotation, scale}");
    for (auto it = value.begin(); it != value.end(); ++it) {
        PathScope scope(_ctx, it.key());
        if (it.key() == "position" || it.key() == "scale") {
            glm::vec3 v = it.key() == "scale" ? transform->localScale() : transform->localPosition();
            FieldTraits<glm::vec3>::Get()->Read(it.value(), &v, _ctx);
            if (it.key() == "scale")
                transform->SetLocalScale(v);
            else
                transform->SetLocalPosition(v);
        } else if (it.key() == "rotation") {
            glm::quat q = transform->localRotation();
            FieldTraits<glm::quat>::Get()->Read(it.value(), &q, _ctx);
            transform->SetLocalRotation(q);
        } else {
            _ctx.Fail("unknown key '" + it.key() + "' of a transform (position, rotation, scale)");
        }
    }
}

void PrefabBuilder::ReadRectTransform(const json& value, GameObject* go) {
    const TypeInfo* type = TypeRegistry::Find("RectTransform");
    if (!type || !type->create) _ctx.Fail("no RectTransform type is registered (the UI module registers it)");
    Component* rect = nullptr;
    for (const auto& c : go->components())
        if (TypeRegistry::TypeOf(*c) == type->type) rect = c.get();
    // Reuses a RectTransform the object already has, from its template or its "components" list,
    // and adds one only if there is none.
    if (!rect) rect = go->AddComponent(type->create());
    FieldIO::ReadFields(*type, value, rect, _ctx);
}

void PrefabBuilder::AddComponents(const json& list, GameObject* go) {
    if (!list.is_array()) _ctx.Fail("expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope item(_ctx, i);
        const json& c = list[i];
        if (!c.is_object()) _ctx.Fail("expected a component {type, enabled, fields}");
        // Keys and type are checked before the component is created, so a misspelled key is
        // reported without adding anything to the object.
        for (auto it = c.begin(); it != c.end(); ++it)
            if (!Allowed(it.key(), {"type", "enabled", "fields"})) {
                PathScope scope(_ctx, it.key());
                _ctx.Fail("unknown key '" + it.key() + "' of a component (type, enabled, fields)");
            }
        if (!c.contains("type")) _ctx.Fail("component without a type");
        const TypeInfo* type = nullptr;
        {
            PathScope scope(_ctx, "type");
            const std::string& name = Text(c["type"], _ctx, "a component type");
            type = TypeRegistry::Find(name);
            if (!type) _ctx.Fail("unknown component type '" + name + "'");
            if (!type->isComponent) _ctx.Fail("'" + name + "' is a value record, not a component");
            // A registered type may come without a create function; it can be found by name but
            // not added.
            if (!type->create) _ctx.Fail("component type '" + name + "' cannot be created (abstract)");
        }
        Component* made = go->AddComponent(type->create());
        // Marks the new component as done, so that an override in the same build cannot read its
        // fields a second time.
        _edited.insert(made);
        // The path is that of the list entry, since the scopes for "type" and the other keys are
        // closed or not yet open.
        if (_source) _source->components[made] = _ctx.Path();
        if (c.contains("enabled")) {
            PathScope scope(_ctx, "enabled");
            if (!c["enabled"].is_boolean()) _ctx.Fail("expected true or false");
            made->SetEnabled(c["enabled"].get<bool>());
        }
        if (c.contains("fields")) {
            PathScope scope(_ctx, "fields");
            FieldIO::ReadFields(*type, c["fields"], made, _ctx);
        }
    }
}

// {"Type": {fields}} edits the first component of that type, "Type#2" the third.
void PrefabBuilder::EditComponents(const json& byType, GameObject* go) {
    if (!byType.is_object()) _ctx.Fail("expected an object of component type -> fields");
    for (auto it = byType.begin(); it != byType.end(); ++it) {
        PathScope scope(_ctx, it.key());
        std::string name = it.key();
        size_t index = 0;
        if (const size_t hash = name.find('#'); hash != std::string::npos) {
            try {
                // The index counts from 0, and a name without '#' means 0. stoul throws when no
                // number follows or it is too large, which becomes a content error here.
                index = std::stoul(name.substr(hash + 1));
            } catch (...) {
                _ctx.Fail("bad component index in '" + name + "'");
            }
            name = name.substr(0, hash);
        }
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type || !type->isComponent) _ctx.Fail("unknown component type '" + name + "'");
        Component* target = nullptr;
        size_t seen = 0;
        for (const auto& c : go->components())
            if (TypeRegistry::TypeOf(*c) == type->type && seen++ == index) target = c.get();
        if (!target) _ctx.Fail("object '" + go->name() + "' has no " + it.key() + " component to override");
        // Fields are read once per file: a second read would leave references pending on replaced values.
        if (!_edited.insert(target).second)
            _ctx.Fail("component " + it.key() + " of '" + go->name() + "' already has its fields set in this file");
        FieldIO::ReadFields(*type, it.value(), target, _ctx);
    }
}

// {"Child/Path": {override}}, "" for the instance root itself.
void PrefabBuilder::ApplyOverrides(const json& overrides, GameObject* instance, const std::string& key) {
    if (!overrides.is_object()) _ctx.Fail("expected an object of object path -> override");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        PathScope scope(_ctx, it.key());
        GameObject* target = instance;
        // An empty path means the instance root and skips the lookup; other paths are searched
        // from that root.
        if (!it.key().empty()) {
            Transform* t = instance->transform()->Find(it.key());
            if (!t) _ctx.Fail("no object '" + it.key() + "' in prefab '" + key + "'");
            target = t->gameObject();
        }
        if (!it.value().is_object()) _ctx.Fail("expected an override object");
        // Override mode still allows "children", so an override can hang new objects below an
        // object that came from the template.
        Apply(it.value(), target, Mode::Override);
    }
}

}  // namespace Engine
