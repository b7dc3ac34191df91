#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// The browser calls this once per animation frame; the run never blocks inside it.
void WebFrame(void* run) {
    auto* game = static_cast<Ondrel::App::GameRun*>(run);
    if (game->Step()) return;
    game->Shutdown();
    emscripten_cancel_main_loop();
}
}  // namespace
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = Ondrel::App::ParseCommandLine(args);
    if (!parsed.ok()) {
        std::cerr << "ondrel-game: " << parsed.error << "\n" << Ondrel::App::Usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << Ondrel::App::Usage();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << "ondrel-game " << Engine::Application::version() << "\n";
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // Outlives main: the page's frame callback keeps stepping it after main has returned.
    static Ondrel::App::GameRun run(parsed.options);
    if (!run.Init()) return run.Shutdown();
    emscripten_set_main_loop_arg(WebFrame, &run, 0, true);
    return 0;
#else
    return Ondrel::App::RunGame(parsed.options);
#endif
}
