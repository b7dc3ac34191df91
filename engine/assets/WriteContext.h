#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class GameObject;

// State while field values are written back as content JSON (the inverse of ReadContext): the
// file being written, the JSON path of the value being written (for error messages) and how
// objects are named from that file.
class WriteContext {
public:
    // The JSON that refers to an object from the file ({"ref": "id/Child"}); it calls Fail when
    // the object cannot be named.
    using ReferenceNamer = std::function<nlohmann::ordered_json(const GameObject& object, WriteContext& ctx)>;

    WriteContext(std::string file, ReferenceNamer namer);

    const std::string& file() const { return _file; }
    std::string Path() const;
    void Push(std::string_view segment) { _segments.emplace_back(segment); }
    void Push(size_t index) { Push(std::to_string(index)); }
    void Pop() { _segments.pop_back(); }
    // Throws ContentError naming the file, the current path and the problem.
    [[noreturn]] void Fail(const std::string& problem) const;

    // null for none.
    nlohmann::ordered_json Reference(const GameObject* object);

private:
    std::string _file;
    ReferenceNamer _namer;
    std::vector<std::string> _segments;
};

class WriteScope {
public:
    template <typename S>
    WriteScope(WriteContext& ctx, S segment) : _ctx(ctx) {
        _ctx.Push(segment);
    }
    ~WriteScope() { _ctx.Pop(); }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

private:
    WriteContext& _ctx;
};

}  // namespace Engine
