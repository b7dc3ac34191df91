#include "engine/assets/ContentReader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentError.h"

namespace Engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

struct Reference {
    std::string key;
    std::string path;  // where the referring file names it
};

void Scan(const json& v, const std::string& path, std::vector<Reference>& out) {
    if (v.is_object()) {
        if (auto it = v.find("prefab"); it != v.end() && it->is_string()) out.push_back({it->get<std::string>(), path + "/prefab"});
        if (v.size() == 1)
            if (auto it = v.find("asset"); it != v.end() && it->is_string() && ContentReader::IsTemplateKey(it->get<std::string>()))
                out.push_back({it->get<std::string>(), path + "/asset"});
        for (auto it = v.begin(); it != v.end(); ++it) Scan(it.value(), path + "/" + Escape(it.key()), out);
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) Scan(v[i], path + "/" + std::to_string(i), out);
    }
}

struct Walk {
    const fs::path& root;
    std::vector<ParsedFile> files;
    std::set<std::string> done;
    std::vector<std::string> stack;

    void Visit(const std::string& key, const std::string& from, const std::string& fromPath) {
        for (const auto& s : stack)
            if (s == key) throw ContentError(from, fromPath, "prefab '" + key + "' contains itself");
        if (done.count(key)) return;
        json doc;
        if (from.empty()) {
            doc = ContentReader::ReadJson(key, root);
        } else {
            try {
                AssetKeys::ResolveExisting(key, root);
            } catch (const ContentError& e) {
                throw ContentError(from, fromPath, "asset '" + key + "': " + e.problem());
            }
            doc = ContentReader::ReadJson(key, root);
        }
        std::vector<Reference> refs;
        Scan(doc, "", refs);
        stack.push_back(key);
        ParsedFile file{key, std::move(doc), {}};
        for (const auto& r : refs) {
            Visit(r.key, key, r.path);
            file.templates.push_back(r.key);
        }
        stack.pop_back();
        done.insert(key);
        files.push_back(std::move(file));
    }
};

}  // namespace

bool ContentReader::IsTemplateKey(const std::string& key) {
    return key.size() > 7 && key.compare(key.size() - 7, 7, ".prefab") == 0;
}

json ContentReader::ReadJson(const std::string& key, const fs::path& root) {
    const fs::path file = AssetKeys::ResolveExisting(key, root);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(key, "", "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::parse(text.str());
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix; keep line and column.
        if (const size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        throw ContentError(key, "", "malformed JSON: " + what);
    }
}

std::vector<ParsedFile> ContentReader::ReadWithTemplates(const std::string& key, const fs::path& root) {
    Walk walk{root, {}, {}, {}};
    walk.Visit(key, "", "");
    return std::move(walk.files);
}

}  // namespace Engine
