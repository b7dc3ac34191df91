#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/assets/AnimationCurve.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ObjectRef.h"

namespace Engine {
class Actions;
class AudioClip;
class PhysicMaterial;
class Rigidbody;
class SphereCollider;
struct RaycastHit;
}  // namespace Engine

namespace Ondrel::Game {

// A ball lying in a level: a hard knock, or a fast flight into an obstacle, lights its fuse;
// three seconds later it runs its explosion actions, pushes the bodies around it away in the
// level's plane and removes itself at the end of that frame. While it flies fast it sweeps ahead
// for obstacles itself, since one physics step could carry it through a thin one.
class Bomb : public Engine::Component {
public:
    // Speed from which the bomb sweeps ahead for obstacles each physics step.
    static constexpr float SweepSpeed = 10.0f;
    // Share of one step's travel that the sweep looks ahead.
    static constexpr float SweepReach = 0.9f;
    static constexpr int FuseMilliseconds = 3000;
    // Length of the line-of-sight ray from the centre of the blast.
    static constexpr float SightDistance = 1000.0f;

    static void Register();

    // Impulse at falloff factor 1.
    float explosionForce = 1000.0f;
    // The blast's reach, and the distance that maps to curve time 1.
    float explosionRadius = 5.0f;
    // Layers the blast pushes, and that block its line of sight.
    Engine::LayerMask layerMask;
    // A contact must exceed this impulse to light the fuse.
    float impulseThreshold = 2000.0f;
    // Push factor by distance, 0 at the centre and 1 at explosionRadius.
    Engine::AnimationCurve forceFalloff;
    // Run once on exploding, with the bomb as target.
    Engine::ObjectRef<Engine::Actions> explosionActions;
    // Plays while the fuse burns.
    std::shared_ptr<Engine::AudioClip> tickAudioClip;

    // The contact rule for two material values: the numerically larger mode applies
    // (Maximum over Minimum over Multiply over Average); unknown modes average.
    static float CombinePhysicsProperties(float value1, float value2, int combineMode1, int combineMode2);

    bool timeDowning() const { return _timeDowning; }

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnDestroy() override;

private:
    // Lights the fuse from the sweep; does nothing once it burns.
    Engine::Task<> ImpactExplode();
    // Lights the fuse and, unless it is cancelled, explodes when it has burnt down.
    Engine::Task<> BurnFuse();
    // Bounces the velocity off the swept obstacle by the two surfaces' combined materials.
    void RecalculateVelocity(const Engine::RaycastHit& hit);
    Engine::Task<> Explosion();
    void Explode();

    bool _timeDowning = false;
    std::unique_ptr<Engine::CancellationTokenSource> _cancellationTokenSource;
    Engine::ObjectRef<Engine::Rigidbody> _rigidbody;
    Engine::ObjectRef<Engine::SphereCollider> _sphereCollider;
    // The collider's own material, valid while _sphereCollider lives.
    Engine::PhysicMaterial* _sphereMaterial = nullptr;
    float _radius = 0.0f;
    glm::vec3 _localAnchor{0.0f};
};

}  // namespace Ondrel::Game
