#pragma once
#include <cstdint>
#include <string>

namespace Engine {

// One holder's claim on a loaded template; give it back with Assets::Release.
struct AssetHandle {
    uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const AssetHandle&) const = default;
};

// The result of a load: the template (root object or a component of it) and its handle.
// On a failed load through the callback form, asset is null and error says why.
template <typename T>
struct AssetLoad {
    T* asset = nullptr;
    AssetHandle handle;
    std::string error;
    explicit operator bool() const { return asset != nullptr; }
};

}  // namespace Engine
