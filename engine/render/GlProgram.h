#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>
#include "engine/render/Gl.h"

namespace Engine {

// A linked GLSL ES program. Compile and link errors throw std::runtime_error naming the
// program and quoting the driver's log.
class GlProgram {
public:
    GlProgram(std::string name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Uniform sets made by every program so far (the render stats count them per frame); a set
    // to the value the uniform already holds is skipped and not counted.
    static inline int64_t uniformCalls = 0;

    void Use() const { glUseProgram(_program); }
    GLint Uniform(std::string_view name) { return SlotFor(name).location; }
    void Set(std::string_view name, float v) {
        if (const Slot* slot = Changed(name, &v, sizeof v)) glUniform1f(slot->location, v);
    }
    void Set(std::string_view name, int v) {
        if (const Slot* slot = Changed(name, &v, sizeof v)) glUniform1i(slot->location, v);
    }
    void Set(std::string_view name, const glm::vec2& v) {
        if (const Slot* slot = Changed(name, &v, sizeof v)) glUniform2fv(slot->location, 1, &v.x);
    }
    void Set(std::string_view name, const glm::vec3& v) {
        if (const Slot* slot = Changed(name, &v, sizeof v)) glUniform3fv(slot->location, 1, &v.x);
    }
    void Set(std::string_view name, const glm::vec4& v) {
        if (const Slot* slot = Changed(name, &v, sizeof v)) glUniform4fv(slot->location, 1, &v.x);
    }
    void Set(std::string_view name, const glm::mat3& m) {
        if (const Slot* slot = Changed(name, &m, sizeof m)) glUniformMatrix3fv(slot->location, 1, GL_FALSE, &m[0][0]);
    }
    void Set(std::string_view name, const glm::mat4& m) {
        if (const Slot* slot = Changed(name, &m, sizeof m)) glUniformMatrix4fv(slot->location, 1, GL_FALSE, &m[0][0]);
    }

private:
    // A uniform's location and the bytes last sent to it (a program keeps its uniforms'
    // values while others are in use).
    struct Slot {
        GLint location = -1;
        unsigned char bytes = 0;  // none sent yet
        alignas(float) unsigned char value[sizeof(glm::mat4)];
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Slot& SlotFor(std::string_view name);
    // The uniform's slot when `bytes` differ from what it holds (they are kept as its value);
    // null when they do not, or when the driver optimised the uniform away.
    const Slot* Changed(std::string_view name, const void* data, size_t bytes);
    GLuint Compile(GLenum stage, const char* source);

    std::string _name;
    GLuint _program = 0;
    std::unordered_map<std::string, Slot, NameHash, std::equal_to<>> _uniforms;
};

}  // namespace Engine
