/*
 * Runs small JSON scripts against a real scene holding one canvas and one text button, and checks
 * what the script runner does and reports. The fixture's Play parses a script, starts it as a task
 * and ticks the scene until the task ends. Finger events are recorded as they arrive from the
 * input system, and the runner's report collects in a string stream. Tests therefore judge a
 * script by its result, the recorded touches and the report text. The refusal test stops at Parse
 * and runs nothing.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptRunner.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/Frames.h"

using namespace Engine;
using Ondrel::App::ScriptRunner;

namespace {

// Every test gets a fresh scene, but several Play calls within one test share it, along with the
// recorded touches and the report.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>()->StretchToParent();
        GameObject* button = scene.CreateGameObject("Start", canvas->transform());
        buttonRect = button->AddComponent<RectTransform>();
        buttonRect->anchoredPosition = {300, -200};
        buttonRect->sizeDelta = {200, 100};
        label = button->AddComponent<Text>();
        label->SetText("Play");
        // Listens at the input system itself, so a script's touches are seen as the game would
        // receive them, in screen positions.
        scene.System<InputSystem>().fingerDown.Add([this](Finger& f) { downs.push_back(f.screenPosition); });
        scene.System<InputSystem>().fingerUp.Add([this](Finger& f) { ups.push_back(f.screenPosition); });
    }

    // Runs a script to its end; returns whether it passed.
    bool Play(const std::string& text) {
        // Parse reports a bad script through an empty result and this text. An ASSERT cannot be
        // used in a function that returns a value, hence the EXPECT followed by a plain return.
        std::string error;
        auto runner = ScriptRunner::Parse(text, "test.json", error);
        EXPECT_TRUE(runner) << error;
        if (!runner) return false;
        // The runner is declared before the task and so outlives it, even when ticking gives up
        // before the script has ended.
        Task<bool> t = runner->Run(scene, log, out, {});
        TestSupport::TickUntil(
            scene, [&] { return t.IsCompleted(); }, 20000);
        // Completion is tested first, so Result is read only from a finished task; a script that
        // never ends within the tick limit counts as failed.
        return t.IsCompleted() && t.Result();
    }

    // Declared before the scene, so it is already there when the scene is built and is destroyed
    // after it.
    LogCapture log;
    Scene scene;
    // Both pointers belong to the scene's button and are filled in by SetUp.
    RectTransform* buttonRect = nullptr;
    Text* label = nullptr;
    std::vector<glm::vec2> downs, ups;
    std::ostringstream out;
};

}  // namespace

TEST_F(ScriptRunnerTest, BadScriptsAreRefusedWithTheStepAndField) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The expected texts are fragments of the messages, searched for and not compared whole. The
    // number rows probe conversions: 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits,
    // and 1e300 fits a double but not a float.
    const Case cases[] = {
        {"{", "test.json: not valid JSON"},
        {"[]", "a script is an object with a \"steps\" list"},
        {R"({"steps":[{"path":"a"}]})", "step 1: missing \"do\""},
        {R"({"steps":[{"do":"wait","frames":1},{"do":"jump"}]})", "step 2: unknown step \"jump\""},
        {R"({"steps":[{"do":"tap"}]})", "step 1 (tap): missing \"path\""},
        {R"({"steps":[{"do":"tap","path":"a","speed":3}]})", "unknown field \"speed\""},
        {R"({"steps":[{"do":"wait","frames":-2}]})", "\"frames\" must be a whole number >= 0"},
        {R"({"steps":[{"do":"wait"}]})", "give exactly one of \"frames\" or \"seconds\""},
        {R"({"steps":[{"do":"fingerDown","screen":[1]}]})", "\"screen\" must be [x, y]"},
        {R"({"steps":[{"do":"fingerMove","byMm":[0]}]})", "\"byMm\" must be [x, y]"},
        {R"({"steps":[{"do":"fingerMove","byMm":[0, 5],"screen":[1, 1]}]})",
         "give exactly one of \"screen\", \"world\" or \"byMm\""},
        {R"({"steps":[{"do":"fingerDown","byMm":[0, 5]}]})", "unknown field \"byMm\""},
        {R"({"steps":[{"do":"assert","shown":"a","hidden":"b"}]})", "give exactly one of"},
        {R"({"steps":[{"do":"assert","text":"a"}]})", "\"text\" needs \"equals\""},
        {R"({"steps":[{"do":"assert","slider":"a"}]})", "\"slider\" needs \"between\": [low, high]"},
        {R"({"steps":[{"do":"assert","slider":"a","between":[0]}]})", "\"slider\" needs \"between\""},
        // Once an uncaught out_of_range from the parser.
        {R"({"steps":[{"do":"wait","seconds":1e400}]})",
         "test.json: not valid JSON: line 1, column 38: number overflow"},
        {R"({"steps":[{"do":"wait","frames":4294967297}]})", "\"frames\" must be a whole number >= 0"},
        {R"({"steps":[{"do":"fingerDown","screen":[1e300, 0]}]})", "\"screen\" must be [x, y]"},
    };
    for (const auto& c : cases) {
        // A new string for each row, so a message left from an earlier row cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(ScriptRunner::Parse(c.text, "test.json", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

TEST_F(ScriptRunnerTest, TapsAUiObjectAtItsCentreAndChecksState) {
    EXPECT_TRUE(Play(R"({"steps":[
        {"do":"tap","path":"Canvas/Start"},
        {"do":"assert","active":"Canvas/Start"},
        {"do":"assert","text":"Canvas/Start","equals":"Play"},
        {"do":"print","path":"Canvas/Start"}
    ]})"))
        << out.str();
    // The rectangle holds a corner in x and y and the size in z and w. With x = 400 and z = 200,
    // for instance, the tap is expected at x = 500.
    const glm::vec4 r = buttonRect->screenRect();
    // One tap must give exactly one press and one release; the check also guards the indexing
    // below.
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0], glm::vec2(r.x + r.z / 2, r.y + r.w / 2));
    // Steps are numbered from 1 in the report, and print is the fourth in this script.
    EXPECT_NE(out.str().find("step 4: print"), std::string::npos);
    EXPECT_NE(out.str().find("script passed"), std::string::npos);
}

TEST_F(ScriptRunnerTest, DragsAFingerOverFrames) {
    EXPECT_TRUE(Play(R"({"steps":[
        {"do":"fingerDown","screen":[100,100]},
        {"do":"fingerMove","screen":[300,100],"frames":4},
        {"do":"fingerUp"}
    ]})"))
        << out.str();
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0], glm::vec2(100, 100));
    // The fingerUp step names no position, so the release must come where the move ended.
    EXPECT_EQ(ups[0], glm::vec2(300, 100));
}

TEST_F(ScriptRunnerTest, WaitsForLogLinesAndObjectsWithTimeouts) {
    struct Later : Component {
        int frames = 0;
        void Update() override {
            // The equality makes this happen once. The line is logged and the object hidden in the
            // same update, so the second wait needs only its short timeout.
            if (++frames == 30) {
                Log::Info("关卡 准备好了");
                gameObject()->SetActive(false);
            }
        }
    };
    scene.Find("Canvas/Start")->AddComponent<Later>();
    EXPECT_TRUE(Play(R"({"steps":[
        {"do":"waitUntil","log":"准备好了","timeout":2},
        {"do":"waitUntil","inactive":"Canvas/Start","timeout":1},
        {"do":"assert","log":"关卡"}
    ]})"))
        << out.str();
    // Clears the passing report, so that the searches below see only the failing run.
    out.str("");
    // The button is still hidden from the first script and nothing shows it again, so this wait
    // can only end by its half-second timeout.
    EXPECT_FALSE(
        Play(R"({"steps":[{"do":"waitUntil","active":"Canvas/Start","timeout":0.5},{"do":"say","text":"x"}]})"));
    EXPECT_NE(out.str().find("step 1: waitUntil"), std::string::npos);
    EXPECT_NE(out.str().find("FAILED: timed out"), std::string::npos);
    EXPECT_EQ(out.str().find("step 2"), std::string::npos);  // stops at the first failure
}

// Each failure must name what was really there, such as the text "Play" where "Stop" was expected.
// The report is emptied between scripts so that each message comes from its own run.
TEST_F(ScriptRunnerTest, FailedChecksSayWhatWasFound) {
    EXPECT_FALSE(Play(R"({"steps":[{"do":"assert","text":"Canvas/Start","equals":"Stop"}]})"));
    EXPECT_NE(out.str().find("text is \"Play\""), std::string::npos) << out.str();
    out.str("");
    EXPECT_FALSE(Play(R"({"steps":[{"do":"tap","path":"Canvas/Nothing"}]})"));
    EXPECT_NE(out.str().find("no object at \"Canvas/Nothing\""), std::string::npos) << out.str();
    out.str("");
    EXPECT_FALSE(Play(R"({"steps":[{"do":"assert","position":"Canvas","min":[1,1,1],"max":[2,2,2]}]})"));
    EXPECT_NE(out.str().find("is outside"), std::string::npos) << out.str();
    out.str("");
    // Play hands Run an empty last argument, and in this set-up a screenshot step has to fail with
    // a message.
    EXPECT_FALSE(Play(R"({"steps":[{"do":"screenshot","file":"x.png"}]})"));
    EXPECT_NE(out.str().find("need the renderer"), std::string::npos) << out.str();
}
