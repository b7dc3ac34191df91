#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/Application.h"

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
    return Ondrel::App::RunGame(parsed.options);
}
