#pragma once
#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};   // points from the other collider towards this one
    float separation = 0.0f;  // negative when penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One touching pair of a body after a step, its points seen from the body's side (see
// PhysicsWorld::GetContacts).
struct ContactPair {
    static constexpr int MaxPoints = 4;
    std::array<ContactPoint, MaxPoints> points;
    int pointCount = 0;
};

// What OnCollisionEnter tells one side of a contact pair; every field names the other side
// except thisCollider. Pointers are valid for the duration of the call.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // none for a static collider
    Collider* thisCollider = nullptr;
    // Total impulse that the step's solver put on this side (normal and friction, all points).
    glm::vec3 impulse{0.0f};
    // Velocity of the other side relative to this one, before the step resolved the contact.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace Engine
