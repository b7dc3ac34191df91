/*
 * Tracks the path of the value being written for error messages, and hands the naming of
 * referenced objects to the callback given at construction.
 */
#include "engine/assets/WriteContext.h"

#include "engine/assets/ContentError.h"
#include "engine/assets/ReadContext.h"

namespace Engine {

WriteContext::WriteContext(std::string file, ReferenceNamer namer) : _file(std::move(file)), _namer(std::move(namer)) {}

std::string WriteContext::Path() const {
    if (_segments.empty()) return "/";
    std::string out;
    for (const auto& s : _segments) out += '/' + ReadContext::EscapePointerSegment(s);
    return out;
}

void WriteContext::Fail(const std::string& problem) const { throw ContentError(_file, Path(), problem); }

nlohmann::ordered_json WriteContext::Reference(const GameObject* object) {
    // Tested before the namer, so a file that names no objects can still write empty references.
    if (!object) return nullptr;
    if (!_namer) Fail("this file names no objects");
    return _namer(*object, *this);
}

}  // namespace Engine
