/*
 * Checks the settings popup against a running audio manager that has a null backend. Volumes pass
 * both ways between sliders and manager while the popup is open, and closing it saves them. The
 * tests then restart the audio and save managers, or reopen the popup, to see which values win.
 */
#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/ObjectRef.h"
#include "engine/framework/AudioVolumeSaving.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/popups/SettingPopup.h"

using namespace Engine;
using namespace Ondrel::Game::UI::Popups;
using Ondrel::Widgets::Popup::PopupManager;

namespace {

class SettingPopupTest : public Testing::PopupFixture {};

}  // namespace

TEST(SettingPopupVersion, IsVFollowedByTheVersionText) {
    EXPECT_EQ(SettingPopup::VersionLabel("1.2.0"), "V1.2.0");
    // An empty version is not replaced by any other text.
    EXPECT_EQ(SettingPopup::VersionLabel(""), "V");
}

TEST_F(SettingPopupTest, ShowsTheAppVersionAndClosesByItsCloseButton) {
    auto* p = Open<SettingPopup>("SettingPopup");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->versionText->text(), "V" + Application::version());
    ObjectRef<GameObject> go(p->gameObject());
    Frames(3);
    p->closeButton->Click();
    EXPECT_TRUE(PopupManager::OpenPopups().empty());
    EXPECT_TRUE(sent.empty());
    Frames(4);
    EXPECT_FALSE(go);
}

TEST_F(SettingPopupTest, SlidersFollowTheVolumesBothWaysAndClosingKeepsThemForTheNextStart) {
    AudioManager& audio = AudioManager::Start(std::make_unique<NullAudioBackend>());
    // Set before the popup opens, to values that differ from each other, so a slider wired to the
    // wrong volume would be noticed.
    audio.SetSoundEffectsVolume(0.4f);
    audio.SetAmbientVolume(0.7f);
    auto* p = Open<SettingPopup>("SettingPopup");
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->soundEffectsSlider->value(), 0.4f);
    EXPECT_FLOAT_EQ(p->ambientSlider->value(), 0.7f);
    // The fill reaches the value.
    EXPECT_FLOAT_EQ(p->soundEffectsSlider->fillRect->anchorMax.x, 0.4f);

    p->soundEffectsSlider->SetValue(0.25f);
    p->ambientSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(audio.soundEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.ambientVolume(), 0.5f);
    // A change made elsewhere (the game couples the ambient volume to the effects) shows here.
    audio.SetAmbientVolume(0.1f);
    EXPECT_FLOAT_EQ(p->ambientSlider->value(), 0.1f);

    ObjectRef<GameObject> go(p->gameObject());
    p->closeButton->Click();
    Frames(5);
    // The object must really be gone before the next volume change, or that change would not show
    // that the popup has stopped listening.
    ASSERT_FALSE(go);
    audio.SetAmbientVolume(0.9f);  // the closed popup no longer listens, and nothing breaks

    // A new run: the manager starts at full volume and start-up registration restores the saved values.
    AudioManager::Shutdown();
    SaveManager::Reset();
    // The same directory as before, so the new run finds what closing the popup saved.
    SaveStore::SetDataDirectory(dataDir);
    AudioManager& next = AudioManager::Start(std::make_unique<NullAudioBackend>());
    // Full volume at this point shows that it is Register, and not Start, that brings the saved
    // values back.
    EXPECT_EQ(next.soundEffectsVolume(), 1.0f);
    AudioVolumeSaving::Register();
    EXPECT_FLOAT_EQ(next.soundEffectsVolume(), 0.25f);
    // The ambient volume was 0.1 when the popup closed; the 0.9 set afterwards was not saved.
    EXPECT_FLOAT_EQ(next.ambientVolume(), 0.1f);
}

TEST_F(SettingPopupTest, ReopeningKeepsVolumesChangedSinceStartUp) {
    AudioManager& audio = AudioManager::Start(std::make_unique<NullAudioBackend>());
    audio.SetSoundEffectsVolume(0.3f);
    auto* p = Open<SettingPopup>("SettingPopup");
    ASSERT_TRUE(p);
    p->closeButton->Click();
    Frames(5);
    audio.SetSoundEffectsVolume(0.6f);  // changed after the save in slot 1
    auto* q = Open<SettingPopup>("SettingPopup");
    ASSERT_TRUE(q);
    // The saved value is 0.3, so opening the popup must not load it over the current 0.6.
    EXPECT_FLOAT_EQ(audio.soundEffectsVolume(), 0.6f);
    EXPECT_FLOAT_EQ(q->soundEffectsSlider->value(), 0.6f);
}
