#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectRef.h"
#include "engine/physics/Collision.h"

namespace Engine {

class Rigidbody;
class WheelController;

// Base of wheeled vehicles. Its four operations are the component hooks a vehicle overrides
// (each override runs the base's first): creation (Awake), physics step (FixedUpdate),
// enabling (OnEnable) and disabling (OnDisable).
class VehicleBase : public Component {
public:
    // The wheels, in a fixed order; when empty at creation, the WheelControllers below the
    // vehicle in hierarchy order.
    std::vector<ObjectRef<WheelController>> wheels;
    // Top speed the wheel motors drive towards, as a rolling speed in m/s.
    float topSpeed = 3.0f;

    Rigidbody* vehicleBody() const { return _body; }

    // Creation: finds (or adds) the body and builds every wheel on it.
    void Awake() override;
    // Physics step: reads each wheel's ground contact from the last step's contacts.
    void FixedUpdate() override;
    // Enabling: the torques the vehicle writes go into the wheel motors before every step.
    void OnEnable() override;
    // Disabling: the wheels roll freely (a vehicle's override may brake them instead).
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Hook();
    void Unhook();
    void PreStep(float dt);

    Rigidbody* _body = nullptr;
    std::vector<ContactPair> _contacts;  // scratch, one wheel's at a time
    bool _hooked = false;
    ListenerId _hook = 0;
};

}  // namespace Engine
