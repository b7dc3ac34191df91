/*
 * Turns the program's arguments into an Options or an error text, and supplies the help text and
 * the default data folder. ParseCommandLine walks the list once: a flag with a value fetches it
 * through needValue, and numbers, sizes and insets then pass through small parsers that accept a
 * text only when the whole of it fits. The first error ends the walk with the earlier options
 * already filled in, so ok() has to be checked before they are used.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "game/Game.h"

namespace Ondrel::App {

namespace {
// Accepts a text only when from_chars consumes all of it: "12x" stops early, an empty text or "+5"
// has no number to read, and a value too big for long comes back as an error code. A minus sign
// does parse, so the sign is checked last. out may already be changed when this returns false.
bool ParseCount(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

// A plain decimal number ("405", "-2.5", "1e3"). Read with strtof, after refusing what strtof
// takes and a decimal does not have (spaces, "+", hex): the web build's standard library has no
// floating-point from_chars.
bool ParseNumber(const std::string& text, float& out) {
    if (text.empty() || text.find_first_not_of("0123456789.eE-") != std::string::npos) return false;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // refuse a good number. "1e99" overflows and is refused through it.
    errno = 0;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // The character check lets through texts like "1-2"; strtof stops after the 1 there, and the
    // end check refuses them.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

// "WIDTHxHEIGHT", both whole numbers of pixels from 16 to 16384.
bool ParseSize(const std::string& text, int& w, int& h) {
    // Splits at the first x: "2400x1080" gives "2400" and "1080". A second x stays in the height
    // text, where ParseCount refuses it.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long lw = 0, lh = 0;
    if (!ParseCount(text.substr(0, x), lw) || !ParseCount(text.substr(x + 1), lh)) return false;
    // Checked while still long, so the casts to int below cannot lose anything; w and h stay
    // untouched on failure.
    if (lw < 16 || lh < 16 || lw > 16384 || lh > 16384) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

// "L,T,R,B": four pixel counts, none negative.
bool ParseInsets(const std::string& text, std::array<float, 4>& out) {
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at a comma, the fourth at the end of the text. For
        // "120,0,120,60" start moves through 0, 4, 6, 10 and ends at 13, one past the length of
        // 12. A fifth number would leave a comma in the last piece, which ParseNumber refuses.
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos) return false;
        if (!ParseNumber(text.substr(start, comma - start), out[i]) || out[i] < 0.0f) return false;
        start = comma + 1;
    }
    return start == text.size() + 1;
}
}  // namespace

// Expects the arguments without the program name, since the first entry is read as an option too.
// A repeated flag overwrites its earlier value, and --help does not stop the walk, so a later
// mistake still sets the error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    auto needValue = [&](size_t& i, const std::string& flag, std::string& out) {
        // Only a leading "--" marks the next flag, so "-5" is taken as a value and left to that
        // option's own check.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
            r.error = flag + " needs a value";
            return false;
        }
        // An empty folder or file name would quietly mean the default one.
        if (args[i + 1].empty()) {
            r.error = flag + " needs a value, not an empty text";
            return false;
        }
        // Moves the caller's index onto the value, so the loop's own increment then lands on the
        // next flag.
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
            // Zero is accepted: GameRun::Step then returns before doing any frame.
            r.options.frames = n;
        } else if (a == "--data-dir") {
            // The result can be ignored here because a failure sets r.error, which ends the loop
            // through r.ok().
            needValue(i, a, r.options.dataDir);
        } else if (a == "--content") {
            needValue(i, a, r.options.contentDir);
        } else if (a == "--settings") {
            needValue(i, a, r.options.settings);
        } else if (a == "--scene") {
            needValue(i, a, r.options.scene);
        } else if (a == "--level") {
            std::string v;
            if (!needValue(i, a, v)) break;
            long n = 0;
            if (!ParseCount(v, n) || n > Ondrel::Game::Game::LastLevel) {
                r.error = "--level takes a level index 0 to " + std::to_string(Ondrel::Game::Game::LastLevel) +
                          " (the N of GameLevel_N.prefab), not '" + v + "'";
                break;
            }
            r.options.level = static_cast<int>(n);
        } else if (a == "--script") {
            needValue(i, a, r.options.script);
        } else if (a == "--screenshot") {
            needValue(i, a, r.options.screenshot);
        } else if (a == "--window") {
            std::string v;
            if (!needValue(i, a, v)) break;
            int w = 0, h = 0;
            if (!ParseSize(v, w, h)) {
                r.error = "--window takes WIDTHxHEIGHT in pixels, each 16 to 16384 (like 2400x1080), not '" + v + "'";
                break;
            }
            r.options.windowWidth = w;
            r.options.windowHeight = h;
        } else if (a == "--dpi") {
            std::string v;
            if (!needValue(i, a, v)) break;
            float d = 0.0f;
            if (!ParseNumber(v, d) || d < 20.0f || d > 2000.0f) {
                r.error = "--dpi takes the screen's pixels per inch, 20 to 2000 (a 6.5\" phone is about 400), not '" +
                          v + "'";
                break;
            }
            r.options.dpi = d;
        } else if (a == "--insets") {
            std::string v;
            if (!needValue(i, a, v)) break;
            std::array<float, 4> in{};
            if (!ParseInsets(v, in)) {
                r.error = "--insets takes LEFT,TOP,RIGHT,BOTTOM in pixels, none negative (like 120,0,120,60), not '" +
                          v + "'";
                break;
            }
            // Kept in the order typed; ApplyStartSettings picks them by index, because SafeInsets
            // is filled in another order.
            r.options.insets = in;
        } else if (a == "--stats") {
            r.options.stats = true;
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

// The ranges and defaults here are plain text, not taken from the checks above, so a changed limit
// must be changed here as well.
std::string Usage() {
    return "usage: ondrel-game [options]\n"
           "  --headless          run without a window, sound or drawing\n"
           "  --frames N          stop after N frames\n"
           "  --data-dir DIR      where progress, settings and logs are kept\n"
           "  --content DIR       root the content keys resolve below (default: the game's own)\n"
           "  --settings FILE     ad, analytics and remote-config settings (default: settings.json\n"
           "                      in the data directory; see config/README.md)\n"
           "  --scene KEY         load this scene instead of Assets/Ondrel/Scenes/Game.scene\n"
           "  --level N           start straight into level N (0 to 34, the N of GameLevel_N.prefab and\n"
           "                      of ondrel-levels; the screen calls it level N+1)\n"
           "  --script FILE       play a scripted session (see docs/scripts.md), then exit:\n"
           "                      0 when every step passed\n"
           "  --screenshot FILE   save the last frame as a PNG (headless runs draw it offscreen)\n"
           "  --window WxH        drawable size in pixels, windowed or headless (default 1280x720)\n"
           "  --dpi N             pixels per inch of the screen stood for (default 96); the\n"
           "                      interface keeps its touch targets at least 9 mm at that density\n"
           "  --insets L,T,R,B    pixels a notch or rounded corners take from each edge\n"
           "  --stats             print the frame count and the mean, 95th percentile and worst\n"
           "                      frame time when the run ends\n"
           "  --version           print the version and exit\n"
           "  --help              print this text and exit\n";
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the result would be "/ondrel" at
    // the root of the file system.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ondrel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ondrel";
    return "data";
}

}  // namespace Ondrel::App
