#include "game/LevelSights.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/Car.h"
#include "game/FloatObject.h"
#include "game/GameLevel.h"
#include "game/Star.h"

namespace Ondrel::Game {

using namespace Engine;

namespace {

constexpr glm::vec4 NoBox{1e9f, 1e9f, -1e9f, -1e9f};

glm::vec4 Merge(const glm::vec4& a, const glm::vec4& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// The screen box of a mesh's world box corners that lie in front of the camera.
glm::vec4 ScreenBox(const Camera::Projection& camera, const MeshRenderer& r) {
    glm::vec4 box = NoBox;
    const auto [lo, hi] = r.WorldBounds();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const glm::vec3 p = camera.WorldToScreenPoint(corner);
        if (p.z < 0.0f) continue;  // behind the camera
        box = Merge(box, glm::vec4(p.x, p.y, p.x, p.y));
    }
    return box;
}

void AddBox(const glm::vec4& box, std::vector<glm::vec4>& out) {
    if (box.z > box.x && box.w > box.y) out.push_back(box);
}

// The screen box around every mesh drawn under `go`, if any is.
void AddSight(const Camera::Projection& camera, GameObject& go, std::vector<glm::vec4>& out) {
    if (!go.activeInHierarchy()) return;
    glm::vec4 box = NoBox;
    for (MeshRenderer* r : go.GetComponentsInChildren<MeshRenderer>())
        if (r->enabled()) box = Merge(box, ScreenBox(camera, *r));
    AddBox(box, out);
}

// Calls `f(finder, object)` for every object whose meshes are a sight, in the order the sights
// are listed: stars, cars, pieces, then per level its tips and goals. `finder` is the component
// the object was found through.
template <typename F>
void ForEachSight(const Scene& scene, bool includeInactive, F&& f) {
    for (Star* star : scene.FindObjectsOfType<Star>(includeInactive)) f(*star, *star->gameObject());
    for (Car* car : scene.FindObjectsOfType<Car>(includeInactive)) f(*car, *car->gameObject());
    for (FloatObject* piece : scene.FindObjectsOfType<FloatObject>(includeInactive)) f(*piece, *piece->gameObject());
    const int win = LayerMask::NameToLayer("Win");
    for (GameLevel* level : scene.FindObjectsOfType<GameLevel>(includeInactive)) {
        for (const auto& tip : level->tips)
            if (GameObject* t = tip.Get()) f(*level, *t);
        std::vector<Transform*> stack{level->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* go = t->gameObject();
            if (go->layer() == win && go->name() == "Goal") {
                f(*level, *go);
                continue;
            }
            for (size_t i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
        }
    }
}

bool Live(const Object* o) { return o && !o->IsDestroyPending(); }

}  // namespace

std::vector<glm::vec4> LevelSights(const Scene& scene) {
    std::vector<glm::vec4> sights;
    const Camera* main = Camera::main();
    if (!main) return sights;
    // Every corner of every box goes through the same view.
    const Camera::Projection view = main->projection();
    ForEachSight(scene, false, [&](Component&, GameObject& go) { AddSight(view, go, sights); });
    return sights;
}

void LevelSightCache::Collect(const Scene& scene) {
    _sights.clear();
    // Inactive ones too: whether each counts is read on every call.
    ForEachSight(scene, true, [&](Component& finder, GameObject& go) {
        Sight& sight = _sights.emplace_back();
        sight.finder = &finder;
        sight.object = &go;
        for (MeshRenderer* r : go.GetComponentsInChildren<MeshRenderer>(true)) sight.meshes.push_back({.renderer = r});
    });
    _scene = &scene;
    _version = scene.componentsVersion();
    _camera = nullptr;  // every box is projected again
}

const std::vector<glm::vec4>& LevelSightCache::Get(const Scene& scene) {
    _rects.clear();
    const Camera* main = Camera::main();
    if (!main) return _rects;
    if (_scene != &scene || _version != scene.componentsVersion()) Collect(scene);
    const Camera::Projection view = main->projection();
    const bool sameView = _camera == main && _view == view;
    _camera = main;
    _view = view;
    for (Sight& sight : _sights) {
        const Component* finder = sight.finder.Get();
        GameObject* go = sight.object.Get();
        if (!Live(finder) || !finder->gameObject()->activeInHierarchy() || !go || !go->activeInHierarchy()) continue;
        glm::vec4 box = NoBox;
        for (Mesh& mesh : sight.meshes) {
            const MeshRenderer* r = mesh.renderer.Get();
            if (!Live(r) || !r->gameObject()->activeInHierarchy() || !r->enabled()) continue;
            const glm::mat4 matrix = r->transform()->localToWorldMatrix();
            const void* data = r->customMesh.get();
            const int shape = static_cast<int>(r->mesh);
            // Bitwise: a box is reused only for the very numbers it was projected from.
            if (!sameView || std::memcmp(&matrix, &mesh.matrix, sizeof matrix) != 0 || data != mesh.data ||
                shape != mesh.shape) {
                mesh.box = ScreenBox(view, *r);
                mesh.matrix = matrix;
                mesh.data = data;
                mesh.shape = shape;
            }
            box = Merge(box, mesh.box);
        }
        AddBox(box, _rects);
    }
    return _rects;
}

}  // namespace Ondrel::Game
