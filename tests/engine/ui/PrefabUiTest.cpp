/*
 * Loads prefabs from the fixture folder, instantiates them into the test scene and checks the
 * laid-out rectangles, the component references and the draw list. The content root is shared
 * state, so it is set before each test and put back afterwards. The first test follows a popup
 * from load to drawing and then adds a second copy; the other covers a rejected field value and a
 * picture that cannot be found.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;

namespace {

// Without the environment variable the path is relative to the working directory, so the tests
// must then be run from the source root.
std::filesystem::path FixtureRoot() {
    const char* source = std::getenv("ONDREL_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/engine/ui/fixtures";
}

// UI content from prefab files (dot.png is a 4x4 picture of colour 10, 20, 30).
class PrefabUiTest : public UiFixture {
protected:
    void SetUp() override { AssetKeys::SetContentRoot(FixtureRoot()); }
    void TearDown() override { AssetKeys::SetContentRoot("."); }
};

}  // namespace

TEST_F(PrefabUiTest, LoadedPopupLaysOutDrawsAndKeepsItsReferences) {
    AssetLoad<GameObject> load = Assets::Load("Assets/Ui/Panel.prefab");
    ASSERT_NE(load.asset, nullptr) << load.error;
    GameObject* popup = Instantiate(load.asset);
    Screen::SetSize(1280, 720);  // match width: scale 2/3
    Frame();

    GameObject* panel = scene.Find("Popup/Panel");
    ASSERT_NE(panel, nullptr);
    auto* rect = panel->GetComponent<RectTransform>();
    glm::vec4 r = rect->screenRect();
    // Units times 2/3: a 600x400 panel becomes 400 x 266.67 pixels. Centred on (640, 360), its
    // lower left corner is (440, 226.67).
    EXPECT_NEAR(glm::distance(r, glm::vec4(440, 720 / 2.0f - 400 / 3.0f, 400, 800 / 3.0f)), 0, 1e-3f);
    auto* toggle = scene.Find("Popup/Panel/Sound")->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(scene.Find("Popup/Panel/Check")->activeSelf());  // the checkmark follows isOn
    // Compared by address: the copy's toggle must point at the copy's own Image, not at the one in
    // the loaded asset.
    EXPECT_EQ(toggle->targetGraphic.Get(), panel->GetComponent<Image>());
    EXPECT_EQ(scene.Find("Popup/Panel/Title")->GetComponent<TextLabel>()->text(), "Settings");
    EXPECT_EQ(scene.Find("Popup/Panel/Row/A")->GetComponent<RectTransform>()->screenRect().x, 440 + 20 * 2 / 3.0f);

    UiDrawList list = Draw();
    ASSERT_EQ(list.quads.size(), 4u);  // panel, title, checkmark, toggle
    const UiQuad& bg = list.quads[0];
    ASSERT_TRUE(bg.image);
    EXPECT_EQ(bg.image->width, 4);
    EXPECT_EQ(bg.image->rgba[0], 10);
    EXPECT_FLOAT_EQ(bg.color.a, 0.4f);  // its own 0.8 under the popup's group at 0.5
    EXPECT_FLOAT_EQ(bg.cornerRadius, 20 * 2 / 3.0f);
    ASSERT_TRUE(list.quads[1].image);

    // A second copy shares the decoded picture.
    GameObject* copy = Instantiate(load.asset);
    Frame();
    // The lookup starts from the copy's transform so that it cannot return the first popup's
    // panel. Equal pointers prove sharing, which equal pixels would not.
    EXPECT_EQ(copy->transform()->Find("Panel")->gameObject()->GetComponent<Image>()->texture, bg.image);
    (void)popup;
}

TEST_F(PrefabUiTest, ContentErrorsNameTheFieldAndAMissingPictureIsLogged) {
    try {
        Assets::Load("Assets/Ui/BadAnchor.prefab");
        ADD_FAILURE() << "an unknown alignment loaded";
    } catch (const std::exception& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("BadAnchor.prefab at /children/0/components/0/fields/alignment"), std::string::npos)
            << what;
        EXPECT_NE(what.find("Centre"), std::string::npos) << what;
    }

    // The capture has to exist before the object is activated, because the entries are read before
    // the first Draw().
    LogCapture log;
    GameObject* go = scene.CreateGameObject("Icon", canvas->transform(), false);
    go->AddComponent<RectTransform>();
    go->AddComponent<Image>()->sprite.key = "Assets/Ui/none.png";
    go->SetActive(true);
    bool found = false;
    // A single entry must have the error level, the object's name and the key together; pieces
    // spread over several entries do not count.
    for (const LogEntry& e : log.Entries())
        found = found || (e.level == LogLevel::Error && e.text.find("Icon") != std::string::npos &&
                          e.text.find("Assets/Ui/none.png") != std::string::npos);
    EXPECT_TRUE(found);
    EXPECT_EQ(Draw().quads.size(), 1u);  // drawn as a plain colour
}
