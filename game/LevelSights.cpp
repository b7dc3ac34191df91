#include "game/LevelSights.h"

#include <algorithm>
#include <array>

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

// The screen box around every mesh drawn under `go`, if any is.
void AddSight(const Camera::Projection& camera, GameObject& go, std::vector<glm::vec4>& out) {
    if (!go.activeInHierarchy()) return;
    glm::vec4 box{1e9f, 1e9f, -1e9f, -1e9f};
    for (MeshRenderer* r : go.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const auto [lo, hi] = r->WorldBounds();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
            const glm::vec3 p = camera.WorldToScreenPoint(corner);
            if (p.z < 0.0f) continue;  // behind the camera
            box = {std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x), std::max(box.w, p.y)};
        }
    }
    if (box.z > box.x && box.w > box.y) out.push_back(box);
}

}  // namespace

std::vector<glm::vec4> LevelSights(const Scene& scene) {
    std::vector<glm::vec4> sights;
    const Camera* main = Camera::main();
    if (!main) return sights;
    // Every corner of every box goes through the same view.
    const Camera::Projection view = main->projection();
    const Camera::Projection* camera = &view;
    for (Star* star : scene.FindObjectsOfType<Star>()) AddSight(*camera, *star->gameObject(), sights);
    for (Car* car : scene.FindObjectsOfType<Car>()) AddSight(*camera, *car->gameObject(), sights);
    for (FloatObject* piece : scene.FindObjectsOfType<FloatObject>()) AddSight(*camera, *piece->gameObject(), sights);
    const int win = LayerMask::NameToLayer("Win");
    for (GameLevel* level : scene.FindObjectsOfType<GameLevel>()) {
        for (const auto& tip : level->tips)
            if (GameObject* t = tip.Get()) AddSight(*camera, *t, sights);
        std::vector<Transform*> stack{level->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* go = t->gameObject();
            if (go->layer() == win && go->name() == "Goal") {
                AddSight(*camera, *go, sights);
                continue;
            }
            for (size_t i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
        }
    }
    return sights;
}

}  // namespace Ondrel::Game
