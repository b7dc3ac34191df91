#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Asset keys are relative texts ("Assets/Ondrel/Prefabs/Toast.prefab") resolved below the
// content root. A key that would leave the root (absolute, "..", a symlink pointing out) is
// refused with a ContentError.
class AssetKeys {
public:
    // Defaults to the repository root (the working directory when that is missing); the app
    // sets it from --content.
    static void SetContentRoot(const std::filesystem::path& root);
    static std::filesystem::path ContentRoot();

    // The file a key names below `root`; throws ContentError when the key is not a safe
    // relative path or resolves outside the root. Does not require the file to exist.
    static std::filesystem::path Resolve(std::string_view key, const std::filesystem::path& root);
    static std::filesystem::path Resolve(std::string_view key) { return Resolve(key, ContentRoot()); }
    // Like Resolve, but the file must exist.
    static std::filesystem::path ResolveExisting(std::string_view key, const std::filesystem::path& root);
};

}  // namespace Engine
