#pragma once
#include <vector>

namespace Engine {

class Collider;
class Rigidbody;

// What a Bullet collision object stands for; kept in its user pointer.
struct PhysicsProxy {
    Rigidbody* body = nullptr;     // the moving body, or the body a trigger follows
    Collider* collider = nullptr;  // the single collider of a static object or trigger
    int layer = 0;
    bool trigger = false;
    bool empty = false;  // a body with no solid collider: meets nothing itself

    bool moving() const;  // a body that is not kinematic
    bool kinematic() const;
    // The collider behind a contact point or query hit (child index of a compound, or -1).
    Collider* ColliderAt(int childIndex) const;
};

}  // namespace Engine
