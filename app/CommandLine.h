#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Ondrel::App {

struct Options {
    bool headless = false;
    std::optional<long> frames;                    // stop after this many frames
    std::string dataDir;                           // empty: the user's data directory
    std::string contentDir;                        // empty: the repository root the game was built from
    std::string script;                            // scripted input to play, then exit
    std::string scene;                             // scene key to load instead of the game's own
    std::optional<int> level;                      // level index to start straight into (0: the first)
    std::string settings;                          // services settings file; empty: settings.json in the data directory
    std::string screenshot;                        // PNG of the last frame, written when the run ends
    std::optional<int> windowWidth, windowHeight;  // drawable size in pixels (windowed and headless)
    std::optional<float> dpi;                      // pixels per inch the screen stands for
    // Unusable pixels along the left, top, right and bottom edges (notch, rounded corners).
    std::optional<std::array<float, 4>> insets;
    bool stats = false;              // print the frame times when the run ends
    std::optional<int> msaaSamples;  // multisampling of the window (the page sets it; no flag)
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

// The per-user data directory: $XDG_DATA_HOME/ondrel, else $HOME/.local/share/ondrel, else ./data.
std::string DefaultDataDir();

}  // namespace Ondrel::App
