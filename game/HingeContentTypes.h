#pragma once

namespace Ondrel::Game {

// Content registration of the hinged boards: Rotate, RotateLink, ConnectAnchor and JointType.
struct HingeContentTypes {
    static void Register();
};

}  // namespace Ondrel::Game
