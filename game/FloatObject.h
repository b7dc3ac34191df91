#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ObjectRef.h"
#include "game/Rect.h"

namespace Engine {
class AudioClip;
class Collider;
class HighlightEffect;
class MassFromVolume;
class Rigidbody;
class WaterObject;
}  // namespace Engine

namespace Ondrel::Game {

// A piece the player puts on the water. While the finger holds it, it is out of the simulation,
// follows the finger inside the board's bounds and tests every physics step whether it may be
// dropped; once placed it floats through the water physics, damps its spin and rights itself.
class FloatObject final : public Engine::Component {
public:
    enum class TorqueType : int32_t { WorldUp = 0, WorldUpBidirectional = 1 };
    enum class ShapeType : int32_t { Cylinder = 0, Cube = 1, Sphere = 2 };

    // Contacts weaker than this impulse (N*s) make no sound; the volume is the impulse over the
    // scale (N*s for full volume).
    static constexpr float CollisionSoundThreshold = 100.0f;
    static constexpr float CollisionVolumeScale = 20000.0f;

    // While in the water: the spin falls by a factor exp(-angularDrag^2 * t) over t seconds
    // (angularDrag in s^-1/2; 0 leaves it to the water).
    float angularDrag = 0.0f;
    // Righting: angular acceleration in rad/s^2 towards upright, scaled by the sine of half the
    // tilt (so `torque` upside down, half of it at 60 degrees off); 0 does not right.
    float torque = 0.0f;
    TorqueType torqueMode = TorqueType::WorldUp;
    float fluidDensity = 100.0f;           // kg/m^3, of the water this piece floats in
    float fluidDensityCoefficient = 0.5f;  // the piece's density as a share of the water's (0.5 floats half under)
    float finalTorqueCoefficient = 0.1f;   // share of the water's torque applied (1 = physical)
    ShapeType shapeType = ShapeType::Cube;
    std::shared_ptr<Engine::AudioClip> collisionSound;
    std::shared_ptr<Engine::AudioClip> fallInWaterSound;
    Engine::LayerMask layerMask;

    // Called every frame by the board while the finger holds the object: follows the drag
    // surface under the screen point, clamped to bounds (x, y, width, height) on X and Y.
    void MouseDrag(glm::vec2 mousePosition, const Rect& bounds);
    // Called when a finger goes up: true when placed; false when refused (the board destroys it).
    bool Place();

    bool dragging() const { return _dragging; }
    bool canPlace() const { return _canPlace; }
    bool inWater() const { return _inWater; }
    Engine::HighlightEffect* errorEffect() const { return _errorEffect.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    struct TestVolume {
        bool box = false;
        glm::vec3 center{0.0f};
        glm::vec3 halfExtents{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float radius = 0.0f;
    };
    std::optional<TestVolume> MakeTestVolume() const;
    // Whether any collider on these layers overlaps the test volume (nullopt without a volume).
    std::optional<bool> OverlapsLayers(Engine::LayerMask mask) const;
    void CheckCanPlace();
    void RightSelf(float dt);
    void PlaySound(const std::shared_ptr<Engine::AudioClip>& clip, float volume);

    Engine::ObjectRef<Engine::Rigidbody> _cachedRigidbody;
    Engine::ObjectRef<Engine::WaterObject> _waterObject;
    Engine::ObjectRef<Engine::MassFromVolume> _massFromVolume;
    Engine::ObjectRef<Engine::Collider> _collider;
    bool _dragging = false;
    bool _canPlace = false;
    bool _inWater = false;
    Engine::ObjectRef<Engine::HighlightEffect> _errorEffect;
};

}  // namespace Ondrel::Game
