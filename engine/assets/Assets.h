#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/assets/AssetHandle.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/FieldTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

// The asset loader. Templates are loaded by key (AssetKeys), shared and reference-counted:
// every completed load hands out a handle, and the template stays loaded until all its handles
// are released. A load whose handle is dropped (a pre-fetch) keeps its template for good.
// Files are read and parsed on a worker thread; objects are built on the main thread, where
// loads also complete.
class Assets {
public:
    // T is GameObject (the template's root) or a component type on the root.
    // The task fails with ContentError for bad or missing content.
    template <typename T = GameObject>
    static Task<AssetLoad<T>> LoadAssetAsync(std::string key);

    // The same, calling `completed` on the main thread; a failure is logged as an error and
    // reported with a null asset and the error text.
    template <typename T = GameObject>
    static void LoadAssetAsync(std::string key, std::function<void(const AssetLoad<T>&)> completed);

    // Reads, parses and builds on the calling (main) thread; for start-up and tools.
    static AssetLoad<GameObject> Load(const std::string& key);

    // Unknown or twice released handles are logged and ignored.
    static void Release(AssetHandle handle);

    // Bytes that still have to be downloaded for the key (0 for local content; see
    // ContentCatalog). The task fails with ContentError for an unknown key.
    static Task<int64_t> GetDownloadSizeAsync(std::string key);

    static bool IsLoaded(const std::string& key);
    // Handles plus the templates that name it.
    static int ReferenceCount(const std::string& key);
    static size_t LoadedCount();
    // Unloads every template at once (tests, shutdown); outstanding handles become invalid.
    static void UnloadAll();

private:
    static Task<AssetLoad<GameObject>> LoadTemplateAsync(std::string key);
    template <typename T>
    static Task<void> LoadWithCallback(std::string key, std::function<void(const AssetLoad<T>&)> completed);
};

template <typename T>
Task<AssetLoad<T>> Assets::LoadAssetAsync(std::string key) {
    // Named first: g++ 12 destroys temporaries inside a co_await operand twice.
    Task<AssetLoad<GameObject>> loading = LoadTemplateAsync(key);
    AssetLoad<GameObject> load = co_await loading;
    if constexpr (std::is_same_v<T, GameObject>) {
        co_return load;
    } else {
        T* asset = detail::PickOn<T>(load.asset);
        if (!asset) {
            Release(load.handle);
            throw ContentError(key, "/", "the root object has no " + TypeRegistry::NameOf(typeid(T)));
        }
        co_return AssetLoad<T>{asset, load.handle, {}};
    }
}

template <typename T>
void Assets::LoadAssetAsync(std::string key, std::function<void(const AssetLoad<T>&)> completed) {
    LoadWithCallback<T>(std::move(key), std::move(completed)).Forget();
}

template <typename T>
Task<void> Assets::LoadWithCallback(std::string key, std::function<void(const AssetLoad<T>&)> completed) {
    AssetLoad<T> result;
    try {
        Task<AssetLoad<T>> loading = LoadAssetAsync<T>(key);
        result = co_await loading;
    } catch (const std::exception& e) {
        result = AssetLoad<T>{};
        result.error = e.what();
        Log::Error("asset load failed: {}", result.error);
    }
    if (completed) completed(result);
}

}  // namespace Engine
