/*
 * Finds what code changed in a prefab by comparing field values as JSON, taken once after the
 * build and again on request. The constructor loads the templates, parses the file a second time
 * in key order, builds it into a private scene and takes a snapshot per object. Edited() walks
 * those snapshots, finds each changed value's place through the builder's source map and patches a
 * copy of the JSON. The parsed document and the snapshots stay as they were, so a later call again
 * yields the changes since opening.
 */
#include "engine/assets/PrefabEditor.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/AssetCache.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ContentReader.h"
#include "engine/assets/ContentText.h"
#include "engine/assets/FieldIO.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeInfo.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/WriteContext.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/json/JsonText.h"

namespace Engine {

using ojson = nlohmann::ordered_json;

namespace {

void Walk(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (size_t i = 0; i < go->transform()->childCount(); ++i) Walk(go->transform()->GetChild(i)->gameObject(), out);
}

// Null for a type that is not registered, which callers check.
const TypeInfo* TypeOf(const Component& c) { return TypeRegistry::Find(std::type_index(typeid(c))); }

// The builder's paths use "/" for the document itself.
ojson::json_pointer Pointer(const std::string& path) { return ojson::json_pointer(path == "/" ? "" : path); }

// The document path "/" counts as empty, so joining it with layer gives "/layer" and not
// "//layer". Escaping keeps an override path that contains slashes in one segment.
std::string Join(const std::string& path, const std::string& segment) {
    return (path == "/" ? "" : path) + "/" + ReadContext::EscapePointerSegment(segment);
}

// Errors name where the value goes in the file.
class At {
public:
    // Pushes the segments one at a time: "/a/b" pushes a, then b. Both "" and "/" push nothing.
    At(WriteContext& ctx, const std::string& pointer) : _ctx(ctx) {
        size_t start = 1;
        while (start <= pointer.size() && pointer != "/") {
            const size_t slash = pointer.find('/', start);
            _ctx.Push(pointer.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            ++_pushed;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    // Also runs when an error unwinds the scope, so the context's path is balanced again.
    ~At() {
        for (int i = 0; i < _pushed; ++i) _ctx.Pop();
    }

private:
    WriteContext& _ctx;
    int _pushed = 0;
};

// Gives no value where writing raises a ContentError; other exceptions pass through.
std::optional<ojson> TryWrite(const TypeInfo& type, const FieldInfo& field, const void* object, WriteContext& ctx) {
    try {
        return FieldIO::WriteField(type, field, object, ctx);
    } catch (const ContentError&) {
        return std::nullopt;
    }
}

ojson LayerValue(int layer) {
    const std::string& name = Layers::Name(layer);
    return name.empty() ? ojson(layer) : ojson(name);
}

}  // namespace

PrefabEditor::PrefabEditor(std::string key) : _key(std::move(key)), _scene(std::make_unique<Scene>(Scene::Holding{})) {
    const std::filesystem::path root = AssetKeys::ContentRoot();
    std::vector<ParsedFile> files = ContentReader::ReadWithTemplates(_key, root);
    // The set drops repeated templates, so one handle is taken per template and the destructor
    // releases it once.
    std::set<std::string> named(files.back().templates.begin(), files.back().templates.end());
    for (const std::string& t : named) _templates.push_back(Assets::Load(t).handle);

    // Parsed again keeping the order of keys, which the written file keeps.
    std::ifstream in(AssetKeys::ResolveExisting(_key, root), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        _doc = JsonText::ParseOrdered(text.str());
    } catch (const JsonTextError& e) {
        throw ContentError(_key, "", "malformed JSON: " + std::string(e.what()));
    }

    GameObject* holder = _scene->CreateGameObject("Editing", nullptr, false);
    // Nested instances are looked up in the cache while building, so the templates must have been
    // loaded above.
    ReadContext ctx(_key, root, [](const std::string& k) { return AssetCache::Instance().Find(k); });
    PrefabBuilder builder(*_scene, ctx);
    builder.RecordSource(&_source);
    const std::string stem = std::filesystem::path(_key).stem().string();
    _root = builder.Build(*files.back().doc, holder->transform(), stem);
    if (!files.back().doc->contains("name")) _root->SetName(stem);
    // Must be filled before the snapshots: Name reads it for fields that refer to objects, and a
    // reference it cannot name is recorded as not writable, so that later changes to it are
    // skipped.
    for (const auto& [id, go] : ctx.locals()) _ids[go] = id;

    std::vector<GameObject*> objects;
    Walk(_root, objects);
    for (GameObject* go : objects) _before.push_back(Snapshot(go));
}

PrefabEditor::~PrefabEditor() {
    // The scene goes first, since its nested instances were copied from the templates released
    // after it.
    _scene.reset();
    for (AssetHandle h : _templates) Assets::Release(h);
}

// Keeps one slot per field in the order of AllFields(), empty for a field that cannot be written,
// because Edited() matches fields by index. The raw address is only a key into the source map, so
// it still serves once the component is gone.
PrefabEditor::ObjectState PrefabEditor::Snapshot(GameObject* go) {
    WriteContext ctx(_key, [this](const GameObject& o, WriteContext& c) { return Name(o, c); });
    ObjectState state{ObjectRef<GameObject>(go), go->layer(), {}};
    for (const auto& c : go->components()) {
        ComponentState s{ObjectRef<Component>(c.get()), c.get(), c->GetInstanceID(), TypeOf(*c), {}};
        if (s.type)
            for (const FieldInfo* field : s.type->AllFields())
                s.fields.push_back(TryWrite(*s.type, *field, c.get(), ctx));
        state.components.push_back(std::move(s));
    }
    return state;
}

// {"ref": "id/Child/Path"} from the nearest object above (or at) it that has an id.
ojson PrefabEditor::Name(const GameObject& object, WriteContext& ctx) const {
    std::string path;
    for (const GameObject* go = &object; go;
         go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
        if (auto it = _ids.find(go); it != _ids.end()) {
            const std::string ref = path.empty() ? it->second : it->second + "/" + path;
            Transform* found = path.empty() ? go->transform() : go->transform()->Find(path);
            // Resolves the reference again to see that it leads back to this object: of two
            // siblings with the same name, a path can find just one.
            if (!found || found->gameObject() != &object)
                ctx.Fail("'" + ref + "' does not name '" + object.name() + "' alone: give it an id");
            return ojson{{"ref", ref}};
        }
        // The root's own id has been tried by now, and the holder above it is not part of the
        // file.
        if (go == _root) break;
        // For Hand below Arm below an object with id body, path grows from "Hand" to "Arm/Hand"
        // and the result is "body/Arm/Hand".
        path = path.empty() ? go->name() : go->name() + "/" + path;
    }
    ctx.Fail("'" + object.name() + "' cannot be referred to: neither it nor an object above it in " + _key +
             " has an id");
}

ojson PrefabEditor::Edited() {
    ojson doc = _doc;
    WriteContext ctx(_key, [this](const GameObject& o, WriteContext& c) { return Name(o, c); });
    std::vector<std::string> removed;  // component entries, taken out last so that the pointers hold

    std::vector<GameObject*> now;
    Walk(_root, now);
    std::set<const GameObject*> known;
    for (const ObjectState& state : _before) {
        if (!state.object) ctx.Fail("an object of the file was destroyed, which the editor does not write");
        known.insert(state.object.Get());
    }
    for (GameObject* go : now)
        if (!known.count(go))
            ctx.Fail("object '" + go->name() + "' was added in code, which the editor does not write");

    for (const ObjectState& state : _before) {
        GameObject* go = state.object.Get();
        // An object of its own node is changed on that node. The root of a nested instance takes
        // its layer and added components on the node too, but field changes of copied components
        // go to the overrides under the key "". An object deeper in the instance has them all in
        // the overrides at its path.
        const PrefabSource::Place& place = _source.objects.at(go);
        // An object copied with a nested instance is changed through that instance's overrides.
        const bool overridden = place.fromTemplate && !place.path.empty();
        // operator[] creates missing keys, so this is called only when there is something to
        // write; otherwise unchanged objects would gain empty overrides.
        const auto overrideOf = [&]() -> ojson& { return doc[Pointer(place.node)]["overrides"][place.path]; };
        const std::string overridePointer = Join(Join(place.node, "overrides"), place.path);

        if (go->layer() != state.layer)
            (overridden ? overrideOf() : doc[Pointer(place.node)])["layer"] = LayerValue(go->layer());

        std::set<uint64_t> had;
        std::map<std::type_index, size_t> seen;  // the object's components by type, for "Type#n"
        // Entries of components removed from this object, by type: a component of the same type
        // added in the same list takes the entry's place, so that rebuilding leaves the file as it was.
        std::vector<std::pair<std::string, std::string>> freed;
        for (const ComponentState& s : state.components) {
            had.insert(s.id);
            // Counted before removed components are skipped, so removing one does not renumber
            // those after it.
            const size_t index = s.type ? seen[s.type->type]++ : 0;
            if (!s.type) continue;
            const auto entry = _source.components.find(s.address);
            const bool own = entry != _source.components.end();
            Component* c = s.component.Get();
            if (!c) {
                if (!own)
                    ctx.Fail("the " + s.type->name + " that '" + go->name() +
                             "' gets from its prefab was removed, which overrides cannot say");
                freed.emplace_back(s.type->name, entry->second);
                continue;
            }
            const std::vector<const FieldInfo*> fields = s.type->AllFields();
            for (size_t i = 0; i < fields.size(); ++i) {
                At at(ctx, own ? Join(entry->second, "fields") : Join(overridePointer, "components"));
                // A kind that cannot be written was not set by code either.
                if (!s.fields[i]) continue;
                // Not TryWrite: a field that could be written at opening and cannot be now, such
                // as a reference set to an object that Name cannot express, has to fail and not be
                // passed over.
                const ojson value = FieldIO::WriteField(*s.type, *fields[i], c, ctx);
                if (value == *s.fields[i]) continue;
                if (own) {
                    doc[Pointer(entry->second)]["fields"][fields[i]->name] = value;
                } else if (place.fromTemplate) {
                    ojson& byType =
                        (place.path.empty() ? doc[Pointer(place.node)]["overrides"][""] : overrideOf())["components"];
                    // The first of a type T is keyed "T", the second "T#1". When the file already
                    // uses "T#0", that key is kept, so that one component does not end up under
                    // two keys.
                    std::string key = index == 0 ? s.type->name : s.type->name + "#" + std::to_string(index);
                    if (index == 0 && byType.contains(s.type->name + "#0")) key = s.type->name + "#0";
                    byType[key][fields[i]->name] = value;
                } else {
                    ctx.Fail("the " + s.type->name + " of '" + go->name() + "' is not a component entry of the file");
                }
            }
        }

        for (const auto& owned : go->components()) {
            Component* c = owned.get();
            if (had.count(c->GetInstanceID()) || c->IsDestroyPending()) continue;
            const TypeInfo* type = TypeOf(*c);
            if (!type || !type->create) ctx.Fail("'" + go->name() + "' got a component of a type content cannot name");
            ojson& list = overridden ? overrideOf()["addComponents"] : doc[Pointer(place.node)]["components"];
            // list points into ordered_json, whose objects keep their members in a vector, so
            // adding a key to an enclosing object could leave it dangling. Nothing from here to
            // push_back adds one.
            if (list.is_null()) list = ojson::array();
            const std::string listPointer =
                overridden ? Join(overridePointer, "addComponents") : Join(place.node, "components");
            // Only an entry directly in this list fits: for "/children/0/components" that is
            // "/children/0/components/2", but no deeper pointer and none from another list.
            auto slot = std::find_if(freed.begin(), freed.end(), [&](const auto& f) {
                return f.first == type->name && f.second.rfind(listPointer + "/", 0) == 0 &&
                       f.second.find('/', listPointer.size() + 1) == std::string::npos;
            });
            const std::string pointer =
                slot != freed.end() ? slot->second : Join(listPointer, std::to_string(list.size()));
            At at(ctx, Join(pointer, "fields"));
            // Only what differs from a new component of the type, as content written by hand.
            const std::unique_ptr<Component> fresh = type->create();
            ojson fields = ojson::object();
            for (const FieldInfo* field : type->AllFields()) {
                const ojson value = FieldIO::WriteField(*type, *field, c, ctx);
                const std::optional<ojson> plain = TryWrite(*type, *field, fresh.get(), ctx);
                // A default that cannot be written leaves nothing to compare with, so the value is
                // written.
                if (!plain || *plain != value) fields[field->name] = value;
            }
            ojson entry = {{"type", type->name}};
            if (!c->enabled()) entry["enabled"] = false;
            if (!fields.empty()) entry["fields"] = std::move(fields);
            if (slot != freed.end()) {
                doc[Pointer(pointer)] = std::move(entry);
                // Keeps a second new component from taking the same slot, and the removal below
                // from deleting the entry.
                freed.erase(slot);
            } else {
                list.push_back(std::move(entry));
            }
        }
        for (const auto& f : freed) removed.push_back(f.second);
    }

    // Later entries of a list first, so that the earlier pointers still hold.
    const auto split = [](const std::string& pointer) {
        const size_t slash = pointer.rfind('/');
        return std::make_pair(pointer.substr(0, slash), std::stoul(pointer.substr(slash + 1)));
    };
    // Sorts by list, then by falling index. With entries 1 and 3 of a list of four, 3 is erased
    // first; erasing 1 first would move it to index 2 and leave 3 out of range.
    std::sort(removed.begin(), removed.end(), [&](const std::string& a, const std::string& b) {
        const auto [pa, ia] = split(a);
        const auto [pb, ib] = split(b);
        return pa != pb ? pa < pb : ia > ib;
    });
    for (const std::string& pointer : removed) {
        const auto [list, index] = split(pointer);
        doc[Pointer(list)].erase(index);
    }
    return doc;
}

void PrefabEditor::Save() {
    // Computed before the file is opened, because opening truncates it: a change that cannot be
    // written raises its error while the old content is still on disk.
    const ojson doc = Edited();
    const std::filesystem::path file = AssetKeys::ResolveExisting(_key, AssetKeys::ContentRoot());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw ContentError(_key, "", "cannot write the file");
    out << ContentText(doc);
    if (!out) throw ContentError(_key, "", "cannot write the file");
}

}  // namespace Engine
