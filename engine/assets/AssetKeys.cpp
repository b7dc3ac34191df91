/*
 * Turns asset keys into file paths and refuses those that end up outside the content root. Resolve
 * first checks the key as text, then compares real locations after symlinks are followed;
 * ResolveExisting adds the test for a regular file. The root is process-wide state behind a mutex,
 * handed out as a copy.
 */
#include "engine/assets/AssetKeys.h"

#include <mutex>

#include "engine/assets/ContentError.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {
std::mutex rootMutex;
// The repository root when the build knows it and it is there; else the working directory.
fs::path& RootStorage() {
    static fs::path root = [] {
#ifdef ONDREL_DEFAULT_CONTENT_ROOT
        std::error_code ec;
        if (fs::is_directory(ONDREL_DEFAULT_CONTENT_ROOT, ec)) return fs::path(ONDREL_DEFAULT_CONTENT_ROOT);
#endif
        return fs::current_path();
    }();
    return root;
}

[[noreturn]] void Refuse(std::string_view key, const std::string& why) {
    throw ContentError(std::string(key), "", why);
}
}  // namespace

void AssetKeys::SetContentRoot(const fs::path& root) {
    std::lock_guard lock(rootMutex);
    // Made absolute now, so a later change of the working directory does not move the root.
    RootStorage() = fs::absolute(root);
}

fs::path AssetKeys::ContentRoot() {
    std::lock_guard lock(rootMutex);
    return RootStorage();
}

fs::path AssetKeys::Resolve(std::string_view key, const fs::path& root) {
    if (key.empty()) Refuse(key, "empty asset key");
    if (key.find('\\') != std::string_view::npos || key.find('\0') != std::string_view::npos)
        Refuse(key, "asset key must use '/' separators only");
    const fs::path relative(key);
    if (relative.is_absolute() || relative.has_root_name() || key.front() == '/')
        Refuse(key, "asset key must be relative to the content root");
    for (const auto& part : relative)
        if (part == "..") Refuse(key, "asset key leaves the content root ('..')");

    // Symlinks inside the tree may point anywhere: compare the real locations.
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) Refuse(key, "content root '" + root.string() + "' is not accessible");
    // weakly_canonical resolves the part that exists and only normalizes the rest, so a key for a
    // missing file still gets a path.
    const fs::path real = fs::weakly_canonical(realRoot / relative, ec);
    if (ec) Refuse(key, "asset key cannot be resolved: " + ec.message());
    auto r = realRoot.begin();
    auto p = real.begin();
    // Compared part by part, not as a text prefix: with root /data/content, the path
    // /data/content2/a shares the prefix but differs at the second name.
    for (; r != realRoot.end(); ++r, ++p) {
        if (r->empty() && std::next(r) == realRoot.end()) break;  // trailing separator
        if (p == real.end() || *p != *r) Refuse(key, "asset key leaves the content root");
    }
    return real;
}

fs::path AssetKeys::ResolveExisting(std::string_view key, const fs::path& root) {
    fs::path file = Resolve(key, root);
    std::error_code ec;
    // The error_code overload does not throw, so a failed query also ends as a ContentError.
    if (!fs::is_regular_file(file, ec)) Refuse(key, "missing asset: no such file below the content root");
    return file;
}

}  // namespace Engine
