#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace Ondrel::App {

namespace {
bool ParseCount(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}
}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    auto needValue = [&](size_t& i, const std::string& flag, std::string& out) {
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
            r.error = flag + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size() && r.ok(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            r.options.headless = true;
        } else if (a == "--frames") {
            std::string v;
            if (!needValue(i, a, v)) break;
            long n = 0;
            if (!ParseCount(v, n)) {
                r.error = "--frames takes a whole number of frames, not '" + v + "'";
                break;
            }
            r.options.frames = n;
        } else if (a == "--data-dir") {
            needValue(i, a, r.options.dataDir);
        } else if (a == "--content") {
            needValue(i, a, r.options.contentDir);
        } else if (a == "--settings") {
            needValue(i, a, r.options.settings);
        } else if (a == "--scene") {
            needValue(i, a, r.options.scene);
        } else if (a == "--script") {
            needValue(i, a, r.options.script);
        } else if (a == "--screenshot") {
            needValue(i, a, r.options.screenshot);
        } else if (a == "--help" || a == "-h") {
            r.options.help = true;
        } else if (a == "--version") {
            r.options.version = true;
        } else {
            r.error = "unknown option '" + a + "'";
        }
    }
    return r;
}

std::string Usage() {
    return "usage: ondrel-game [options]\n"
           "  --headless          run without a window, sound or drawing\n"
           "  --frames N          stop after N frames\n"
           "  --data-dir DIR      where progress, settings and logs are kept\n"
           "  --content DIR       root the content keys resolve below (default: the game's own)\n"
           "  --settings FILE     ad, analytics and remote-config settings (default: settings.json\n"
           "                      in the data directory; see config/README.md)\n"
           "  --scene KEY         load this scene instead of Assets/Ondrel/Scenes/Game.scene\n"
           "  --script FILE       play a scripted session (see docs/scripts.md), then exit:\n"
           "                      0 when every step passed\n"
           "  --screenshot FILE   save the last frame as a PNG (headless runs draw it offscreen)\n"
           "  --version           print the version and exit\n"
           "  --help              print this text and exit\n";
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ondrel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ondrel";
    return "data";
}

}  // namespace Ondrel::App
