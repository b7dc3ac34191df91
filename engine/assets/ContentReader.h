#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

// One parsed content file and the templates it names (nested prefabs, template references).
// The document is shared with the reader's cache of parsed files and never changed.
struct ParsedFile {
    std::string key;
    std::shared_ptr<const nlohmann::json> doc;
    std::vector<std::string> templates;
};

// File reading and JSON parsing: touches no engine state, so it runs on worker threads.
class ContentReader {
public:
    // `key` and every template it names, transitively; each file once, dependencies before the
    // files that name them, `key` last. Throws ContentError (malformed JSON, missing file,
    // a prefab that contains itself).
    static std::vector<ParsedFile> ReadWithTemplates(const std::string& key, const std::filesystem::path& root);
    // One file parsed. Throws ContentError.
    static nlohmann::json ReadJson(const std::string& key, const std::filesystem::path& root);
    // The same, as the document kept for the file's current text: reading a file again whose
    // text has not changed neither parses nor copies it.
    static std::shared_ptr<const nlohmann::json> ReadShared(const std::string& key, const std::filesystem::path& root);
    static bool IsTemplateKey(const std::string& key);
};

}  // namespace Engine
