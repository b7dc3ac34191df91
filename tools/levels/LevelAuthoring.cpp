/*
 * Sets up the hinged boards of one level prefab and stores the result in its file. Author loads
 * the content settings, opens the prefab in an editor and runs CheckParts over both kinds of
 * mechanism before the first Initialize, so a bad mechanism throws while the prefab is still as
 * loaded. Each board then gets one report line, with Joints describing what it hangs on. Those
 * lines also decide the save: the file is written only when there is at least one.
 */
#include "tools/levels/LevelAuthoring.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/PrefabEditor.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/framework/ComponentCache.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/ContentTypes.h"
#include "game/Rotate.h"
#include "game/RotateLink.h"

namespace Ondrel::Tools {

using namespace Engine;
using Ondrel::Game::ConnectAnchor;
using Ondrel::Game::Rotate;
using Ondrel::Game::RotateLink;

namespace {

// Initialize does nothing without a board and skips an entry without an anchor: said here
// instead, before anything is written.
template <typename M>
void CheckParts(const M& mechanism, const char* type) {
    // The prefix names mechanism and object, and the index counts from zero: a second entry
    // without an anchor on 'Gate' reads "Rotate on 'Gate': connectAnchors 1 has no anchor".
    const std::string where = fmt::format("{} on '{}'", type, mechanism.gameObject()->name());
    if (!mechanism.board) throw std::runtime_error(where + " has no board");
    for (size_t i = 0; i < mechanism.connectAnchors.size(); ++i)
        if (!mechanism.connectAnchors[i].anchor)
            throw std::runtime_error(fmt::format("{}: connectAnchors {} has no anchor", where, i));
}

// Lists hinges first, then fixed joints, each starting with a comma so that the text can follow
// the layer name directly; a board without joints gives an empty string.
std::string Joints(GameObject* board) {
    std::string text;
    for (HingeJoint* hinge : board->GetComponents<HingeJoint>()) {
        // A joint without a connected body is reported as held by the world, e.g. ", hinge at
        // (1.50, -0.25) to the world".
        text +=
            fmt::format(", hinge at ({:.2f}, {:.2f}) to {}", hinge->anchor.x, hinge->anchor.y,
                        hinge->connectedBody ? "'" + hinge->connectedBody->gameObject()->name() + "'" : "the world");
        if (hinge->useMotor) text += fmt::format(" driven at {} deg/s", hinge->motor.targetVelocity);
    }
    for (FixedJoint* fixed : board->GetComponents<FixedJoint>())
        text +=
            fmt::format(", fixed at ({:.2f}, {:.2f}) to {}", fixed->anchor.x, fixed->anchor.y,
                        fixed->connectedBody ? "'" + fixed->connectedBody->gameObject()->name() + "'" : "the world");
    return text;
}

}  // namespace

std::vector<std::string> LevelAuthoring::Author(const std::string& key) const {
    AssetKeys::SetContentRoot(std::filesystem::absolute(_contentRoot));
    Ondrel::Game::ContentTypes::RegisterAll();
    ProjectSettings::Reset();
    ProjectSettings::Load();
    ComponentCache::Clear();

    std::vector<std::string> lines;
    {
        // The editor lives in its own block, so it is gone before the assets are unloaded below.
        PrefabEditor editor(key);
        const auto rotates = editor.root()->GetComponentsInChildren<Rotate>(true);
        const auto links = editor.root()->GetComponentsInChildren<RotateLink>(true);
        for (const Rotate* r : rotates) CheckParts(*r, "Rotate");
        for (const RotateLink* l : links) CheckParts(*l, "RotateLink");
        for (Rotate* r : rotates) {
            r->Initialize();
            GameObject* board = r->board.Get();
            // Read after Initialize, so layer and joints are those the set-up left on the board.
            lines.push_back(fmt::format("Rotate on '{}': board '{}' on layer {}{}", r->gameObject()->name(),
                                        board->name(), Layers::Name(board->layer()), Joints(board)));
        }
        for (RotateLink* l : links) {
            l->Initialize();
            GameObject* board = l->board.Get();
            lines.push_back(fmt::format("RotateLink on '{}': board '{}' on layer {}{}", l->gameObject()->name(),
                                        board->name(), Layers::Name(board->layer()), Joints(board)));
        }
        // A level without hinged boards has nothing to store: its file stays untouched.
        if (!lines.empty()) editor.Save();
    }
    ComponentCache::Clear();
    Assets::UnloadAll();
    ProjectSettings::Reset();
    return lines;
}

}  // namespace Ondrel::Tools
