/*
 * Runs a bomb from its first hard contact to its removal. FixedUpdate sweeps a sphere ahead of a
 * fast bomb, and a hit lights the fuse and may also move the bomb to the contact and bounce it;
 * OnCollisionEnter lights the same fuse from an ordinary contact. The fuse is a coroutine that
 * waits on a cancellable delay and then goes on to Explosion. _timeDowning is set when it starts
 * and not cleared afterwards, so later hits do not light a second one. OnDestroy cancels the
 * delay.
 */
#include "game/Bomb.h"

#include <exception>

#include "engine/actions/Actions.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/async/Async.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Ondrel::Game {

using namespace Engine;

namespace {

glm::vec3 Direction(const glm::vec3& v) {
    const float length = glm::length(v);
    // Near-zero vectors give zero instead of a division by almost nothing, so a dot product with
    // the result is zero too.
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

// A side without a material counts as all zeros, averaged.
struct Surface {
    float bounciness = 0.0f, staticFriction = 0.0f, dynamicFriction = 0.0f;
    int bounceCombine = 0, frictionCombine = 0;

    explicit Surface(const PhysicMaterial* m) {
        if (!m) return;
        bounciness = m->bounciness;
        staticFriction = m->staticFriction;
        dynamicFriction = m->dynamicFriction;
        bounceCombine = static_cast<int>(m->bounceCombine);
        frictionCombine = static_cast<int>(m->frictionCombine);
    }
};

}  // namespace

void Bomb::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentType<Bomb>("Bomb")
        .Field("explosionForce", &Bomb::explosionForce)
        .Field("explosionRadius", &Bomb::explosionRadius)
        .Field("layerMask", &Bomb::layerMask)
        .Field("impulseThreshold", &Bomb::impulseThreshold)
        .Field("forceFalloff", &Bomb::forceFalloff)
        .Field("explosionActions", &Bomb::explosionActions)
        .Field("tickAudioClip", &Bomb::tickAudioClip);
}

float Bomb::CombinePhysicsProperties(float value1, float value2, int combineMode1, int combineMode2) {
    return PhysicMaterial::Combine(value1, value2, combineMode1, combineMode2);
}

void Bomb::Awake() {
    _rigidbody = GetComponent<Rigidbody>();
    SphereCollider* sphere = GetComponent<SphereCollider>();
    _sphereCollider = sphere;
    if (!sphere) return;
    _localAnchor = sphere->center;
    // Only the X scale counts, which assumes a uniformly scaled ball: radius 0.5 at scale 2 sweeps
    // with 1.0. It is read once, so later changes of scale are not followed.
    _radius = sphere->radius * transform()->localScale().x;
    _sphereMaterial = &sphere->material();
}

void Bomb::FixedUpdate() {
    Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    const glm::vec3 velocity = body->velocity();
    const float speed = glm::length(velocity);
    if (speed < SweepSpeed) return;
    const float step = Time::fixedDeltaTime();
    const glm::vec3 centre = transform()->TransformPoint(_localAnchor);
    const glm::vec3 dir = Direction(velocity);
    RaycastHit hit;
    // The sweep covers 90% of the coming step: at speed 20 with a step of 0.02 it looks 20 * 0.9 *
    // 0.02 = 0.36 units ahead.
    if (!Physics::SphereCast(centre, _radius, dir, hit, speed * SweepReach * step, LayerMask::GetMask({"Obstacle"})))
        return;
    Log::Info("穿透障碍物  {0}", speed);
    // A bomb that is already ticking ignores this call, but the move and bounce below still apply
    // to it.
    ImpactExplode().Forget();
    const glm::vec3 contact = hit.point - dir * _radius;
    // The contact is where the sphere's centre goes, while SetPosition takes the object's origin,
    // so the rotated and scaled anchor is subtracted.
    const glm::vec3 target = contact - transform()->rotation() * _localAnchor * transform()->localScale().x;
    const glm::vec3 toTarget = Direction((target - transform()->position()) / step);
    // Only a contact ahead of the flight (within 60 degrees) moves the bomb there.
    if (glm::dot(dir, toTarget) <= 0.5f) return;
    transform()->SetPosition(target);
    RecalculateVelocity(hit);
}

