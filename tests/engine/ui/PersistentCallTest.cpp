/*
 * Checks calls that are written in a prefab's JSON and made by buttons, toggles and sliders. A
 * test hands a piece of JSON to the fixture, which writes a prefab, loads it and instantiates it,
 * and then works the control by code. A component registered under the name Controls keeps a list
 * of what was called, and the tests compare that list. Types must be registered and the content
 * root set before a prefab is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Finger.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiContentTypes.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

// Stands in for a controller whose handlers the controls call.
class Controls : public Component {
public:
    // One entry per call, in the order they came, so a test can check the order and the arguments
    // together.
    std::vector<std::string> heard;
    void OnClickStart() { heard.push_back("start"); }
    void OnClickCar(bool on) { heard.push_back(on ? "car on" : "car off"); }
    void SetLevel(int level) { heard.push_back("level " + std::to_string(level)); }
    // The value is logged as a whole percentage, so 0.25 gives "volume 25" and no float has to be
    // compared as text.
    void SetVolume(float v) { heard.push_back("volume " + std::to_string(static_cast<int>(v * 100))); }
};

class PersistentCallTest : public ::testing::Test {
protected:
    // Registers the types before the first test. GoogleTest runs this again when the suite is
    // repeated in one process, so the static flag keeps the test component from being registered a
    // second time.
    static void SetUpTestSuite() {
        UiContentTypes::Register();
        static bool once = false;
        if (once) return;
        once = true;
        // The strings are the names the JSON uses, as in Controls.SetLevel. The handlers differ in
        // parameter, none, bool, int and float, which covers the kinds of value a call can pass
        // here.
        ComponentType<Controls>("Controls")
            .Method("OnClickStart", &Controls::OnClickStart)
            .Method("OnClickCar", &Controls::OnClickCar)
            .Method("SetLevel", &Controls::SetLevel)
            .Method("SetVolume", &Controls::SetVolume);
    }
    void SetUp() override {
        std::filesystem::create_directories(root / "Assets");
        // Asset paths such as Assets/Panel.prefab are then found in this test's temporary folder.
        AssetKeys::SetContentRoot(root);
    }
    // Returns the root of a new instance. The argument is the JSON of one or more components,
    // separated by commas, and goes on the child named Controls. Its sibling Game carries the
    // recording component and the id "game", which the calls refer to.
    GameObject* Build(const std::string& controlsOfPanel) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before it is loaded.
        std::ofstream(root / "Assets/Panel.prefab") << R"({"name": "Panel", "children": [
            {"id": "game", "name": "Game", "components": [{"type": "Controls"}]},
            {"name": "Controls", "rectTransform": {}, "components": [)" +
                                                           controlsOfPanel + "]}]}";
        auto load = Assets::Load("Assets/Panel.prefab");
        return Instantiate(load.asset);
    }
    // The folder is declared first: the root path is taken from it, and it is destroyed after the
    // scene that was built from its files.
    TestSupport::TempDir temp{"calls"};
    std::filesystem::path root = temp.path();
    Scene scene;
};

}  // namespace

// A call with an argument passes that fixed value, 7 here. The toggle and slider calls name none,
// so the method gets the value the control reports, true and 0.25. The two calls of the button run
// in the order in which they are listed.
TEST_F(PersistentCallTest, ControlsCallRegisteredMethodsWithFixedOrReportedValues) {
    GameObject* panel = Build(R"(
        {"type": "Button", "fields": {"onClickCalls": [
            {"target": {"ref": "game"}, "method": "Controls.OnClickStart"},
            {"target": {"ref": "game"}, "method": "Controls.SetLevel", "argument": 7}]}},
        {"type": "Toggle", "fields": {"onValueChangedCalls": [
            {"target": {"ref": "game"}, "method": "Controls.OnClickCar"}]}},
        {"type": "Slider", "fields": {"onValueChangedCalls": [
            {"target": {"ref": "game"}, "method": "Controls.SetVolume"}]}})");
    GameObject* controls = panel->transform()->Find("Controls")->gameObject();
    // Points into the live component, so it shows later calls too, as long as the panel exists.
    auto* heard = &panel->transform()->Find("Game")->gameObject()->GetComponent<Controls>()->heard;
    controls->GetComponent<Button>()->Click();
    controls->GetComponent<Toggle>()->SetIsOn(true);
    controls->GetComponent<Slider>()->SetValue(0.25f);
    EXPECT_EQ(*heard, (std::vector<std::string>{"start", "level 7", "car on", "volume 25"}));
}

TEST_F(PersistentCallTest, APressCallsAtOnceAndAClickOnlyOnRelease) {
    GameObject* panel = Build(R"({"type": "Button", "fields": {
        "onPressCalls": [{"target": {"ref": "game"}, "method": "Controls.OnClickStart"}],
        "onClickCalls": [{"target": {"ref": "game"}, "method": "Controls.SetLevel", "argument": 2}]}})");
    // The handlers are called directly, without an event system, to tell apart what the press does
    // and what the click does.
    auto* button = panel->transform()->Find("Controls")->gameObject()->GetComponent<Button>();
    auto* heard = &panel->transform()->Find("Game")->gameObject()->GetComponent<Controls>()->heard;
    Finger finger;
    button->OnPointerDown(finger);  // a drag out of the tray starts here and never releases on it
    EXPECT_EQ(*heard, (std::vector<std::string>{"start"}));
    button->OnPointerClick(finger);
    EXPECT_EQ(*heard, (std::vector<std::string>{"start", "level 2"}));
}

TEST_F(PersistentCallTest, CopiesCallTheirOwnTargets) {
    GameObject* panel = Build(R"({"type": "Button", "fields": {"onClickCalls": [
        {"target": {"ref": "game"}, "method": "Controls.OnClickStart"}]}})");
    // The copy is made from the instance, not from the prefab. Its button must call the Game
    // object inside the copy, so the reference is moved over to the copied tree and the original
    // hears nothing.
    GameObject* copy = Instantiate(panel);
    copy->transform()->Find("Controls")->gameObject()->GetComponent<Button>()->Click();
    EXPECT_TRUE(panel->transform()->Find("Game")->gameObject()->GetComponent<Controls>()->heard.empty());
    EXPECT_EQ(copy->transform()->Find("Game")->gameObject()->GetComponent<Controls>()->heard.size(), 1u);
}

TEST_F(PersistentCallTest, BadCallsFailTheLoadWithTheirPlace) {
    struct Case {
        std::string call;
        std::string error;
    };
    // Each row spoils one part of an otherwise good call: the method, the type, the form of the
    // name, the kind of argument, an argument where none is taken, and the target.
    const Case cases[] = {
        {R"({"target": {"ref": "game"}, "method": "Controls.Jump"})", "Controls has no method 'Jump'"},
        {R"({"target": {"ref": "game"}, "method": "Nobody.OnClickStart"})", "unknown component type 'Nobody'"},
        {R"({"target": {"ref": "game"}, "method": "OnClickStart"})", "is not of the form Type.Method"},
        {R"({"target": {"ref": "game"}, "method": "Controls.SetLevel", "argument": "seven"})",
         "expected a whole number"},
        {R"({"target": {"ref": "game"}, "method": "Controls.OnClickStart", "argument": 1})", "takes no argument"},
        {R"({"target": {"ref": "nowhere"}, "method": "Controls.OnClickStart"})", "nowhere"},
    };
    for (const auto& c : cases) {
        try {
            Build(R"({"type": "Button", "fields": {"onClickCalls": [)" + c.call + "]}}");
            ADD_FAILURE() << "loaded: " << c.call;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            // The message must also say where the call stands, by field name and zero-based index,
            // or a long prefab would be hard to search.
            EXPECT_NE(std::string(e.what()).find("onClickCalls/0"), std::string::npos) << e.what();
        }
        // Every case writes to the same path, so loaded assets are dropped before the next one is
        // built.
        Assets::UnloadAll();
    }
}

TEST_F(PersistentCallTest, AGoneTargetIsLoggedNotCalled) {
    GameObject* panel = Build(R"({"type": "Button", "fields": {"onClickCalls": [
        {"target": {"ref": "game"}, "method": "Controls.OnClickStart"}]}})");
    // The target is destroyed at once and not at a later frame, so it is already gone when the
    // button is clicked.
    Object::DestroyImmediate(panel->transform()->Find("Game")->gameObject());
    // The capture has to exist before the click, as the warning is logged during it.
    LogCapture log;
    panel->transform()->Find("Controls")->gameObject()->GetComponent<Button>()->Click();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "its target is gone"));
}
