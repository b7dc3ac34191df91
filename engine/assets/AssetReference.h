#pragma once
#include <string>

namespace Engine {

// A designer field naming another piece of content by key (a sound, a material, a texture).
// Loading checks that the file exists; the module that uses it loads it by key.
struct AssetReference {
    std::string key;

    bool empty() const { return key.empty(); }
    bool operator==(const AssetReference&) const = default;
};

}  // namespace Engine
