#pragma once
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine {

class GameObject;

// State of one content file while it is being read: the file's key, the JSON path of the value
// being read (for error messages), the file's local ids and the templates it may name.
// Object references are resolved after the whole file is built (they may point forwards).
class ReadContext {
public:
    using TemplateLookup = std::function<GameObject*(const std::string& key)>;

    ReadContext(std::string file, std::filesystem::path contentRoot, TemplateLookup templates);

    // One segment of a JSON pointer, with '~' and '/' escaped.
    static std::string EscapePointerSegment(std::string_view segment);

    const std::string& file() const { return _file; }
    const std::filesystem::path& contentRoot() const { return _contentRoot; }
    // JSON pointer of the value being read ("/children/0/fields/speed").
    std::string Path() const;
    void Push(std::string_view segment);
    void Push(size_t index) { Push(std::to_string(index)); }
    void Pop() { _segments.pop_back(); }
    // The path where an exception that is not a ContentError left the reading, so that it can
    // still be reported with its place.
    void NoteUnwind() {
        if (!_unwound) _unwindPath = Path();
        _unwound = true;
    }
    std::string UnwindPath() const { return _unwound ? _unwindPath : Path(); }
    void ClearUnwind() { _unwound = false; }
    // Throws ContentError naming the file, the current path and the problem.
    [[noreturn]] void Fail(const std::string& problem) const;

    // Runs `resolve` once the whole file is built, with the current path restored.
    void Defer(std::function<void()> resolve);
    void RunDeferred();

    void AddLocal(const std::string& id, GameObject* object);
    // "id" or "id/Child/Path" below an object with that id; null when nothing matches.
    GameObject* FindLocal(const std::string& ref) const;
    const std::unordered_map<std::string, GameObject*>& locals() const { return _locals; }
    // The root of a loaded template, or null.
    GameObject* FindTemplate(const std::string& key) const { return _templates ? _templates(key) : nullptr; }

private:
    std::string _file;
    std::filesystem::path _contentRoot;
    TemplateLookup _templates;
    std::vector<std::string> _segments;
    std::vector<std::pair<std::vector<std::string>, std::function<void()>>> _deferred;
    std::unordered_map<std::string, GameObject*> _locals;
    std::string _unwindPath;
    bool _unwound = false;
};

// Pushes a path segment for the current scope.
class PathScope {
public:
    template <typename S>
    PathScope(ReadContext& ctx, S segment) : _ctx(ctx), _uncaught(std::uncaught_exceptions()) {
        _ctx.Push(segment);
    }
    ~PathScope() {
        if (std::uncaught_exceptions() > _uncaught) _ctx.NoteUnwind();
        _ctx.Pop();
    }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& _ctx;
    int _uncaught;
};

}  // namespace Engine
