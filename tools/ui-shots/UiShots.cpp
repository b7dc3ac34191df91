// Draws each popup and the toast over a plain backdrop through SDL's offscreen driver and saves
// them as PNG files: popup-win.png, popup-fail.png, popup-levels.png, popup-settings.png and
// toast.png.
//
//   ondrel-ui-shots [--out DIR] [--content DIR] [--size WIDTHxHEIGHT]
#include <stdlib.h>

#include <any>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "domain/AccountManager.h"
#include "engine/assets/AssetKeys.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Scene.h"
#include "engine/framework/FrameworkSingleton.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiContentTypes.h"
#include "engine/ui/UiDrawList.h"
#include "game/ui/popups/PopupContentTypes.h"
#include "game/ui/popups/WinResult.h"
#include "widgets/WidgetContentTypes.h"
#include "widgets/popup/Popup.h"
#include "widgets/popup/PopupCanvas.h"
#include "widgets/popup/PopupManager.h"
#include "widgets/toast/Toast.h"
#include "widgets/toast/ToastCanvas.h"

using namespace Engine;
using Ondrel::Widgets::Popup::PopupManager;
namespace fs = std::filesystem;

namespace {

// The defaults stand for whichever flags are absent. Parse overwrites the fields in place, and
// main goes on to use them only when Parse has returned true.
struct Options {
    fs::path out = "docs";
    fs::path content = ONDREL_DEFAULT_CONTENT_ROOT;
    int width = 1280, height = 720;
};

// Each known flag takes the argument after it by advancing i. A known flag that comes last has no
// value, so it falls through to the usage message just as an unknown argument does. Either way
// main exits with code 2.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (a == "--content" && hasValue) {
            o.content = argv[++i];
        } else if (a == "--size" && hasValue) {
            // Both numbers must be read and be positive: "800x600" passes, while "800" yields one
            // number and "0x600" a zero width, so both are refused. By then i has moved on, so the
            // message quotes the value and not the flag.
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) {
                std::cerr << "ondrel-ui-shots: --size wants WIDTHxHEIGHT, got " << argv[i] << "\n";
                return false;
            }
        } else {
            std::cerr << "usage: ondrel-ui-shots [--out DIR] [--content DIR] [--size WIDTHxHEIGHT]\n";
            return false;
        }
    }
    return true;
}

// Makes a root canvas that fills its parent. The callers' sort orders run from back to front: -10
// for the backdrop, 10 for popups, 20 for the toast.
GameObject* MakeCanvas(Scene& scene, const char* name, int sortOrder) {
    GameObject* go = scene.CreateGameObject(name);
    go->AddComponent<Canvas>()->sortOrder = sortOrder;
    go->AddComponent<RectTransform>()->StretchToParent();
    return go;
}

// A calm two-tone backdrop standing in for the level behind the popups.
void MakeBackdrop(Scene& scene) {
    GameObject* canvas = MakeCanvas(scene, "Backdrop", -10);
    auto* sky = scene.CreateGameObject("Sky", canvas->transform());
    sky->AddComponent<RectTransform>()->StretchToParent();
    sky->AddComponent<Image>()->color = {0.62f, 0.76f, 0.86f, 1.0f};
    auto* ground = scene.CreateGameObject("Ground", canvas->transform());
    auto* r = ground->AddComponent<RectTransform>();
    // With a zero sizeDelta the rectangle is exactly the span between the anchors: the full width
    // and the lowest 0.3 of the canvas, over the sky that fills all of it.
    r->anchorMin = {0.0f, 0.0f};
    r->anchorMax = {1.0f, 0.3f};
    r->sizeDelta = {0.0f, 0.0f};
    ground->AddComponent<Image>()->color = {0.47f, 0.68f, 0.5f, 1.0f};
}

// Drives the scene by hand and photographs it. The scene and window are borrowed, so both must
// outlive this object; main declares them earlier in the same block.
class Shooter {
public:
    Shooter(Scene& scene, Window& window, fs::path out) : _scene(scene), _window(window), _out(std::move(out)) {}

    // Loads run inline (no executor is installed), so frames alone bring them in.
    void Frames(int n) {
        // Time moves by a fixed 0.1 s per tick, whatever the real time spent, so Frames(5) stands
        // for half a second of animation.
        for (int i = 0; i < n; ++i) _scene.Tick(0.1f);
    }

    // Draws the scene as it stands, without advancing it, and has to do so before the window is
    // read. An exception becomes a false result, which lets main still run its teardown.
    bool Save(const std::string& file) {
        _scene.System<RenderSystem>().Render();
        try {
            _window.Screenshot((_out / file).string());
        } catch (const std::exception& e) {
            std::cerr << "ondrel-ui-shots: " << e.what() << "\n";
            return false;
        }
        std::cout << (_out / file).string() << "\n";
        return true;
    }

