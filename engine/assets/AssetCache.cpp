#include "engine/assets/AssetCache.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/PrefabBuilder.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Assert.h"
#include "engine/core/Scene.h"

namespace Engine {

AssetCache& AssetCache::Instance() {
    ONDREL_ASSERT_MAIN_THREAD("the asset cache");
    // Never destroyed: prototypes must not outlive the modules their components come from at exit.
    static AssetCache* cache = new AssetCache();
    return *cache;
}

AssetCache::AssetCache() : _holding(std::make_unique<Scene>(Scene::Holding{})) {
    // Inactive, so nothing below it ever becomes active in hierarchy.
    _holder = _holding->CreateGameObject("Templates", nullptr, false);
}

GameObject* AssetCache::Find(const std::string& key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : it->second.root;
}

void AssetCache::Install(std::vector<ParsedFile>& files) {
    const std::filesystem::path root = AssetKeys::ContentRoot();
    std::vector<std::string> built;
    try {
        for (ParsedFile& file : files) {
            if (_entries.count(file.key)) continue;
            ReadContext ctx(file.key, root, [this](const std::string& k) { return Find(k); });
            PrefabBuilder builder(*_holding, ctx);
            const std::string stem = std::filesystem::path(file.key).stem().string();
            const nlohmann::json& doc = *file.doc;
            GameObject* made = builder.Build(doc, _holder->transform(), stem);
            // A prefab root without a name is named after its file.
            if (!PrefabBuilder::IsSceneDocument(doc) && !doc.contains("name")) made->SetName(stem);
            Entry entry;
            entry.root = made;
            entry.templates = file.templates;
            std::sort(entry.templates.begin(), entry.templates.end());
            entry.templates.erase(std::unique(entry.templates.begin(), entry.templates.end()), entry.templates.end());
            for (const auto& t : entry.templates) ++_entries.at(t).refs;
            _entries.emplace(file.key, std::move(entry));
            built.push_back(file.key);
        }
    } catch (...) {
        for (auto it = built.rbegin(); it != built.rend(); ++it)
            if (auto e = _entries.find(*it); e != _entries.end() && e->second.refs == 0) Free(*it);
        throw;
    }
    // The last file is what was asked for; the caller acquires it. Unheld dependencies stay
    // only as long as the templates that name them.
}

AssetHandle AssetCache::Acquire(const std::string& key) {
    ++_entries.at(key).refs;
    const uint64_t id = _nextHandle++;
    _handles.emplace(id, key);
    return AssetHandle{id};
}

bool AssetCache::Release(AssetHandle handle) {
    auto it = _handles.find(handle.id);
    if (it == _handles.end()) return false;
    const std::string key = it->second;
    _handles.erase(it);
    Unref(key);
    return true;
}

int AssetCache::ReferenceCount(const std::string& key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? 0 : it->second.refs;
}

void AssetCache::Unref(const std::string& key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    if (--it->second.refs <= 0) Free(key);
}

void AssetCache::Free(const std::string& key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    Entry entry = std::move(it->second);
    _entries.erase(it);
    Object::DestroyImmediate(entry.root);
    for (const auto& t : entry.templates) Unref(t);
    // Every attempt loads its level again: without this the lists grow by the whole level each time.
    _holding->Compact();
}

void AssetCache::Clear() {
    _handles.clear();
    for (auto& [key, entry] : _entries) Object::DestroyImmediate(entry.root);
    _entries.clear();
    _holding->Compact();
}

Task<void> AssetCache::Join(const std::string& key) {
    TaskCompletionSource<void> done;
    _inFlight[key].push_back(done);
    return done.GetTask();
}

void AssetCache::AbandonFlight(const std::string& key) {
    auto it = _inFlight.find(key);
    if (it == _inFlight.end()) return;
    auto waiters = std::move(it->second);
    _inFlight.erase(it);
    // Only a closing scene cuts a load off: whoever joined it waits in that scene too and ends
    // with it, without running any more of its code.
    for (auto& w : waiters) w.Abandon();
}

void AssetCache::EndFlight(const std::string& key, std::exception_ptr error) {
    auto it = _inFlight.find(key);
    if (it == _inFlight.end()) return;
    auto waiters = std::move(it->second);
    _inFlight.erase(it);
    for (auto& w : waiters) {
        if (error)
            w.TrySetException(error);
        else
            w.TrySetResult();
    }
}

}  // namespace Engine
