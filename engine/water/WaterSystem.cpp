/*
 * Keeps lists of water surfaces and water objects, and steps the objects from a callback the
 * PhysicsWorld runs before its own step. The first object added hooks the callback, and removing
 * the last one or closing the scene unhooks it. Both lists hold plain pointers they do not own, so
 * an entry must be removed before it is destroyed.
 */
#include "engine/water/WaterSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/water/WaterObject.h"
#include "engine/water/WaterSurface.h"

namespace Engine {

namespace {
template <typename T>
void AddOnce(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <typename T>
void Erase(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

WaterSystem::~WaterSystem() = default;

void WaterSystem::Add(WaterSurface* surface) { AddOnce(_surfaces, surface); }
void WaterSystem::Remove(WaterSurface* surface) { Erase(_surfaces, surface); }

void WaterSystem::Add(WaterObject* object) {
    AddOnce(_objects, object);
    Hook();
}

void WaterSystem::Remove(WaterObject* object) {
    Erase(_objects, object);
    if (_objects.empty()) Unhook();
}

const WaterSurface* WaterSystem::SurfaceAt(float x, float z) const {
    const WaterSurface* best = nullptr;
    float bestHeight = 0.0f;
    for (const WaterSurface* s : _surfaces) {
        if (!s->Covers(x, z)) continue;
        const float h = s->BaseHeight();
        // Strictly higher wins, so of two equal heights the surface added first stays. Waves are
        // left out of the comparison.
        if (!best || h > bestHeight) {
            best = s;
            bestHeight = h;
        }
    }
    return best;
}

void WaterSystem::Hook() {
    if (_hooked) return;
    // The callback captures this, so it must be unhooked before the system dies.
    _hook = scene().System<PhysicsWorld>().AddPreStep([this](float dt) { Step(dt); });
    _hooked = true;
}

void WaterSystem::Unhook() {
    if (!_hooked) return;
    if (auto* world = scene().FindSystem<PhysicsWorld>()) world->RemovePreStep(_hook);
    _hooked = false;
}

void WaterSystem::OnSceneClosing() { Unhook(); }

void WaterSystem::Step(float dt) {
    const float g = glm::length(scene().System<PhysicsWorld>().gravity());
    // An object's Step must not add or remove objects, as that would invalidate this loop's
    // iterators.
    for (WaterObject* o : _objects) o->Step(dt, g);
}

}  // namespace Engine
