/*
 * Simulates particle effects on the CPU: Update passes the frame time to Simulate, which ages and
 * moves the live particles, drops the expired ones and then adds new ones through Emit and
 * EmitOne. Particles live in world space, so those already out don't follow the object when it
 * moves. Two flags carry the state: _emitting while a cycle is running, and _playing until the
 * last particle has died as well. Colour and size are not stored per frame but worked out from a
 * particle's age by ColorOf and SizeOf.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderContentTypes.h"

namespace Engine {

namespace {
// Content can name the renderer's components wherever they are linked in.
const bool g_typesRegistered = (RenderContentTypes::Register(), true);
}  // namespace

namespace {
constexpr glm::vec3 Gravity{0.0f, -9.81f, 0.0f};

// Piecewise linear lookup over keys sorted by time; outside their span the first or last value
// holds. With keys 0 -> 1 and 1 -> 0, t = 0.25 gives 1 + (0 - 1) * 0.25 = 0.75. Two keys at the
// same time make a hard step: t exactly there takes the earlier key's value, and a later t starts
// from the second.
template <typename Key, typename V>
V Evaluate(const std::vector<Key>& keys, float t, V fallback, V Key::*field) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().*field;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return keys[i - 1].*field + (keys[i].*field - keys[i - 1].*field) * f;
        }
    }
    return keys.back().*field;
}
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
    if (!withChildren) return {const_cast<ParticleSystem*>(this)};
    // Children that are switched off are still stopped and cleared, as they would be in play.
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

// A stopped system whose particles are still out starts a new cycle at time 0 and keeps them.
// Setting _autoPlayed here also means that a later OnEnable won't start it again.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        if (p->_emitting) continue;
        p->_playing = p->_emitting = true;
        p->_autoPlayed = true;
        p->_time = 0.0f;
        p->_emitAccumulator = 0.0f;
        p->_burstFired.assign(p->bursts.size(), 0);
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->_emitting = false;
        if (clear) p->_particles.clear();
        p->_playing = !p->_particles.empty();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->_particles.clear();
        if (!p->_emitting) p->_playing = false;
    }
}

bool ParticleSystem::IsPlaying(bool withChildren) const {
    for (ParticleSystem* p : Family(withChildren))
        if (p->_playing) return true;
    return false;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    for (ParticleSystem* p : Family(withChildren))
        if (p->_emitting || !p->_particles.empty()) return true;
    return false;
}

// An equal pair returns without drawing from _rng, so opening up a range shifts the numbers that
// follow in a seeded run. The bounds may come in either order.
float ParticleSystem::Rand(glm::vec2 range) {
    if (range.x == range.y) return range.x;
    std::uniform_real_distribution<float> d(std::min(range.x, range.y), std::max(range.x, range.y));
    return d(_rng);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    Transform* t = transform();
    glm::vec3 dir;
    if (shape == ParticleShape::Sphere) {
        // A uniform z with a uniform angle covers the sphere evenly; a uniform latitude would
        // crowd the poles.
        const float z = Rand({-1.0f, 1.0f}), a = Rand({0.0f, glm::two_pi<float>()});
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
    } else {
        // Uniform over the cone's cap around local +Z.
        const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
        // For 25 degrees cosMax is about 0.906, so z lies in 0.906..1; at 0 degrees the range
        // closes and dir is exactly +Z.
        const float z = Rand({cosMax, 1.0f}), a = Rand({0.0f, glm::two_pi<float>()});
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
    }
    const glm::vec3 worldDir = t->TransformDirection(dir);
    Particle p;
    p.position = t->position() + worldDir * (shapeRadius > 0.0f ? Rand({0.0f, shapeRadius}) : 0.0f);
    p.velocity = worldDir * Rand(startSpeed);
    // Kept above zero because ColorOf and SizeOf divide by it.
    p.lifetime = std::max(1e-3f, Rand(startLifetime));
    p.startSize = Rand(startSize);
    p.rotation = Rand(startRotation);
    p.spin = Rand(angularVelocity);
    if (randomBetweenColors) {
        const float f = Rand({0.0f, 1.0f});
        p.startColor = startColor + (startColorAlt - startColor) * f;
    } else {
        p.startColor = startColor;
    }
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move what is already out; emission below starts fresh particles at age 0.
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += Gravity * gravityModifier * dt;
        // The factor stops at 0: drag 2 over 0.1 s keeps 0.8 of the velocity, while a product
        // above 1 would turn it round.
        if (drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (_emitting) {
        const float cycle = std::max(duration, 1e-3f);
        float remaining = dt;
        // Walk cycle boundaries so that a long frame of a looping system fires every burst it passed.
        while (remaining > 0.0f && _emitting) {
            // No step crosses a cycle boundary: at 4.9 s of 5, a 0.3 s frame is split into 0.1 and
            // 0.2.
            const float step = std::min(remaining, cycle - _time);
            const float to = _time + step;
            _emitAccumulator += rateOverTime * step;
            // The fraction carries over: at 10 per second, a 0.016 s step adds 0.16, so the
            // seventh emits one particle and leaves 0.12.
            const int n = static_cast<int>(_emitAccumulator);
            _emitAccumulator -= static_cast<float>(n);
            Emit(n);
            if (_burstFired.size() != bursts.size()) _burstFired.assign(bursts.size(), 0);
            for (size_t i = 0; i < bursts.size(); ++i) {
                const ParticleBurst& b = bursts[i];
                while (_burstFired[i] < std::max(1, b.cycles)) {
                    const float at = b.time + static_cast<float>(_burstFired[i]) * b.interval;
                    // A repeat due at the cycle's end or later is dropped: in a 5 s cycle, time
                    // 4.5 with interval 0.25 fires at 4.5 and 4.75 but not at 5.
                    if (at > to || at >= cycle) break;
                    Emit(b.count);
                    ++_burstFired[i];
                }
            }
            _time = to;
            remaining -= step;
            if (_time >= cycle) {
                if (looping) {
                    _time = 0.0f;
                    _burstFired.assign(bursts.size(), 0);
                } else {
                    _emitting = false;
                }
            }
        }
    }
    // Reached once emission has ended and the last particle is gone. Stop with clear sets _playing
    // to false itself and so doesn't raise _finished.
    if (_playing && !_emitting && _particles.empty()) {
        _playing = false;
        _finished = true;
    }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startColor * Evaluate(colorOverLifetime, t, glm::vec4(1.0f), &ColorKey::color);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.startSize * Evaluate(sizeOverLifetime, t, 1.0f, &FloatKey::value);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake && !_autoPlayed) Play(false);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
    if (_finished && destroyWhenFinished) Object::Destroy(gameObject());
    _finished = false;
}

}  // namespace Engine