    // Opens the popup, waits for its fade-in, saves the picture and closes it again.
    bool Popup(const std::string& name, std::any data, const std::string& file) {
        PopupManager::ShowPopup(name, std::move(data));
        // The wait ends at the first open popup, whichever it is, so the previous one must be gone
        // before the next is asked for. The limit of 3000 ticks keeps a popup that never loads
        // from hanging the tool.
        for (int i = 0; i < 3000 && PopupManager::OpenPopups().empty(); ++i) Frames(1);
        if (PopupManager::OpenPopups().empty()) {
            std::cerr << "ondrel-ui-shots: " << name << " did not open (see the log)\n";
            return false;
        }
        Frames(5);
        const bool ok = Save(file);
        // The reference is taken while the popup is still listed as open. It turns false once the
        // object is destroyed, which ends the wait below early; otherwise that stops after 20
        // ticks, or 2 s of scene time.
        ObjectRef<GameObject> go(PopupManager::OpenPopups().front()->gameObject());
        PopupManager::HidePopup(name);
        for (int i = 0; i < 20 && go; ++i) Frames(1);
        return ok;
    }

    // A toast is not among the open popups, so its arrival is seen by searching the scene for the
    // component. Nothing here removes it afterwards, which is why main takes this shot last.
    bool Toast(const std::string& message, const std::string& file) {
        Ondrel::Widgets::Toast::Toast::Show(message);
        for (int i = 0; i < 3000 && _scene.FindObjectsOfType<Ondrel::Widgets::Toast::Toast>().empty(); ++i) Frames(1);
        if (_scene.FindObjectsOfType<Ondrel::Widgets::Toast::Toast>().empty()) {
            std::cerr << "ondrel-ui-shots: the toast did not show (see the log)\n";
            return false;
        }
        Frames(5);  // risen part of the way, still opaque
        return Save(file);
    }

private:
    Scene& _scene;
    Window& _window;
    fs::path _out;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    // The shots' clock, screen and settings, from a clean start.
    EngineContext context;
    EngineContext::Installed contextInstalled(context);
    // The final 0 keeps a driver already set in the environment. This has to come before the
    // window is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::error_code ec;
    fs::create_directories(o.out, ec);
    if (ec) {
        std::cerr << "ondrel-ui-shots: cannot make " << o.out.string() << ": " << ec.message() << "\n";
        return 1;
    }
    // A throwaway save store: the level selection reads a made-up player record.
    std::string dataDir = (fs::temp_directory_path() / "ondrel-ui-shots-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so from here on dataDir holds the real
    // directory name, used for the store and for the removal at the end.
    if (!mkdtemp(dataDir.data())) {
        std::cerr << "ondrel-ui-shots: cannot make a temporary data directory\n";
        return 1;
    }
    // Set before the account is first touched below, so that the invented progress lands in the
    // temporary directory.
    SaveStore::SetDataDirectory(dataDir);
    AssetKeys::SetContentRoot(o.content);
    UiContentTypes::Register();
    Ondrel::Widgets::WidgetContentTypes::Register();
    Ondrel::Game::UI::Popups::PopupContentTypes::Register();

    // The status outlives the inner block, whose end destroys the scene and then the window before
    // the shared services below are shut down.
    int status = 0;
    {
        WindowOptions wo;
        wo.offscreen = true;
        wo.width = o.width;
        wo.height = o.height;
        std::unique_ptr<Window> window;
        try {
            window = Window::Open(wo);
        } catch (const std::exception& e) {
            std::cerr << "ondrel-ui-shots: " << e.what() << "\n";
            return 1;
        }
        AudioManager& audio = AudioManager::Start(std::make_unique<NullAudioBackend>());
        audio.SetSoundEffectsVolume(0.8f);
        audio.SetAmbientVolume(0.45f);
        auto& account = Ondrel::Domain::AccountManager::Instance().Account();
        // One entry per level, indexed from 0: level 4 is passed with 1 star and level 7 with
        // none. The loop's bound of 11 must match the number of entries.
        const int stars[] = {3, 3, 2, 3, 1, 2, 3, 0, 2, 3, 1};
        for (int level = 0; level < 11; ++level) account.PassLevel(level, stars[level]);

        Scene scene;
        scene.System<RenderSystem>().SetUiSource(BuildUiDrawList);
        GameObject* cam = scene.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        MakeBackdrop(scene);
        MakeCanvas(scene, "PopupCanvas", 10)->AddComponent<Ondrel::Widgets::Popup::PopupCanvas>();
        MakeCanvas(scene, "ToastCanvas", 20)->AddComponent<Ondrel::Widgets::Toast::ToastCanvas>();
        // A tick of zero length runs the new objects through one frame without moving the clock.
        scene.Tick(0.0f);

        using Ondrel::Game::UI::Popups::WinResult;
        Shooter shoot(scene, *window, o.out);
        // The chain stops at the first failure: if the second shot fails, popup-win.png stays on
        // disk, the later ones are not attempted, and the exit code is 1.
        const bool ok = shoot.Popup("WinPopup", WinResult::Make(42.75f, 2, 4), "popup-win.png") &&
                        shoot.Popup("FailPopup", {}, "popup-fail.png") &&
                        shoot.Popup("LevelSectionPopup", {}, "popup-levels.png") &&
                        shoot.Popup("SettingPopup", {}, "popup-settings.png") &&
                        shoot.Toast("No ad is ready yet, try again soon", "toast.png");
        status = ok ? 0 : 1;
        PopupManager::Reset();
    }
    AudioManager::Shutdown();
    FrameworkSingletonBase::ResetAll();
    SaveStore::CloseDefault();
    // Removed only after the store is closed. Passing ec means a failed removal neither throws nor
    // changes the exit code.
    fs::remove_all(dataDir, ec);
    return status;
}
