/*
 * Copies object trees into a scene in two passes. CopyObject first creates the objects and
 * components, recording each original and its copy in the map; CopyTrees then copies the component
 * fields with the completed map. Root copies stay inactive throughout, and the caller activates
 * them.
 */
#include "engine/assets/Cloner.h"

#include "engine/assets/ContentError.h"
#include "engine/assets/FieldIO.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {

// Work left for the second pass: a component whose copy exists but whose registered fields are not
// yet copied.
struct ComponentPair {
    const Component* original;
    Component* copy;
    const TypeInfo* type;
};

// Walks up the parents and puts each name in front, giving for example "Menu/Panel/Icon" for error
// messages.
std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    for (Transform* t = go.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

void CopyObject(const GameObject& original, Scene& scene, Transform* parent, std::vector<GameObject*>* roots,
                CloneMap& map, std::vector<ComponentPair>& pairs) {
    // roots is non-null only for the top object of each tree, which is created inactive whatever
    // the original's flag.
    GameObject* copy = scene.CreateGameObject(original.name(), parent, roots ? false : original.activeSelf());
    if (roots) roots->push_back(copy);
    copy->SetLayer(original.layer());
    copy->SetTag(original.tag());
    Transform* from = original.transform();
    Transform* to = copy->transform();
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
    to->SetLocalScale(from->localScale());
    map.Add(&original, copy);
    map.Add(from, to);
    for (const auto& c : original.components()) {
        // The new object already has its own Transform, whose values were copied above; components
        // awaiting destruction are left out.
        if (c.get() == from || c->IsDestroyPending()) continue;
        // Looked up by the component's runtime type, since the copy must be made by that type's
        // own create function.
        const TypeInfo* type = TypeRegistry::Find(TypeRegistry::TypeOf(*c));
        if (!type || !type->create)
            throw ContentError("", PathOf(original),
                               "cannot copy a component of type " + TypeRegistry::NameOf(TypeRegistry::TypeOf(*c)) +
                                   ": it is not registered");
        Component* made = copy->AddComponent(type->create());
        made->SetEnabled(c->enabled());
        map.Add(c.get(), made);
        pairs.push_back({c.get(), made, type});
    }
    // Passing null for roots marks the child as nested, so it keeps its active flag and is
    // destroyed along with its root on failure.
    for (Transform* child : from->children())
        if (!child->gameObject()->IsDestroyPending()) CopyObject(*child->gameObject(), scene, to, nullptr, map, pairs);
}

}  // namespace

std::vector<GameObject*> Cloner::CopyTrees(const std::vector<const GameObject*>& originals, Scene& scene,
                                           Transform* parent, CloneMap& map) {
    std::vector<GameObject*> copies;
    std::vector<ComponentPair> pairs;
    try {
        // One map and one pair list serve all trees, so a reference from one original tree into
        // another can also be redirected to the copy.
        for (const GameObject* original : originals) CopyObject(*original, scene, parent, &copies, map, pairs);
        // Fields after every object exists, so that every reference into the trees has its copy.
        for (const auto& p : pairs)
            FieldIO::CopyFields(*p.type, static_cast<const Component*>(p.original), static_cast<Component*>(p.copy),
                                map);
    } catch (...) {
        // The roots are inactive: no hook has run on anything made here.
        for (GameObject* c : copies) Object::DestroyImmediate(c);
        // The map is not rolled back and still names the destroyed copies, so it must not be used
        // after a failure.
        throw;
    }
    // Children keep their own flags; the roots are activated by the caller.
    return copies;
}

}  // namespace Engine
