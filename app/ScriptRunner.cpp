/*
 * Turns a JSON script into a list of checked steps and plays them in order against a running
 * scene. Load passes the file's text to Parse, Parse passes the document to Read, and Read refuses
 * the script when CheckStep finds a problem, so Execute can fetch the fields of a step without
 * testing for them again. Run stores the scene, log, stream and hooks in members and then awaits
 * Execute step by step; an empty string back means passed, and other text is the reason that ends
 * the run. The steps suspend between frames, so the runner and the objects given to Run by
 * reference must outlive the task.
 */
#include "app/ScriptRunner.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/async/Async.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/json/JsonText.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutAudit.h"

namespace Ondrel::App {

using namespace Engine;
using nlohmann::json;

namespace {

// Which fields each step takes, and which of them it needs.
struct StepShape {
    std::set<std::string> required;
    std::set<std::string> optional;
};

// Built on the first call and kept for the life of the program, so the iterator CheckStep holds
// into it stays valid. A new kind of step needs an entry here and a branch in Execute.
const std::map<std::string, StepShape>& Shapes() {
    static const std::map<std::string, StepShape> shapes = {
        {"tap", {{"path"}, {"frames"}}},
        {"press", {{"path"}, {}}},
        {"release", {{"path"}, {}}},
        {"fingerDown", {{}, {"finger", "screen", "world"}}},
        {"fingerMove", {{}, {"finger", "screen", "world", "byMm", "frames"}}},
        {"fingerUp", {{}, {"finger"}}},
        {"wait", {{}, {"frames", "seconds"}}},
        {"waitUntil", {{}, {"active", "inactive", "log", "text", "equals", "timeout"}}},
        {"assert",
         {{},
          {"active", "inactive", "text", "equals", "position", "min", "max", "log", "slider", "between", "shown",
           "hidden"}}},
        {"print", {{"path"}, {}}},
        {"screenshot", {{"file"}, {}}},
        {"say", {{"text"}, {}}},
        {"checkLayout", {{}, {"minTouchMm"}}},
        {"pause", {{}, {}}},
        {"resume", {{}, {}}},
    };
    return shapes;
}

// Returns an empty string for a good step, otherwise the first problem found. `kind` is filled in
// as soon as "do" is known to be text, even if the kind turns out to be unknown. The index counts
// from 0 and the message from 1, so index 0 reads "step 1", the same numbering Run prints.
std::string CheckStep(const json& s, size_t index, std::string& kind) {
    const std::string where = "step " + std::to_string(index + 1);
    if (!s.is_object()) return where + ": a step is an object such as {\"do\": \"tap\", \"path\": \"...\"}";
    if (!s.contains("do") || !s["do"].is_string()) return where + ": missing \"do\" (what the step does)";
    kind = s["do"].get<std::string>();
    auto it = Shapes().find(kind);
    if (it == Shapes().end()) return where + ": unknown step \"" + kind + "\"";
    for (const auto& r : it->second.required)
        if (!s.contains(r)) return where + " (" + kind + "): missing \"" + r + "\"";
    // An unknown field is an error rather than ignored, so a misspelt optional field such as
    // "timout" stops the script instead of quietly leaving the default in force.
    for (auto& [key, value] : s.items()) {
        if (key == "do") continue;
        if (!it->second.required.count(key) && !it->second.optional.count(key))
            return where + " (" + kind + "): unknown field \"" + key + "\"";
    }
    // Accepts an array of exactly n elements that ToFloat takes; Vec2 and Vec3 index into the
    // array without looking at its size, so they depend on this.
    auto isVec = [](const json& v, size_t n) {
        if (!v.is_array() || v.size() != n) return false;
        float f = 0;
        for (auto& e : v)
            if (!JsonText::ToFloat(e, f)) return false;
        return true;
    };
    // "equals" has to be text as well: a label showing 5 is checked with "5", not with the number
    // 5.
    for (const char* f :
         {"path", "active", "inactive", "text", "log", "file", "position", "equals", "slider", "shown", "hidden"})
        if (s.contains(f) && !s[f].is_string()) return where + " (" + kind + "): \"" + f + "\" must be a text";
    // The upper bound is INT32_MAX because Execute reads these fields as int. Zero is accepted
    // here, and a value held as floating point, such as 2.0, is refused by is_number_integer.
    for (const char* f : {"frames", "finger"})
        if (int64_t n = 0; s.contains(f) && !(s[f].is_number_integer() && JsonText::ToInt(s[f], 0, INT32_MAX, n)))
            return where + " (" + kind + "): \"" + f + "\" must be a whole number >= 0";
    if (s.contains("minTouchMm") && !(s["minTouchMm"].is_number() && s["minTouchMm"].get<double>() > 0))
        return where + " (" + kind + "): \"minTouchMm\" must be a number of millimetres > 0";
    // Zero is allowed, so a timeout of 0 is valid; see the loop in waitUntil for what it does.
    for (const char* f : {"seconds", "timeout"})
        if (double d = 0; s.contains(f) && !(JsonText::ToDouble(s[f], d) && d >= 0))
            return where + " (" + kind + "): \"" + f + "\" must be a number of seconds >= 0";
    if (s.contains("screen") && !isVec(s["screen"], 2)) return where + " (" + kind + "): \"screen\" must be [x, y]";
    if (s.contains("byMm") && !isVec(s["byMm"], 2)) return where + " (" + kind + "): \"byMm\" must be [x, y]";
    for (const char* f : {"world", "min", "max"})
        if (s.contains(f) && !isVec(s[f], 3)) return where + " (" + kind + "): \"" + f + "\" must be [x, y, z]";
    // Comparing the two flags for equality catches both mistakes at once: neither field given, or
    // both.
    if (kind == "fingerDown" && s.contains("screen") == s.contains("world"))
        return where + " (" + kind + "): give exactly one of \"screen\" or \"world\"";
    // The flags add up as 0 or 1, so the sum is the number of targets given and must be 1.
    if (kind == "fingerMove" && s.contains("screen") + s.contains("world") + s.contains("byMm") != 1)
        return where + " (" + kind + "): give exactly one of \"screen\", \"world\" or \"byMm\"";
    if (kind == "wait" && s.contains("frames") == s.contains("seconds"))
        return where + " (wait): give exactly one of \"frames\" or \"seconds\"";
    if (kind == "waitUntil" &&
        (s.contains("active") + s.contains("inactive") + s.contains("log") + s.contains("text")) != 1)
        return where + " (waitUntil): give exactly one of \"active\", \"inactive\", \"log\" or \"text\"";
    // This also refuses "equals" beside "active", "inactive" or "log", where there would be no
    // label to compare it with.
    if (kind == "waitUntil" && s.contains("text") != s.contains("equals"))
        return where + " (waitUntil): \"text\" goes with \"equals\"";
    // Execute tests the subjects of an assert one after another and treats what is left as
    // "position", so exactly one has to be present.
    if (kind == "assert") {
        const int n = s.contains("active") + s.contains("inactive") + s.contains("text") + s.contains("position") +
                      s.contains("log") + s.contains("slider") + s.contains("shown") + s.contains("hidden");
        if (n != 1)
            return where +
                   " (assert): give exactly one of \"active\", \"inactive\", \"text\", \"position\", \"log\", "
                   "\"slider\", \"shown\", \"hidden\"";
        // The first comparison catches either field without its partner; the second checks the
        // shape of the range when there is one.
        if (s.contains("slider") != s.contains("between") || (s.contains("between") && !isVec(s["between"], 2)))
            return where + " (assert): \"slider\" needs \"between\": [low, high]";
        if (s.contains("text") && !s.contains("equals")) return where + " (assert): \"text\" needs \"equals\"";
        if (s.contains("position") && !(s.contains("min") && s.contains("max")))
            return where + " (assert): \"position\" needs \"min\" and \"max\"";
    }
    return "";
}

// Both helpers expect arrays whose length and numbers CheckStep has already approved.
glm::vec2 Vec2(const json& v) { return {v[0].get<float>(), v[1].get<float>()}; }
glm::vec3 Vec3(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// Four fixed decimals, so (1, 2.5, 0) prints as "(1.0000, 2.5000, 0.0000)".
std::string Fmt(glm::vec3 v) {
    std::ostringstream s;
    s.precision(4);
    s << std::fixed << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

}  // namespace

// The two try blocks keep two kinds of error apart: text that is not JSON at all, and JSON whose
// values throw when Read fetches them. Either way the caller gets nothing back and `error` starts
// with the source name.
std::optional<ScriptRunner> ScriptRunner::Parse(const std::string& text, const std::string& source,
                                                std::string& error) {
    json doc;
    try {
        doc = JsonText::Parse(text);
    } catch (const JsonTextError& e) {
        error = source + ": not valid JSON: " + e.what();
        return std::nullopt;
    }
    try {
        return Read(doc, source, error);
    } catch (const json::exception& e) {
        error = source + ": " + JsonText::Describe(e);
        return std::nullopt;
    }
}

// One bad step rejects the whole script before anything has run. An empty "steps" list is
// accepted, and Run then passes with 0 steps.
std::optional<ScriptRunner> ScriptRunner::Read(const json& doc, const std::string& source, std::string& error) {
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = source + ": a script is an object with a \"steps\" list";
        return std::nullopt;
    }
    ScriptRunner runner;
    runner._source = source;
    // The step is stored with its full JSON, "do" included, next to the kind that CheckStep read
    // from it.
    for (size_t i = 0; i < doc["steps"].size(); ++i) {
        std::string kind;
        const std::string problem = CheckStep(doc["steps"][i], i, kind);
        if (!problem.empty()) {
            error = source + ": " + problem;
            return std::nullopt;
        }
        runner._steps.push_back({kind, doc["steps"][i]});
    }
    return runner;
}

// The path doubles as the source name, so it appears in parse errors and in the first line Run
// prints.
std::optional<ScriptRunner> ScriptRunner::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

// Looks at the parsed steps alone, so it can be asked before Run, when no scene or hooks are set.
bool ScriptRunner::needsScreenshots() const {
    for (const auto& s : _steps)
        if (s.kind == "screenshot") return true;
    return false;
}

std::string ScriptRunner::Step::Describe() const {
    // Works on a copy, because erasing "do" from the args themselves would change the step. A wait
    // of 3 frames reads as wait {"frames":3}, and a step without fields is just its kind.
    json shown = args;
    shown.erase("do");
    return kind + (shown.empty() ? "" : " " + shown.dump());
}

// Searches the scene anew on each call and keeps no pointer, so a waiting step notices objects
// that are created or removed meanwhile. Needs _scene, which Run sets.
GameObject* ScriptRunner::Resolve(const std::string& path) const { return _scene->Find(path); }

// Middle of a UI element in screen pixels, for a press. It fails with a separate message when the
// object is missing, has no RectTransform or is inactive, so a script cannot tap something that is
// switched off.
std::optional<glm::vec2> ScriptRunner::UiCenter(const std::string& path, std::string& error) const {
    GameObject* go = Resolve(path);
    if (!go) {
        error = "no object at \"" + path + "\"";
        return std::nullopt;
    }
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) {
        error = "\"" + path + "\" is not a UI element (it has no RectTransform)";
        return std::nullopt;
    }
    if (!go->activeInHierarchy()) {
        error = "\"" + path + "\" is not active";
        return std::nullopt;
    }
    // The rectangle is x, y, width, height: {100, 40, 60, 20} has its middle at (130, 50).
    const glm::vec4 r = rt->screenRect();
    return glm::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
}

// Screen coordinates are returned as they stand; world ones go through the hook, which may be
// unset or may find no point. The steps that call this carry "screen" or "world", as CheckStep has
// made sure.
std::optional<glm::vec2> ScriptRunner::Point(const json& step, std::string& error) const {
    if (step.contains("screen")) return Vec2(step["screen"]);
    if (!_hooks.worldToScreen) {
        error = "world coordinates need a camera, and there is none";
        return std::nullopt;
    }
    auto p = _hooks.worldToScreen(Vec3(step["world"]));
    if (!p) error = "the world point " + Fmt(Vec3(step["world"])) + " is not on screen";
    return p;
}

// Awaits n frames one by one; with 0 it finishes without waiting for a frame.
Task<> ScriptRunner::Frames(int n) {
    for (int i = 0; i < n; ++i) co_await Async::NextFrame();
}

// Plays one step and returns an empty string or the reason it failed. `step` is a reference held
// across suspensions, so _steps must not change while a run is going on.
Task<std::string> ScriptRunner::Execute(const Step& step) {
    const json& a = step.args;
    const std::string& k = step.kind;
    InputSystem& input = _scene->System<InputSystem>();
    // Scripts with a single finger can leave the number out, as it is 0 by default.
    const int finger = a.value("finger", 0);
    std::string error;

    if (k == "tap" || k == "press" || k == "release") {
        // The middle is worked out once, before the press, so a tap lifts at the same point even
        // if the element moves while held. A press leaves the finger down for a later release.
        auto c = UiCenter(a["path"].get<std::string>(), error);
        if (!c) co_return error;
        if (k != "release") input.PointerDown(finger, *c);
        // At least one frame passes between down and up, even with "frames": 0, so that both do
        // not land in the same frame. With 3 the finger is down for 3 frames, and one more follows
        // the lift.
        if (k == "tap") co_await Frames(std::max(1, a.value("frames", 1)));
        if (k != "press") input.PointerUp(finger, *c);
        co_await Frames(1);
        co_return "";
    }
    if (k == "fingerDown") {
        auto p = Point(a, error);
        if (!p) co_return error;
        input.PointerDown(finger, *p);
        co_await Frames(1);
        co_return "";
    }
    if (k == "fingerMove") {
        // A move needs a finger that an earlier press or fingerDown left down; otherwise the step
        // fails instead of starting a drag of its own.
        Finger* f = input.FindFinger(finger);
        if (!f || !f->isDown) co_return "finger " + std::to_string(finger) + " is not down";
        std::optional<glm::vec2> target;
        // "byMm" is relative to where the finger is now and scales with the pixel density, so the
        // drag has the same physical length on different screens.
        if (a.contains("byMm"))
            target = f->screenPosition + Vec2(a["byMm"]) * Screen::PixelsPerMillimetre();
        else
            target = Point(a, error);
        if (!target) co_return error;
        // Copied before the loop, so that the steps are measured from one fixed start even though
        // the moves change where the finger is.
        const glm::vec2 from = f->screenPosition;
        const int frames = std::max(1, a.value("frames", 1));
        for (int i = 1; i <= frames; ++i) {
            // Moves in equal parts, one per frame: from x 0 to x 100 in 4 frames gives 25, 50, 75,
            // 100. Without the cast the division would be between integers and stay 0 until the
            // last frame.
            input.PointerMove(finger, from + (*target - from) * (static_cast<float>(i) / frames));
            co_await Frames(1);
        }
        co_return "";
    }
    if (k == "fingerUp") {
        Finger* f = input.FindFinger(finger);
        if (!f || !f->isDown) co_return "finger " + std::to_string(finger) + " is not down";
        // Lifts at the finger's last position, so the step takes no coordinates.
        input.PointerUp(finger, f->screenPosition);
        co_await Frames(1);
        co_return "";
    }
    if (k == "wait") {
        if (a.contains("frames"))
            co_await Frames(a["frames"].get<int>());
        else
            co_await Async::Delay(a["seconds"].get<double>());
        co_return "";
    }
    if (k == "waitUntil") {
        const double timeout = a.value("timeout", 10.0);
        // Game time: a headless run loads inline, so what it waits for comes in the same
        // frames however fast the machine is.
        const double start = Time::unscaledTime();
        // Evaluated again on each pass of the loop. A missing object counts as not active, so
        // "inactive" is met by an object that does not exist; a missing label or Text component
        // just means not yet.
        auto met = [&]() -> bool {
            if (a.contains("log")) return _log->Contains(a["log"].get<std::string>());
            if (a.contains("text")) {
                GameObject* go = Resolve(a["text"].get<std::string>());
                auto* label = go ? go->GetComponent<Text>() : nullptr;
                return label && label->text() == a["equals"].get<std::string>();
            }
            const bool wantActive = a.contains("active");
            GameObject* go = Resolve(a[wantActive ? "active" : "inactive"].get<std::string>());
            const bool active = go && go->activeInHierarchy();
            return wantActive ? active : !active;
        };
        // The condition is tested before the clock, so one that already holds passes without using
        // a frame. Even a timeout of 0 waits for a frame before failing, since the elapsed time
        // must be greater than the limit.
        while (!met()) {
            if (Time::unscaledTime() - start > timeout) co_return "timed out after " + std::to_string(timeout) + " s";
            co_await Async::NextFrame();
        }
        co_return "";
    }
    // Checks the state at this moment and never waits; a script that needs time for something to
    // appear puts a waitUntil before it.
    if (k == "assert") {
        if (a.contains("log")) {
            if (_log->Contains(a["log"].get<std::string>())) co_return "";
            co_return "no log line contains \"" + a["log"].get<std::string>() + "\"";
        }
        if (a.contains("active") || a.contains("inactive")) {
            const bool wantActive = a.contains("active");
            const std::string path = a[wantActive ? "active" : "inactive"].get<std::string>();
            GameObject* go = Resolve(path);
            // A missing object passes "inactive", as in waitUntil; "missing" appears in the
            // message only when "active" was asked for.
            const bool active = go && go->activeInHierarchy();
            if (active == wantActive) co_return "";
            co_return "\"" + path + "\" is " + (go ? (active ? "active" : "inactive") : "missing");
        }
        if (a.contains("text")) {
            const std::string path = a["text"].get<std::string>();
            GameObject* go = Resolve(path);
            if (!go) co_return "no object at \"" + path + "\"";
            auto* label = go->GetComponent<Text>();
            if (!label) co_return "\"" + path + "\" has no text";
            if (label->text() == a["equals"].get<std::string>()) co_return "";
            co_return "text is \"" + label->text() + "\"";
        }
        if (a.contains("shown") || a.contains("hidden")) {
            // Its middle on the screen and not scrolled out of a clipping window.
            const bool wantShown = a.contains("shown");
            const std::string path = a[wantShown ? "shown" : "hidden"].get<std::string>();
            GameObject* go = Resolve(path);
            // Unlike "inactive", "hidden" fails for an object that is not there, so a wrong path
            // cannot pass as hidden.
            if (!go) co_return "no object at \"" + path + "\"";
            auto* rt = go->GetComponent<RectTransform>();
            if (!rt) co_return "\"" + path + "\" is not a UI element";
            const glm::vec4 r = rt->screenRect();
            const glm::vec2 mid{r.x + r.z * 0.5f, r.y + r.w * 0.5f};
            // Only the middle decides: an element half off the left edge with its middle at x = -1
            // is hidden, while one at x = 0 is still shown.
            const bool shown = go->activeInHierarchy() && RectMask::Contains(RectMask::ClipOf(*go), mid) &&
                               mid.x >= 0 && mid.y >= 0 && mid.x <= Screen::width() && mid.y <= Screen::height();
            if (shown == wantShown) co_return "";
            co_return "\"" + path + "\" is " + (shown ? "shown" : "hidden") + " (its middle at " + Fmt({mid, 0.0f}) +
                ")";
        }
        if (a.contains("slider")) {
            const std::string path = a["slider"].get<std::string>();
            GameObject* go = Resolve(path);
            if (!go) co_return "no object at \"" + path + "\"";
            auto* slider = go->GetComponent<Slider>();
            if (!slider) co_return "\"" + path + "\" has no slider";
            // Both ends belong to the range, so [0.25, 0.5] accepts a reading of 0.5.
            const glm::vec2 range = Vec2(a["between"]);
            if (slider->value() >= range.x && slider->value() <= range.y) co_return "";
            co_return fmt::format("the slider reads {:.3f}, not {:.3f} - {:.3f}", slider->value(), range.x, range.y);
        }
        // What remains here is "position", with "min" and "max" beside it, because CheckStep
        // allows no other assert.
        const std::string path = a["position"].get<std::string>();
        GameObject* go = Resolve(path);
        if (!go) co_return "no object at \"" + path + "\"";
        const glm::vec3 p = go->transform()->position(), lo = Vec3(a["min"]), hi = Vec3(a["max"]);
        // Each axis has to lie within its own limits, ends included; the first one outside fails
        // the step, and the message shows the whole vector.
        for (int i = 0; i < 3; ++i)
            if (p[i] < lo[i] || p[i] > hi[i])
                co_return "position " + Fmt(p) + " is outside " + Fmt(lo) + " - " + Fmt(hi);
        co_return "";
    }
    // Prints inactive objects too, with a mark; only a missing one fails the step.
    if (k == "print") {
        const std::string path = a["path"].get<std::string>();
        GameObject* go = Resolve(path);
        if (!go) co_return "no object at \"" + path + "\"";
        *_out << "  " << path << " at " << Fmt(go->transform()->position())
              << (go->activeInHierarchy() ? "" : " (inactive)") << "\n";
        co_return "";
    }
    if (k == "screenshot") {
        // Tested before the wait, so a run without the hook fails at once.
        if (!_hooks.screenshot) co_return "screenshots need the renderer, and this run has none";
        // Let the frame that shows the state so far be drawn first.
        co_await Frames(1);
        if (!_hooks.screenshot(a["file"].get<std::string>())) co_return "could not save the screenshot";
        co_return "";
    }
    if (k == "pause" || k == "resume") {
        // As when the app loses or regains the foreground.
        Application::SetPaused(k == "pause");
        co_await Frames(1);
        co_return "";
    }
    if (k == "checkLayout") {
        UiLayoutAudit audit;
        // Without the field the audit keeps its own default size.
        if (a.contains("minTouchMm")) audit.minTouchMm = a["minTouchMm"].get<float>();
        // The hand hint points at what it lies over.
        audit.mayOverlap = {"HandTip"};
        // The rectangles are asked for now, so they describe the level as it stands at this step.
        // Without the hook the check goes ahead without any sights to keep clear.
        if (_hooks.sights) {
            audit.keepInSight = _hooks.sights();
            audit.textCanvasesClearOfSights = {"GuideUI"};
        }
        const auto problems = audit.Check(*_scene);
        if (problems.empty()) co_return "";
        // The message lists the whole set of problems, one per line, with the screen size and
        // density they were found at. The density is cut to a whole number, so 326.7 reads 326.
        std::string all = std::to_string(problems.size()) + " layout problem(s) at " + std::to_string(Screen::width()) +
                          "x" + std::to_string(Screen::height()) + ", " +
                          std::to_string(static_cast<int>(Screen::dpi())) + " dpi:";
        for (const auto& p : problems) all += "\n    " + p;
        co_return all;
    }
    if (k == "say") {
        *_out << "  " << a["text"].get<std::string>() << "\n";
        co_return "";
    }
    // Reached only if a kind is listed in Shapes but has no branch above.
    co_return "unknown step";
}

// The members are set before the first step because Execute, Resolve and Point read them. The task
// keeps using its reference parameters after it suspends.
Task<bool> ScriptRunner::Run(Scene& scene, const LogCapture& log, std::ostream& out, Hooks hooks) {
    _scene = &scene;
    _log = &log;
    _out = &out;
    _hooks = std::move(hooks);
    out << "script " << _source << ": " << _steps.size() << " steps\n";
    for (size_t i = 0; i < _steps.size(); ++i) {
        const Step& step = _steps[i];
        std::string problem;
        // An exception from a step becomes the reason for its failure, so its line is still
        // printed and the run ends in the ordinary way.
        try {
            problem = co_await Execute(step);
        } catch (const std::exception& e) {
            problem = std::string("error: ") + e.what();
        }
        // std::endl flushes after each step, so the output shows how far the script got while it
        // is still running.
        out << "step " << (i + 1) << ": " << step.Describe()
            << (problem.empty() ? " ... ok" : " ... FAILED: " + problem) << std::endl;
        // The first failure ends the run, since later steps usually build on the state the earlier
        // ones left.
        if (!problem.empty()) co_return false;
    }
    out << "script passed" << std::endl;
    co_return true;
}

}  // namespace Ondrel::App
