/*
 * Holds the player through an ObjectRef, not a raw pointer.
 */
#include "engine/framework/PlayerShortcut.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace Engine {

namespace {
ObjectRef<GameObject>& Player() {
    static ObjectRef<GameObject> player;
    return player;
}
}  // namespace

void PlayerShortcut::Set(GameObject* player) {
    Player() = ObjectRef<GameObject>(player);
    // The new player is stored first, so a handler that calls Get already sees it.
    changed.Invoke(player);
}

GameObject* PlayerShortcut::Get() { return Player().Get(); }

}  // namespace Engine
