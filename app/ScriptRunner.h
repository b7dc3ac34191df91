#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/async/Task.h"
#include "engine/core/Log.h"

namespace Engine {
class Scene;
class GameObject;
}  // namespace Engine

namespace Ondrel::App {

// Plays a scripted session against a running scene: taps on UI objects by path, finger drags,
// waits, checks and screenshots. The format is in docs/scripts.md.
class ScriptRunner {
public:
    // What the runner needs from the presentation, when there is one.
    struct Hooks {
        // World point to screen pixels; empty without a camera.
        std::function<std::optional<glm::vec2>(glm::vec3)> worldToScreen;
        // Screen rectangles (x0, y0, x1, y1) of what the player must see on the level now; the
        // layout check keeps the tutorial's text off them.
        std::function<std::vector<glm::vec4>()> sights;
        // Saves the current frame; false (with a reason in the log) when it cannot.
        std::function<bool(const std::string& path)> screenshot;
    };

    // Parses a script; on error returns nothing and sets `error` (it names the step and field).
    static std::optional<ScriptRunner> Parse(const std::string& text, const std::string& source, std::string& error);
    static std::optional<ScriptRunner> Load(const std::string& path, std::string& error);

    // Runs every step in order; true when all passed. Prints a line per step to `out`.
    // `log` sees every line logged since the run began (for log waits and checks).
    Engine::Task<bool> Run(Engine::Scene& scene, const Engine::LogCapture& log, std::ostream& out, Hooks hooks);

    size_t stepCount() const { return _steps.size(); }
    // True when a step saves a screenshot (a headless run then needs an offscreen context).
    bool needsScreenshots() const;

private:
    struct Step {
        std::string kind;
        nlohmann::json args;
        std::string Describe() const;
    };
    static std::optional<ScriptRunner> Read(const nlohmann::json& doc, const std::string& source, std::string& error);
    Engine::Task<std::string> Execute(const Step& step);  // empty: passed
    Engine::GameObject* Resolve(const std::string& path) const;
    std::optional<glm::vec2> UiCenter(const std::string& path, std::string& error) const;
    std::optional<glm::vec2> Point(const nlohmann::json& where, std::string& error) const;
    Engine::Task<> Frames(int n);

    std::string _source;
    std::vector<Step> _steps;
    Engine::Scene* _scene = nullptr;
    const Engine::LogCapture* _log = nullptr;
    std::ostream* _out = nullptr;
    Hooks _hooks;
};

}  // namespace Ondrel::App
