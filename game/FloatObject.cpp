/*
 * Carries a floating piece through two states, held and free. While it is held, MouseDrag keeps
 * the body kinematic and the collider off and moves the piece under the pointer, and each physics
 * step tests the spot; Place reads that verdict and hands the piece back to physics. While it is
 * free and touching water, the physics steps damp its spin and turn it upright, and Update watches
 * for it entering and leaving the water. The overlap tests take their size from the piece's
 * collider, so its type has to match shapeType.
 */
#include "game/FloatObject.h"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/HighlightEffect.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/WaterObject.h"
#include "game/Guide.h"

namespace Ondrel::Game {

using namespace Engine;

namespace {

// Lower limit first, so that a rectangle of negative size still gives one answer.
float Limit(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

void FloatObject::Awake() {
    _cachedRigidbody = GetComponent<Rigidbody>();
    _waterObject = GetComponent<WaterObject>();
    if (_waterObject) {
        _waterObject->finalTorqueCoefficient = finalTorqueCoefficient;
        _waterObject->fluidDensity = fluidDensity;
    }
    _massFromVolume = GetComponent<MassFromVolume>();
    // Reads the density back from the water object, so it has to follow the assignment above: a
    // coefficient of 0.5 and a fluid density of 1000 give 500.
    if (_massFromVolume && _waterObject)
        _massFromVolume->SetMassFromDensity(fluidDensityCoefficient * _waterObject->fluidDensity);
    _collider = GetComponent<Collider>();
    _dragging = false;
    // Replaces whatever mask was set before. "Wave" is left out, so water does not block a
    // placement.
    layerMask = LayerMask::GetMask({"Obstacle", "Ground", "Car", "Wheel", "Prop"});
    _errorEffect = GetComponent<HighlightEffect>();
    if (_errorEffect) _errorEffect->SetHighlighted(false);
}

void FloatObject::Start() {
    _inWater = false;
    // Update plays the splash on a change from dry to wet, so a piece that already overlaps the
    // water starts as wet; one without a test volume starts as dry.
    _inWater = OverlapsLayers(LayerMask::GetMask({"Wave"})).value_or(false);
}

void FloatObject::Update() {
    if (!_waterObject) return;
    if (!_inWater && _waterObject->IsTouchingWater()) {
        _inWater = true;
        Log::Info("落水");
        PlaySound(fallInWaterSound, 1.0f);
    }
    if (_inWater && !_waterObject->IsTouchingWater()) {
        _inWater = false;
        Log::Info("上岸");
    }
}

void FloatObject::FixedUpdate() {
    if (_dragging) {
        CheckCanPlace();
        return;
    }
    if (!_waterObject || !_waterObject->IsTouchingWater()) return;
    RightSelf(Time::fixedDeltaTime());
}

void FloatObject::RightSelf(float dt) {
    Rigidbody* body = _cachedRigidbody.Get();
    if (!body) return;
    // The factor stays between 0 and 1, so a long step cannot reverse the spin, and squaring makes
    // the sign of angularDrag irrelevant: a drag of 2 over 0.02 s keeps exp(-0.08), about 92%.
    if (angularDrag != 0.0f)
        body->SetAngularVelocity(body->angularVelocity() * std::exp(-angularDrag * angularDrag * dt));
    if (torque != 0.0f) {
        const glm::vec3 up = transform()->up();
        glm::vec3 target(0.0f, 1.0f, 0.0f);
        // A piece more than half turned over settles upside down in this mode: tilted by 120
        // degrees, it turns the remaining 60 to point down.
        if (torqueMode == TorqueType::WorldUpBidirectional && glm::dot(glm::vec3(0.0f, 1.0f, 0.0f), up) < 0.0f)
            target = glm::vec3(0.0f, -1.0f, 0.0f);
        // The vector part of the quaternion is the turning axis times the sine of half the angle,
        // so the push fades to nothing as the piece comes upright: a 90 degree tilt gives about
        // 0.71 of `torque`. Applied as an acceleration, it does not depend on the mass.
        const glm::quat q = glm::rotation(glm::normalize(up), target);
        body->AddTorque(glm::vec3(q.x, q.y, q.z) * torque, ForceMode::Acceleration);
    }
}

// Reads only the collider's dimensions, so it also works while a drag has the collider switched
// off. A cylinder is tested as a sphere of its capsule's radius, without its height. Gives nothing
// when the collider is missing or of another type than shapeType.
std::optional<FloatObject::TestVolume> FloatObject::MakeTestVolume() const {
    Collider* collider = _collider.Get();
    TestVolume volume;
    volume.center = transform()->position();
    switch (shapeType) {
        case ShapeType::Cylinder:
            if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
                volume.radius = capsule->radius * transform()->localScale().x;
                return volume;
            }
            break;
        case ShapeType::Cube:
            if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
                volume.box = true;
                volume.rotation = transform()->rotation();
                volume.halfExtents = box->size * transform()->lossyScale() * 0.5f;
                return volume;
            }
            break;
        case ShapeType::Sphere:
            if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
                volume.radius = sphere->radius * transform()->localScale().x;
                return volume;
            }
            break;
    }
    return std::nullopt;
}

