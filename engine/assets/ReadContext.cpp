/*
 * Tracks where in a content file the reading stands, so that Fail can throw with the exact place.
 * Defer stores a copy of that path beside each callback and RunDeferred puts it back before the
 * call, so a late failure names the value that asked. AddLocal fills the table FindLocal searches,
 * so a reference to a later object has to wait in a deferred callback.
 */
#include "engine/assets/ReadContext.h"

#include "engine/assets/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Engine {

ReadContext::ReadContext(std::string file, std::filesystem::path contentRoot, TemplateLookup templates)
    : _file(std::move(file)), _contentRoot(std::move(contentRoot)), _templates(std::move(templates)) {}

std::string ReadContext::Path() const {
    if (_segments.empty()) return "/";
    std::string out;
    for (const auto& s : _segments) out += '/' + EscapePointerSegment(s);
    return out;
}

std::string ReadContext::EscapePointerSegment(std::string_view segment) {
    std::string out;
    // A single pass keeps the added escapes from being escaped again: "a/b~" becomes "a~1b~0".
    for (char c : segment) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

void ReadContext::Push(std::string_view segment) { _segments.emplace_back(segment); }

void ReadContext::Fail(const std::string& problem) const { throw ContentError(_file, Path(), problem); }

void ReadContext::Defer(std::function<void()> resolve) { _deferred.emplace_back(_segments, std::move(resolve)); }

void ReadContext::RunDeferred() {
    auto saved = _segments;
    for (auto& [segments, resolve] : _deferred) {
        _segments = segments;
        resolve();
    }
    _deferred.clear();
    _segments = std::move(saved);
}

void ReadContext::AddLocal(const std::string& id, GameObject* object) {
    if (id.empty() || id.find('/') != std::string::npos) Fail("id must be a non-empty text without '/'");
    if (!_locals.emplace(id, object).second) Fail("duplicate id '" + id + "'");
}

GameObject* ReadContext::FindLocal(const std::string& ref) const {
    // For "door/Hinge/Pin" the id is "door" and Find gets "Hinge/Pin"; without a slash, substr(0,
    // npos) is the whole text. This cut is why AddLocal refuses ids with a '/'.
    const size_t slash = ref.find('/');
    auto it = _locals.find(ref.substr(0, slash));
    if (it == _locals.end()) return nullptr;
    if (slash == std::string::npos) return it->second;
    Transform* t = it->second->transform()->Find(ref.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

}  // namespace Engine
