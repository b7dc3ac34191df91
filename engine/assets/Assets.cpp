#include "engine/assets/Assets.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentCatalog.h"
#include "engine/assets/ContentReader.h"
#include "engine/async/Async.h"

namespace Engine {

Task<AssetLoad<GameObject>> Assets::LoadTemplateAsync(std::string key) {
    AssetCache& cache = AssetCache::Instance();
    if (!cache.Find(key)) {
        if (cache.IsInFlight(key)) {
            co_await cache.Join(key);
        } else {
            cache.BeginFlight(key);
            std::exception_ptr error;
            try {
                const std::filesystem::path root = AssetKeys::ContentRoot();
                std::vector<ParsedFile> files = co_await Async::RunOnThreadPool(
                    [key, root] { return ContentReader::ReadWithTemplates(key, root); });
                cache.Install(files);
            } catch (...) {
                error = std::current_exception();
            }
            cache.EndFlight(key, error);
            if (error) std::rethrow_exception(error);
        }
    }
    GameObject* root = cache.Find(key);
    if (!root) throw ContentError(key, "", "the template was unloaded while it was loading");
    co_return AssetLoad<GameObject>{root, cache.Acquire(key), {}};
}

AssetLoad<GameObject> Assets::Load(const std::string& key) {
    AssetCache& cache = AssetCache::Instance();
    if (!cache.Find(key)) {
        std::vector<ParsedFile> files = ContentReader::ReadWithTemplates(key, AssetKeys::ContentRoot());
        cache.Install(files);
    }
    return AssetLoad<GameObject>{cache.Find(key), cache.Acquire(key), {}};
}

void Assets::Release(AssetHandle handle) {
    if (!AssetCache::Instance().Release(handle))
        Log::Error("Assets::Release: handle {} is unknown or was already released", handle.id);
}

Task<int64_t> Assets::GetDownloadSizeAsync(std::string key) {
    const std::filesystem::path root = AssetKeys::ContentRoot();
    co_return co_await Async::RunOnThreadPool([key, root] { return ContentCatalog::DownloadSize(key, root); });
}

bool Assets::IsLoaded(const std::string& key) { return AssetCache::Instance().Find(key) != nullptr; }
int Assets::ReferenceCount(const std::string& key) { return AssetCache::Instance().ReferenceCount(key); }
size_t Assets::LoadedCount() { return AssetCache::Instance().loadedCount(); }
void Assets::UnloadAll() { AssetCache::Instance().Clear(); }

}  // namespace Engine
