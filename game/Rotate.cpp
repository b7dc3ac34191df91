/*
 * Builds a floating, hinged board out of a plain object. Initialize sets up the body, replaces the
 * hinges, decides on the motor and then adds the water components. RotateLink shares
 * HoldAnchorOnBoard to tie its anchors to their board.
 */
#include "game/Rotate.h"

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/framework/ComponentCache.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/water/MassFromVolume.h"
#include "engine/water/WaterObject.h"
#include "game/FloatObject.h"

namespace Ondrel::Game {

using namespace Engine;

// Fixes an anchor to the board's body so that the two move together. An anchor that already has a
// fixed joint keeps it unchanged, so repeated calls don't stack joints.
void HoldAnchorOnBoard(Transform& anchor, Rigidbody* boardBody) {
    GameObject* go = anchor.gameObject();
    ComponentCache::GetOrAdd<Rigidbody>(go);
    if (ComponentCache::Get<FixedJoint>(go)) return;
    go->AddComponent<FixedJoint>()->connectedBody = boardBody;
}

void Rotate::Initialize() {
    GameObject* go = board.Get();
    if (!go) return;
    ComponentCache::GetOrAdd<BoxCollider>(go);
    // A negative index means the layer is not defined; the board then keeps its own.
    if (const int obstacle = LayerMask::NameToLayer("Obstacle"); obstacle >= 0) go->SetLayer(obstacle);
    // Stored before any anchor is handled, since SetJointAnchor hands this body to
    // HoldAnchorOnBoard.
    _rigidbody = ComponentCache::GetOrAdd<Rigidbody>(go);
    _rigidbody->SetConstraints(RigidbodyConstraints::FreezePositionZ);

    // Gone at once, so that the count below sees only the hinges made here.
    for (HingeJoint* hinge : go->GetComponents<HingeJoint>()) Object::DestroyImmediate(hinge);
    // Without entries the board gets one hinge at its own origin, tied to no other body.
    if (connectAnchors.empty()) {
        auto* hinge = go->AddComponent<HingeJoint>();
        hinge->anchor = glm::vec3(0.0f);
        hinge->axis = axis;
        hinge->connectedBody = nullptr;
    } else {
        for (const ConnectAnchor& connectAnchor : connectAnchors) SetJointAnchor(connectAnchor);
    }
    // A board held at two or more places cannot turn, so only a single hinge drives it.
    const std::vector<HingeJoint*> hinges = go->GetComponents<HingeJoint>();
    // Counts hinges really made, not entries: two entries of which one has no anchor give one
    // hinge, so the motor runs.
    if (hinges.size() == 1 && rotateSpeed != 0.0f) {
        hinges.front()->useMotor = true;
        hinges.front()->motor = JointMotor{rotateSpeed, force, false};
    }

    auto* water = ComponentCache::GetOrAdd<WaterObject>(go);
    water->slamForceCoefficient = 6.0f;
    water->suctionForceCoefficient = 6.0f;
    water->convexifyMesh = true;
    water->simplifyMesh = true;
    water->targetTriangleCount = 64;
    water->GenerateSimMesh();
    ComponentCache::GetOrAdd<MassFromVolume>(go);

    ComponentCache::GetOrAdd<FloatObject>(go)->fluidDensityCoefficient = boardDensityCoefficient;
    Log::Info("Initialize Rotate Success!!!");
}

// Needs the body stored by Initialize. An entry without an anchor is skipped and adds no hinge.
void Rotate::SetJointAnchor(const ConnectAnchor& connectAnchor) {
    GameObject* go = board.Get();
    Transform* anchor = connectAnchor.anchor.Get();
    if (!go || !anchor) return;
    auto* hinge = go->AddComponent<HingeJoint>();
    hinge->connectedBody = connectAnchor.rigidbody;
    // The hinge takes its anchor in the board's local space, so the world position is converted.
    hinge->anchor = go->transform()->InverseTransformPoint(anchor->position());
    hinge->axis = axis;
    HoldAnchorOnBoard(*anchor, _rigidbody.Get());
}

}  // namespace Ondrel::Game
