#pragma once

namespace Engine {

// Registers the physics content types with the type registry: Rigidbody, BoxCollider,
// SphereCollider, CapsuleCollider, MeshCollider, HingeJoint, FixedJoint, the JointMotor and
// JointLimits records, the RigidbodyConstraints and PhysicMaterialCombine kinds, and physics
// material files. Safe to call more than once; Rigidbody.cpp calls it during static
// initialisation, so any program with rigid bodies has them.
//
// In content constraints are a list of flag names or a number:
//   {"type": "Rigidbody", "fields": {"mass": 2, "constraints": ["FreezePositionZ", "FreezeRotationX"]}}
// A collider names its material file by key:
//   {"type": "BoxCollider", "fields": {"size": [1, 0.2, 1], "sharedMaterial":
//   "Assets/Ondrel/Physics/Board.physicMaterial"}}
// and a material file reads
//   {"dynamicFriction": 0.6, "staticFriction": 0.6, "bounciness": 0, "frictionCombine": "Average",
//    "bounceCombine": "Maximum"}
struct PhysicsContentTypes {
    static void Register();
};

}  // namespace Engine
