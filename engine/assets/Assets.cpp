/*
 * Loads templates by key and hands out counted handles, with AssetCache holding the shared state.
 * An async load reads files on the thread pool, then installs and acquires them; a second load of
 * a key in flight joins the first instead of reading again. Load does the same work on the calling
 * thread.
 */
#include "engine/assets/Assets.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentCatalog.h"
#include "engine/assets/ContentReader.h"
#include "engine/async/Async.h"

namespace Engine {

namespace {
// Ends a load's in-flight mark however its coroutine ends, also when a closing scene ends the
// coroutine while it waits for the reader: the key must not stay "loading" for good.
struct FlightMark {
    std::string key;
    bool ended = false;
    ~FlightMark() {
        // Runs with ended still false only when the coroutine is destroyed while suspended at the
        // read.
        if (!ended) AssetCache::Instance().AbandonFlight(key);
    }
};
}  // namespace

Task<AssetLoad<GameObject>> Assets::LoadTemplateAsync(std::string key) {
    AssetCache& cache = AssetCache::Instance();
    if (!cache.Find(key)) {
        if (cache.IsInFlight(key)) {
            // Awaiters are named first: g++ 12 destroys temporaries inside a co_await operand twice.
            Task<void> joined = cache.Join(key);
            // Rethrows the first load's error, if any; on success the template is looked up below
            // like any other.
            co_await joined;
        } else {
            cache.BeginFlight(key);
            FlightMark mark{key};
            std::exception_ptr error;
            try {
                // Fetched before the job starts, and captured by copy along with the key, so the
                // worker uses one fixed root for the whole read.
                const std::filesystem::path root = AssetKeys::ContentRoot();
                auto read = Async::RunOnThreadPool([key, root] { return ContentReader::ReadWithTemplates(key, root); });
                std::vector<ParsedFile> files = co_await read;
                cache.Install(files);
            } catch (...) {
                // Kept rather than rethrown at once, so that EndFlight can pass the same error to
                // the joined loads first.
                error = std::current_exception();
            }
            // EndFlight removes the entry itself; without this flag the destructor could abandon a
            // newer flight of the same key.
            mark.ended = true;
            cache.EndFlight(key, error);
            if (error) std::rethrow_exception(error);
        }
    }
    GameObject* root = cache.Find(key);
    // A joined load holds no reference until Acquire, so the template can be gone by the time it
    // resumes.
    if (!root) throw ContentError(key, "", "the template was unloaded while it was loading");
    co_return AssetLoad<GameObject>{root, cache.Acquire(key), {}};
}

AssetLoad<GameObject> Assets::Load(const std::string& key) {
    AssetCache& cache = AssetCache::Instance();
    if (!cache.Find(key)) {
        // Takes no in-flight mark: if an async load of this key is pending, its Install skips the
        // files already built here.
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
    auto query = Async::RunOnThreadPool([key, root] { return ContentCatalog::DownloadSize(key, root); });
    const int64_t size = co_await query;
    co_return size;
}

bool Assets::IsLoaded(const std::string& key) { return AssetCache::Instance().Find(key) != nullptr; }
int Assets::ReferenceCount(const std::string& key) { return AssetCache::Instance().ReferenceCount(key); }
size_t Assets::LoadedCount() { return AssetCache::Instance().loadedCount(); }
void Assets::UnloadAll() { AssetCache::Instance().Clear(); }

}  // namespace Engine