void Bomb::RecalculateVelocity(const RaycastHit& hit) {
    Rigidbody* body = _rigidbody.Get();
    if (!body) return;
    const glm::vec3 n = hit.normal;
    const glm::vec3 v = body->velocity();
    const Surface own(_sphereCollider ? _sphereMaterial : nullptr);
    const Surface other(hit.collider ? hit.collider->sharedMaterial.get() : nullptr);
    const float bounce =
        CombinePhysicsProperties(own.bounciness, other.bounciness, own.bounceCombine, other.bounceCombine);
    const float staticFriction =
        CombinePhysicsProperties(own.staticFriction, other.staticFriction, own.frictionCombine, other.frictionCombine);
    const float dynamicFriction = CombinePhysicsProperties(own.dynamicFriction, other.dynamicFriction,
                                                           own.frictionCombine, other.frictionCombine);
    // The double cross product leaves the part of v that runs along the surface. For n = (0, 1, 0)
    // and v = (3, -4, 0) the tangent is (1, 0, 0) and the reflection below is (3, 4, 0). A head-on
    // hit has no such part, so the tangent is zero and only the reflection counts.
    const glm::vec3 tangent = Direction(glm::cross(n, glm::cross(v, n)));
    const glm::vec3 reflected = v - 2.0f * glm::dot(n, v) * n;
    const float speed = glm::length(v);
    const float friction = speed < 0.1f ? staticFriction : dynamicFriction;
    glm::vec3 result = reflected * bounce + tangent * speed * (1.0f - friction);
    // Dropping z keeps the bounce in the level's X-Y plane even when the normal tilts out of it.
    result.z = 0.0f;
    body->SetVelocity(result);
}

void Bomb::OnCollisionEnter(const Collision& collision) {
    if (_timeDowning) return;
    const float magnitude = glm::length(collision.impulse);
    Log::Info("other.impulse.magnitude: {0}", magnitude);
    // The comparison is strict, so an impulse equal to the threshold does not light the fuse;
    // written this way it also turns away a NaN.
    if (!(magnitude > impulseThreshold)) return;
    BurnFuse().Forget();
}

Task<> Bomb::ImpactExplode() {
    if (_timeDowning) co_return;
    Task<> fuse = BurnFuse();
    co_await fuse;
}

Task<> Bomb::BurnFuse() {
    _timeDowning = true;
    // The source is a member so that OnDestroy can cancel the delay while the coroutine is
    // suspended.
    _cancellationTokenSource = std::make_unique<CancellationTokenSource>();
    const CancellationToken token = _cancellationTokenSource->Token();
    // A fuse that fails or is cancelled just goes out: no log, no explosion.
    try {
        if (AudioManager* audio = AudioManager::Instance()) {
            AudioConfig config = audio->SoundEffects().defaultConfig;
            // The source ties the sound to this bomb; OnDestroy passes the same object to stop it.
            config.source = gameObject();
            audio->SoundEffects().Play(tickAudioClip, config);
        }
        auto burning = Async::DelayMs(FuseMilliseconds, token).SuppressCancellationThrow();
        // A cancelled delay comes back as true instead of throwing, and leaving here keeps a
        // destroyed bomb from exploding.
        if (co_await burning) co_return;
        Task<> explosion = Explosion();
        co_await explosion;
    } catch (...) {
    }
}

Task<> Bomb::Explosion() {
    // The actions are started but not awaited, so the push below does not wait for them to finish.
    if (Actions* actions = explosionActions.Get()) actions->Run(gameObject()).Forget();
    Explode();
    co_await Async::EndOfFrame();
    Object::Destroy(gameObject());
}

void Bomb::Explode() {
    const glm::vec3 centre = transform()->position();
    const std::vector<Collider*> colliders = Physics::OverlapSphere(centre, explosionRadius, layerMask);
    for (Collider* collider : colliders) {
        Rigidbody* body = collider->GetComponent<Rigidbody>();
        // Skips colliders without a body, the bomb itself and kinematic bodies, which forces do
        // not move.
        if (!body || body->gameObject() == gameObject() || body->isKinematic()) continue;
        glm::vec3 d = body->position() - centre;
        d.z = 0.0f;
        const glm::vec3 dir = Direction(d);
        RaycastHit hit;
        if (!Physics::Raycast(centre, dir, hit, SightDistance, layerMask)) continue;
        // The distance is to the point the ray hits, not to the body's centre. A hit at 2.5 with
        // radius 5 reads the curve at 0.5; if that gives 0.8, a force of 1000 becomes an impulse
        // of 800.
        const float factor = forceFalloff.Evaluate(hit.distance / explosionRadius);
        body->AddForce(dir * explosionForce * factor, ForceMode::Impulse);
    }
}

void Bomb::OnDestroy() {
    // The source is null when the fuse was never lit.
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
    // Only this bomb's ticking: another bomb's fuse may still burn.
    if (AudioManager* audio = AudioManager::Instance()) audio->SoundEffects().Stop(tickAudioClip, gameObject(), 0.0f);
}

}  // namespace Ondrel::Game
