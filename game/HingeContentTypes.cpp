/*
 * Makes the hinged-board components available to content, together with the anchor record and
 * joint enum they are built from. Registration goes from the parts to the wholes: physics types,
 * enum, record, then the two components. Later calls return at once.
 */
#include "game/HingeContentTypes.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/physics/PhysicsContentTypes.h"
#include "game/ConnectAnchor.h"
#include "game/JointType.h"
#include "game/Rotate.h"
#include "game/RotateLink.h"

namespace Ondrel::Game {

using namespace Engine;

void HingeContentTypes::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    PhysicsContentTypes::Register();
    // Content names a joint by these strings; a new enumerator needs its own pair here to be
    // selectable by name.
    EnumType<JointType>("JointType", {{"Hinge", JointType::Hinge}, {"Fixed", JointType::Fixed}});
    // Its jointType field uses the enum registered just above.
    RecordType<ConnectAnchor>("ConnectAnchor")
        .Field("anchor", &ConnectAnchor::anchor)
        .Field("rigidbody", &ConnectAnchor::rigidbody)
        .Field("jointType", &ConnectAnchor::jointType);
    ComponentType<Rotate>("Rotate")
        .Field("axis", &Rotate::axis)
        .Field("board", &Rotate::board)
        .Field("boardDensityCoefficient", &Rotate::boardDensityCoefficient)
        .Field("rotateSpeed", &Rotate::rotateSpeed)
        .Field("force", &Rotate::force)
        .Field("connectAnchors", &Rotate::connectAnchors)
        // Set by Initialize and stored with the level like the rest of what it sets.
        .Field("_rigidbody", &Rotate::_rigidbody);
    ComponentType<RotateLink>("RotateLink")
        .Field("board", &RotateLink::board)
        .Field("connectAnchors", &RotateLink::connectAnchors)
        .Field("boardLayerMask", &RotateLink::boardLayerMask);
}

}  // namespace Ondrel::Game
