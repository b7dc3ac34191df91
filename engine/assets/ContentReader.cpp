#include "engine/assets/ContentReader.h"

#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include <fmt/format.h>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ReadContext.h"
#include "engine/json/JsonText.h"

namespace Engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Reference {
    std::string key;
    std::string path;  // where the referring file names it
};

// Finds the templates a document names. The JSON path is composed only for what is found.
class Scanner {
public:
    explicit Scanner(std::vector<Reference>& out) : _out(out) {}
    void Scan(const json& v) {
        if (v.is_object()) {
            if (auto it = v.find("prefab"); it != v.end() && it->is_string()) Found(it->get<std::string>(), "prefab");
            if (v.size() == 1)
                if (auto it = v.find("asset");
                    it != v.end() && it->is_string() && ContentReader::IsTemplateKey(it->get<std::string>()))
                    Found(it->get<std::string>(), "asset");
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!it->is_structured()) continue;
                _path.push_back(&it.key());
                Scan(it.value());
                _path.pop_back();
            }
        } else if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_structured()) continue;
                _indexes.push_back(std::to_string(i));
                _path.push_back(&_indexes.back());
                Scan(v[i]);
                _path.pop_back();
                _indexes.pop_back();
            }
        }
    }

private:
    void Found(const std::string& key, const char* last) {
        std::string path;
        for (const std::string* p : _path) path += "/" + ReadContext::EscapePointerSegment(*p);
        _out.push_back({key, path + "/" + last});
    }
    std::vector<Reference>& _out;
    std::vector<const std::string*> _path;
    std::deque<std::string> _indexes;  // stable addresses for the index segments
};

// The document of `file`, where `key` was resolved to: resolving walks every folder of the path
// through the system's links, so a key already resolved is not resolved again to be read.
std::shared_ptr<const json> ReadResolved(const std::string& key, const fs::path& file);

// Each nesting level of templates is one level of recursion here and in the builder.
constexpr size_t MaxTemplateNesting = 32;

struct Walk {
    const fs::path& root;
    std::vector<ParsedFile> files;
    std::set<std::string> done;
    std::vector<std::string> stack;

    void Visit(const std::string& key, const std::string& from, const std::string& fromPath) {
        for (const auto& s : stack)
            if (s == key) throw ContentError(from, fromPath, "prefab '" + key + "' contains itself");
        if (done.count(key)) return;
        if (stack.size() >= MaxTemplateNesting)
            throw ContentError(from, fromPath,
                               fmt::format("templates nested deeper than {} levels at '{}'", MaxTemplateNesting, key));
        std::shared_ptr<const json> doc;
        if (from.empty()) {
            doc = ContentReader::ReadShared(key, root);
        } else {
            fs::path file;
            try {
                file = AssetKeys::ResolveExisting(key, root);
            } catch (const ContentError& e) {
                throw ContentError(from, fromPath, "asset '" + key + "': " + e.problem());
            }
            doc = ReadResolved(key, file);
        }
        std::vector<Reference> refs;
        Scanner(refs).Scan(*doc);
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

namespace {

// The last text read from each file and what it parsed to. Runs that load the same content
// again (every attempt of a level builds the level, the car and the popups afresh) share the
// document instead of parsing it again; a file whose text changed is parsed anew. Documents are
// shared, never copied: a reader that wants to change one takes its own copy.
class ParseCache {
public:
    std::shared_ptr<const json> Find(const std::string& file, const std::string& text) {
        std::lock_guard lock(_mutex);
        auto it = _entries.find(file);
        if (it == _entries.end() || it->second.text != text) return nullptr;
        return it->second.doc;
    }
    void Keep(const std::string& file, std::string text, std::shared_ptr<const json> doc) {
        std::lock_guard lock(_mutex);
        _entries[file] = Entry{std::move(text), std::move(doc)};
    }

private:
    struct Entry {
        std::string text;
        std::shared_ptr<const json> doc;
    };
    std::mutex _mutex;
    std::map<std::string, Entry> _entries;
};

ParseCache& Parsed() {
    // Never destroyed: freeing every document kept is the largest part of a short run's exit,
    // and the system takes the memory back at once.
    static ParseCache* cache = new ParseCache();
    return *cache;
}

std::shared_ptr<const json> ReadResolved(const std::string& key, const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw ContentError(key, "", "cannot open the file");
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
        throw ContentError(key, "", "cannot read the file");
    if (auto kept = Parsed().Find(file.string(), text)) return kept;
    std::shared_ptr<const json> doc;
    try {
        doc = std::make_shared<const json>(JsonText::Parse(text));
    } catch (const JsonTextError& e) {
        throw ContentError(key, "", "malformed JSON: " + std::string(e.what()));
    }
    Parsed().Keep(file.string(), std::move(text), doc);
    return doc;
}

}  // namespace

bool ContentReader::IsTemplateKey(const std::string& key) {
    return key.size() > 7 && key.compare(key.size() - 7, 7, ".prefab") == 0;
}

json ContentReader::ReadJson(const std::string& key, const fs::path& root) { return *ReadShared(key, root); }

std::shared_ptr<const json> ContentReader::ReadShared(const std::string& key, const fs::path& root) {
    return ReadResolved(key, AssetKeys::ResolveExisting(key, root));
}

std::vector<ParsedFile> ContentReader::ReadWithTemplates(const std::string& key, const fs::path& root) {
    Walk walk{root, {}, {}, {}};
    walk.Visit(key, "", "");
    return std::move(walk.files);
}

}  // namespace Engine
