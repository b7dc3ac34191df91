#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    float startSize = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;  // degrees about the view axis
    float spin = 0.0f;      // degrees per second
};

// A number of particles emitted at `time` seconds into each cycle of the system's duration,
// repeated `cycles` times `interval` seconds apart.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
};

struct ColorKey {
    float time;  // 0..1 of a particle's life
    glm::vec4 color;
};
struct FloatKey {
    float time;  // 0..1 of a particle's life
    float value;
};

enum class ParticleShape { Cone, Sphere };
enum class ParticleLook { SoftDisc, Square };

// Emits and simulates particles in world space, in scaled time (Update advances it by
// Time::deltaTime()). Emission comes from a constant rate and from bursts; particles start with a
// random speed along a cone around the object's forward axis (or in every direction), fall with
// gravity times gravityModifier, slow down with drag, and change size and colour over their life.
// Stop ends the emission; particles already out live out their lifetime.
class ParticleSystem final : public Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;
    glm::vec2 startLifetime{1.0f, 1.0f};  // min, max seconds
    glm::vec2 startSpeed{5.0f, 5.0f};     // min, max
    glm::vec2 startSize{1.0f, 1.0f};      // min, max
    glm::vec2 startRotation{0.0f, 0.0f};  // min, max degrees
    glm::vec2 angularVelocity{0.0f, 0.0f};
    glm::vec4 startColor{1.0f};
    // A second colour picks a random start colour between the two (confetti); equal means none.
    glm::vec4 startColorAlt{1.0f};
    bool randomBetweenColors = false;
    float gravityModifier = 0.0f;
    float drag = 0.0f;  // fraction of speed lost per second
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25.0f;   // degrees from the forward axis
    float shapeRadius = 0.0f;  // particles start up to this far from the centre
    int maxParticles = 1000;
    // Multiplies the start colour / size; keys sorted by time. Empty: constant.
    std::vector<ColorKey> colorOverLifetime;
    std::vector<FloatKey> sizeOverLifetime;
    ParticleLook look = ParticleLook::SoftDisc;
    bool additive = false;
    // One-shot effects (an explosion): the object goes once the system played and its last
    // particle died.
    bool destroyWhenFinished = false;

    void Play(bool withChildren = true);
    // Stops emitting; the particles out live on. With clear, they vanish at once.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits now, whether playing or not.
    void Emit(int count);
    // Playing means emitting or, for a finished non-looping system, still having particles.
    bool IsPlaying(bool withChildren = true) const;
    bool IsAlive(bool withChildren = true) const;
    bool isEmitting() const { return _emitting; }
    size_t particleCount() const { return _particles.size(); }
    const std::vector<Particle>& particles() const { return _particles; }
    float time() const { return _time; }

    // Current colour and size of a particle.
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Advances by dt seconds (Update does this with the scaled frame time).
    void Simulate(float dt);
    // Seeds this system's own generator (the game's Random is left alone).
    void SetSeed(uint32_t seed) { _rng.seed(seed); }

    void OnEnable() override;
    void Update() override;

private:
    void EmitOne();
    float Rand(glm::vec2 range);
    std::vector<ParticleSystem*> Family(bool withChildren) const;

    std::vector<Particle> _particles;
    std::vector<int> _burstFired;  // repeats of each burst fired in this cycle
    std::mt19937 _rng{0x5eedu};
    float _time = 0.0f;
    float _emitAccumulator = 0.0f;
    bool _playing = false;
    bool _emitting = false;
    bool _autoPlayed = false;
    bool _finished = false;  // went from playing to done since the last Update
};

}  // namespace Engine
