#include "game/RotateLink.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/framework/ComponentCache.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"

namespace Ondrel::Game {

using namespace Engine;

void RotateLink::Initialize() {
    GameObject* go = board.Get();
    if (!go) return;
    ComponentCache::GetOrAdd<BoxCollider>(go);
    for (HingeJoint* hinge : go->GetComponents<HingeJoint>()) Object::DestroyImmediate(hinge);
    for (FixedJoint* fixed : go->GetComponents<FixedJoint>()) Object::DestroyImmediate(fixed);

    // Single precision, to the nearest whole number with halves to even: exact for one layer.
    const float exponent = std::nearbyint(std::log2(static_cast<float>(boardLayerMask.value)));
    // An empty mask has no layer to give (its logarithm is minus infinity).
    if (std::isfinite(exponent)) {
        const int layer = static_cast<int>(exponent);
        Log::Info("boardLayerMask: {0}", layer);
        go->SetLayer(layer);
    } else {
        Log::Warning("boardLayerMask of '{}' selects no layer; the board keeps its layer", go->name());
    }

    ComponentCache::GetOrAdd<Rigidbody>(go)->SetMass(BoardMass);
    for (const ConnectAnchor& connectAnchor : connectAnchors) SetJointAnchor(connectAnchor);
}

void RotateLink::SetJointAnchor(const ConnectAnchor& connectAnchor) {
    GameObject* go = board.Get();
    Transform* anchor = connectAnchor.anchor.Get();
    if (!go || !anchor) return;
    // A new hinge keeps the engine's default axis.
    Joint* joint = connectAnchor.jointType == JointType::Fixed ? static_cast<Joint*>(go->AddComponent<FixedJoint>())
                                                               : go->AddComponent<HingeJoint>();
    joint->connectedBody = connectAnchor.rigidbody;
    joint->anchor = go->transform()->InverseTransformPoint(anchor->position());
    HoldAnchorOnBoard(*anchor, ComponentCache::Get<Rigidbody>(go));
}

}  // namespace Ondrel::Game
