/*
 * Compiles and links a vertex and fragment shader pair, then remembers each uniform's location and
 * last sent bytes so that repeated values cost no glUniform call. The Set overloads ask Changed,
 * which finds the slot through SlotFor and returns it only when the value has to be sent.
 * glUniform writes to the program in use, so Use must come before Set; otherwise the slot would
 * record a value that this program never received.
 */
#include "engine/render/GlProgram.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

namespace Engine {

namespace {
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    // The reported length counts the closing zero and is 0 when there is no log; the buffer then
    // still holds one zero byte and reads as an empty string.
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}
}  // namespace

GlProgram::GlProgram(std::string name, const char* vertexSource, const char* fragmentSource) : _name(std::move(name)) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the vertex shader has to be
        // freed here.
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Shaders still attached are only marked for deletion and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(_program, true);
        glDeleteProgram(_program);
        throw std::runtime_error(fmt::format("shader program '{}' does not link: {}", _name, log));
    }
}

GlProgram::~GlProgram() {
    if (_program) glDeleteProgram(_program);
}

GLuint GlProgram::Compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(fmt::format("{} shader of '{}' does not compile: {}",
                                             stage == GL_VERTEX_SHADER ? "vertex" : "fragment", _name, log));
    }
    return shader;
}

GlProgram::Slot& GlProgram::SlotFor(std::string_view name) {
    auto it = _uniforms.find(name);
    if (it != _uniforms.end()) return it->second;
    std::string key(name);
    Slot slot;
    // A location of -1 is stored as well, so an unknown name asks the driver only once.
    slot.location = glGetUniformLocation(_program, key.c_str());
    return _uniforms.emplace(std::move(key), slot).first->second;
}

const GlProgram::Slot* GlProgram::Changed(std::string_view name, const void* data, size_t bytes) {
    Slot& slot = SlotFor(name);
    // A uniform the driver optimised away takes nothing.
    if (slot.location < 0) return nullptr;
    // The size is compared first: a new slot holds 0 bytes, so its unset value is not read and
    // even a zero gets sent the first time.
    if (slot.bytes == bytes && std::memcmp(slot.value, data, bytes) == 0) return nullptr;
    std::memcpy(slot.value, data, bytes);
    slot.bytes = static_cast<unsigned char>(bytes);
    ++uniformCalls;
    return &slot;
}

}  // namespace Engine
