// A prefab of any bytes loaded through the real reader, template scanner, builder and type
// registry, next to the shipped content it may name: it loads, or fails with a ContentError.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/ContentTypes.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content, so that the input can sit among it without touching the tree.
fs::path& Root() {
    static fs::path root;
    return root;
}

void RemoveRoot() {
    std::error_code ec;
    fs::remove_all(Root(), ec);
}

constexpr const char* InputKey = "Assets/Fuzz/Input.prefab";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsole(false);
    Root() = fs::temp_directory_path() / ("ondrel-fuzz-content-" + std::to_string(::getpid()));
    RemoveRoot();
    fs::create_directories(Root() / "Assets" / "Fuzz");
    const fs::path source = ONDREL_DEFAULT_CONTENT_ROOT;
    fs::copy(source / "Assets", Root() / "Assets", fs::copy_options::recursive);
    fs::copy(source / "ProjectSettings", Root() / "ProjectSettings", fs::copy_options::recursive);
    std::atexit(RemoveRoot);
    Engine::AssetKeys::SetContentRoot(Root());
    Ondrel::Game::ContentTypes::RegisterAll();
    Engine::ProjectSettings::Load();
    // The shipped templates stay loaded, so that an input naming them does not build them anew.
    static std::vector<Engine::AssetHandle> shipped;
    for (const auto& e : fs::recursive_directory_iterator(Root() / "Assets"))
        if (e.path().extension() == ".prefab")
            shipped.push_back(Engine::Assets::Load(fs::relative(e.path(), Root()).generic_string()).handle);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine::Scene scene;
    std::ofstream(Root() / InputKey, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        Engine::Assets::Release(Engine::Assets::Load(InputKey).handle);
    } catch (const Engine::ContentError&) {
    }
    return 0;
}
