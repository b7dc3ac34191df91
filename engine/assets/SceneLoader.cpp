/*
 * Copies the children of a loaded template's root into a scene in one call, then sets the active
 * state of the copies from their originals, matched by index.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Cloner.h"
#include "engine/core/Scene.h"

namespace Engine {

SceneLoader::Result SceneLoader::Load(const std::string& key, Scene& scene) {
    AssetLoad<GameObject> load = Assets::Load(key);
    Result result;
    result.handle = load.handle;
    std::vector<const GameObject*> originals;
    for (Transform* t : load.asset->transform()->children()) originals.push_back(t->gameObject());
    try {
        CloneMap map;
        result.roots = Cloner::CopyTrees(originals, scene, nullptr, map);
    } catch (...) {
        // The caller gets the handle only through the result, so a failed copy has to release it
        // here.
        Assets::Release(load.handle);
        throw;
    }
    for (size_t i = 0; i < result.roots.size(); ++i) {
        ObjectRef<GameObject> root(result.roots[i]);
        if (root) root->SetActive(originals[i]->activeSelf());
    }
    return result;
}

}  // namespace Engine
