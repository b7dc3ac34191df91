#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace Engine {

// The content catalog: "content-catalog.json" at the content root lists the keys that are not
// shipped with the app and must be downloaded, with their sizes:
//   {"remote": {"Assets/Ondrel/Prefabs/Levels/GameLevel_30.prefab": 482133}}
// Without the file, all content is local.
class ContentCatalog {
public:
    static constexpr const char* FileName = "content-catalog.json";
    // Bytes still to download for a key: its catalog size when listed as remote, 0 for a local
    // file. Throws ContentError for a key that is neither, or for a bad catalog.
    static int64_t DownloadSize(const std::string& key, const std::filesystem::path& root);
};

}  // namespace Engine
