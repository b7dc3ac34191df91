/*
 * Models water as a box whose top face can carry one travelling sine wave. Height queries start
 * from the top of the box and compute the wave from x, z and Time::time(), so nothing is stored
 * between frames. Awake prepares the trigger box, while enabling and disabling enter the surface
 * in the scene's WaterSystem and take it out again.
 */
#include "engine/water/WaterSurface.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/water/WaterSystem.h"

namespace Engine {

float WaterSurface::BaseHeight() const {
    const Transform* t = transform();
    return t->position().y + 0.5f * size.y * t->lossyScale().y;
}

float WaterSurface::PlaneAt(float x, float z, glm::vec2& slope) const {
    const float base = BaseHeight();
    slope = glm::vec2(0.0f);
    if (waveAmplitude == 0.0f || waveLength <= 0.0f) return base;
    // A zero direction falls back to +X, since normalizing it would divide by zero.
    const glm::vec2 dir = glm::length(waveDirection) > 0.0f ? glm::normalize(waveDirection) : glm::vec2(1.0f, 0.0f);
    const float k = 6.2831853f / waveLength;
    const float phase = k * (glm::dot(dir, glm::vec2(x, z)) - waveSpeed * static_cast<float>(Time::time()));
    // This is the derivative of the sine below: amplitude 0.1 and length 4 give k of about 1.57
    // and a steepest slope of about 0.157.
    slope = dir * (waveAmplitude * k * std::cos(phase));
    return base + waveAmplitude * std::sin(phase);
}

float WaterSurface::HeightAt(float x, float z) const {
    glm::vec2 slope;
    return PlaneAt(x, z, slope);
}

bool WaterSurface::Covers(float x, float z) const {
    const Transform* t = transform();
    const glm::vec3 c = t->position();
    // The absolute scale keeps the half extents positive on a mirrored object.
    const glm::vec3 half = 0.5f * size * glm::abs(t->lossyScale());
    return std::abs(x - c.x) <= half.x && std::abs(z - c.z) <= half.z;
}

void WaterSurface::Awake() {
    const int wave = Layers::NameToLayer("Wave");
    if (wave >= 0) gameObject()->SetLayer(wave);
    _trigger = GetComponent<BoxCollider>();
    if (!_trigger) _trigger = gameObject()->AddComponent<BoxCollider>();
    _trigger->isTrigger = true;
    _trigger->center = glm::vec3(0.0f);
    _trigger->size = size;
}

void WaterSurface::OnEnable() { gameObject()->scene().System<WaterSystem>().Add(this); }

void WaterSurface::OnDisable() {
    if (auto* s = gameObject()->scene().FindSystem<WaterSystem>()) s->Remove(this);
}

}  // namespace Engine
