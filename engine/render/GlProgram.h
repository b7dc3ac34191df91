#pragma once
#include <cstdint>
#include <string>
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

    // Uniform sets made by every program so far (the render stats count them per frame).
    static inline int64_t uniformCalls = 0;

    void Use() const { glUseProgram(_program); }
    GLint Uniform(const char* name);
    void Set(const char* name, float v) {
        ++uniformCalls;
        glUniform1f(Uniform(name), v);
    }
    void Set(const char* name, int v) {
        ++uniformCalls;
        glUniform1i(Uniform(name), v);
    }
    void Set(const char* name, const glm::vec2& v) {
        ++uniformCalls;
        glUniform2fv(Uniform(name), 1, &v.x);
    }
    void Set(const char* name, const glm::vec3& v) {
        ++uniformCalls;
        glUniform3fv(Uniform(name), 1, &v.x);
    }
    void Set(const char* name, const glm::vec4& v) {
        ++uniformCalls;
        glUniform4fv(Uniform(name), 1, &v.x);
    }
    void Set(const char* name, const glm::mat3& m) {
        ++uniformCalls;
        glUniformMatrix3fv(Uniform(name), 1, GL_FALSE, &m[0][0]);
    }
    void Set(const char* name, const glm::mat4& m) {
        ++uniformCalls;
        glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, &m[0][0]);
    }

private:
    GLuint Compile(GLenum stage, const char* source);

    std::string _name;
    GLuint _program = 0;
    std::unordered_map<std::string, GLint> _uniforms;
};

}  // namespace Engine
