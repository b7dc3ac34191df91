/*
 * Spreads one width over the parts of a pool as it wakes, and registers the fields that content
 * can set.
 */
#include "game/WaterPool.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/WaterRenderer.h"
#include "engine/water/WaterSurface.h"

namespace Ondrel::Game {

using namespace Engine;

// Each part is optional, and only its x extent changes.
void WaterPool::Awake() {
    if (WaterSurface* s = surface.Get()) s->size.x = width;
    if (WaterRenderer* r = water.Get()) r->size.x = width;
    if (BoxCollider* f = floor.Get()) f->size.x = width;
    if (Transform* b = bed.Get()) {
        glm::vec3 scale = b->localScale();
        // The overhang counts once per end: a width of 12 gives a scale of 12.2.
        scale.x = width + 2.0f * BedOverhang;
        b->SetLocalScale(scale);
    }
}

void WaterPool::Register() {
    // Makes repeated calls harmless.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentType<WaterPool>("WaterPool")
        .Field("width", &WaterPool::width)
        .Field("surface", &WaterPool::surface)
        .Field("water", &WaterPool::water)
        .Field("floor", &WaterPool::floor)
        .Field("bed", &WaterPool::bed);
}

}  // namespace Ondrel::Game