std::optional<bool> FloatObject::OverlapsLayers(LayerMask mask) const {
    const auto volume = MakeTestVolume();
    if (!volume) return std::nullopt;
    // Triggers count: the water itself is one.
    const auto found =
        volume->box ? Physics::OverlapBox(volume->center, volume->halfExtents, volume->rotation, mask,
                                          QueryTriggerInteraction::Collide)
                    : Physics::OverlapSphere(volume->center, volume->radius, mask, QueryTriggerInteraction::Collide);
    return !found.empty();
}

void FloatObject::CheckCanPlace() {
    if (!_dragging) return;
    const auto blocked = OverlapsLayers(layerMask);
    // Without a test volume there is no answer, and that counts as blocked.
    _canPlace = blocked.has_value() && !*blocked;
    if (_errorEffect) _errorEffect->SetHighlighted(!_canPlace);
}

// The piece becomes held before the pointer is resolved, so with no camera or no hit it stays held
// where it was. The collider has to be off during the drag, or the overlap test could find the
// piece itself.
void FloatObject::MouseDrag(glm::vec2 mousePosition, const Rect& bounds) {
    _dragging = true;
    if (_cachedRigidbody) _cachedRigidbody->SetKinematic(true);
    if (_collider) _collider->SetEnabled(false);

    Camera* camera = Camera::main();
    if (!camera) return;
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay(mousePosition), hit, Physics::Infinity,
                          LayerMask::GetMask({"Ignore Raycast"}), QueryTriggerInteraction::Collide))
        return;
    const glm::vec3 p = hit.point;
    // Only x and y are limited; z comes from the surface hit. With bounds.x = -5 and a width of
    // 10, a hit at x = 7 puts the piece at 5.
    transform()->SetPosition(
        {Limit(p.x, bounds.x, bounds.x + bounds.width), Limit(p.y, bounds.y, bounds.y + bounds.height), p.z});
}

// Relies on the last verdict CheckCanPlace stored and runs no test itself. On false nothing
// changes: the piece stays held, kinematic and without its collider.
bool FloatObject::Place() {
    if (!_dragging || !_canPlace) return false;
    _dragging = false;
    if (_cachedRigidbody) _cachedRigidbody->SetKinematic(false);
    if (_collider) _collider->SetEnabled(true);
    if (Guide* guide = Guide::Instance(); guide && guide->Step() == 1) guide->FinishCurrent();
    return true;
}

void FloatObject::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->layer() == LayerMask::NameToLayer("Wheel")) return;
    const float m = glm::length(collision.impulse);
    // Volume grows with the impulse above the threshold; weaker touches stay silent.
    if (m > CollisionSoundThreshold) PlaySound(collisionSound, m / CollisionVolumeScale);
}

void FloatObject::PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio || !clip) return;
    AudioConfig config;
    config.volume = volume;
    config.source = gameObject();
    audio->SoundEffects().Play(clip, config);
}

}  // namespace Ondrel::Game
