#pragma once
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/ContentReader.h"
#include "engine/async/TaskCompletionSource.h"

namespace Engine {

class GameObject;
class Scene;

// The loaded templates (main thread only). A template is an inactive prototype tree in a holding
// scene that never runs: copies come from it through the same registry-driven copy Instantiate
// uses for live objects, and no hook runs on the prototype itself. Templates are shared by key
// and counted: each handle is one reference, and a template holds one on every template it names.
class AssetCache {
public:
    static AssetCache& Instance();

    Scene& holdingScene() { return *_holding; }
    GameObject* Find(const std::string& key) const;
    // Builds every file not loaded yet, in order; templates built here that nothing holds are
    // dropped again when a later one fails. Throws ContentError.
    void Install(std::vector<ParsedFile>& files);
    AssetHandle Acquire(const std::string& key);
    // False for an unknown or already released handle.
    bool Release(AssetHandle handle);
    int ReferenceCount(const std::string& key) const;
    size_t loadedCount() const { return _entries.size(); }
    // Unloads everything, handles included (tests, shutdown).
    void Clear();

    // Loads in flight: a second load of the same key waits for the first.
    bool IsInFlight(const std::string& key) const { return _inFlight.count(key) != 0; }
    void BeginFlight(const std::string& key) { _inFlight[key]; }
    // The load was cut off by a closing scene: the key is free to load again, and the tasks
    // that joined it end as well.
    void AbandonFlight(const std::string& key);
    Task<void> Join(const std::string& key);
    void EndFlight(const std::string& key, std::exception_ptr error);

private:
    AssetCache();
    struct Entry {
        GameObject* root = nullptr;
        int refs = 0;
        std::vector<std::string> templates;
    };
    void Unref(const std::string& key);
    void Free(const std::string& key);

    std::unique_ptr<Scene> _holding;
    GameObject* _holder = nullptr;
    std::unordered_map<std::string, Entry> _entries;
    std::unordered_map<uint64_t, std::string> _handles;
    uint64_t _nextHandle = 1;
    std::unordered_map<std::string, std::vector<TaskCompletionSource<void>>> _inFlight;
};

}  // namespace Engine
