/*
 * Reads a JSON settings file into a ServiceSettings and collects what is wrong with it as a list
 * of texts, carrying on past a bad member. Load reads the file and logs the outcome, Parse turns
 * the text into JSON, and ReadDocument walks the sections with a Reader that writes into the same
 * ServiceSettings. Reading a document enables ads only if the four ad values and the optional
 * network section pass, while a bad member under remoteConfig leaves them alone. The Reader's
 * messages give a member's path and the expected form, not the value found.
 */
#include "platform/ServiceSettings.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/JsonText.h"

namespace Ondrel::Platform {

using nlohmann::json;

namespace {

// Keeps a reference to the settings it fills, so it must not outlive them. A member that fails its
// check is reported and its target keeps the value it had.
class Reader {
public:
    Reader(ServiceSettings& s, const std::string& file) : _s(s), _file(file) {}

    void Problem(const std::string& path, const std::string& what) {
        _s.problems.push_back(fmt::format("settings file '{}': {}: {}", _file, path, what));
    }
    // A required secret: only its presence and form are ever reported.
    bool Secret(const json& parent, const char* key, const std::string& path, bool (*valid)(const std::string&),
                const char* form, std::string& out) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            Problem(path, "missing");
            return false;
        }
        // The type is tested first, because get<std::string>() throws on a member that is not a
        // string.
        if (!it->is_string() || !valid(it->get<std::string>())) {
            Problem(path, fmt::format("must be {}", form));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }
    void Number(const json& parent, const char* key, const std::string& path, double lo, double hi, double& out) {
        auto it = parent.find(key);
        // Numbers are optional: an absent one is no problem and leaves `out` as it was.
        if (it == parent.end()) return;
        // Both limits are themselves allowed, so a rate of exactly 0 or 1 passes.
        if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
            // An upper limit above 1e300 stands for "no limit" and is left out of the message:
            // 1e308 gives "at least 0", while 1 gives "from 0 to 1".
            Problem(path, hi > 1e300 ? fmt::format("must be a number of at least {}", lo)
                                     : fmt::format("must be a number from {} to {}", lo, hi));
            return;
        }
        out = it->get<double>();
    }

private:
    ServiceSettings& _s;
    std::string _file;
};

// Declared ahead because Parse calls it before its definition further down.
void ReadDocument(const json& doc, ServiceSettings& s, Reader& r);

}  // namespace

bool ServiceSettings::IsValidSdkKey(const std::string& key) {
    // The character ranges are spelled out, so the result does not depend on the locale as isalnum
    // would.
    return key.size() == SdkKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
           });
}

// Capital A to F are refused, although they are hexadecimal digits too.
bool ServiceSettings::IsValidUnitId(const std::string& id) {
    return id.size() == UnitIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::filesystem::path ServiceSettings::DefaultPath(const std::filesystem::path& dataDirectory) {
    return dataDirectory / FileName;
}

ServiceSettings ServiceSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    ServiceSettings s;
    std::error_code ec;
    // Tested before the stream, since on some platforms a directory opens without an error and
    // fails only when read. The error_code form does not throw for a missing file; it returns
    // false, and the stream test below reports the file.
    if (std::filesystem::is_directory(file, ec)) {
        s.file = file;
        s.problems.push_back(fmt::format("settings file '{}' is a directory, not a settings file", file.string()));
    } else if (!in) {
        s.file = file;
        s.problems.push_back(fmt::format("settings file '{}' cannot be read (missing or not readable)", file.string()));
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        s = Parse(text.str(), file);
    }
    // Parse only collects problems; they reach the log here, so a direct caller of Parse has to
    // look at the list itself.
    for (const auto& p : s.problems) Engine::Log::Error("{}", p);
    if (!s.adsEnabled)
        Engine::Log::Warning("ads are disabled: the ad settings are not usable");
    else
        Engine::Log::Info("ads: SDK key and unit identifiers are set");
    return s;
}

ServiceSettings ServiceSettings::Parse(const std::string& text, const std::filesystem::path& file) {
    ServiceSettings s;
    s.file = file;
    const std::string name = file.string();
    Reader r(s, name);
    json doc;
    try {
        doc = Engine::JsonText::Parse(text);
    } catch (const Engine::JsonTextError& e) {
        // Only the place and the kind of problem: the parser's own message quotes the text it
        // read, which may be a secret.
        s.problems.push_back(fmt::format(
            "settings file '{}' {} ({})", name,
            e.kind() == Engine::JsonTextError::Kind::Syntax ? "is not valid JSON" : "cannot be read: " + e.KindText(),
            e.Where()));
        return s;
    }
    try {
        ReadDocument(doc, s, r);
    } catch (const json::exception& e) {
        // Members read before the exception stay filled in, and ads may already have been enabled,
        // so they are switched off again here.
        s.problems.push_back(fmt::format("settings file '{}': {}", name, Engine::JsonText::Describe(e)));
        s.adsEnabled = false;
    }
    return s;
}

namespace {

void ReadDocument(const json& doc, ServiceSettings& s, Reader& r) {
    // Without an object there are no sections to look up, so this one problem ends the reading.
    if (!doc.is_object()) {
        r.Problem("(top level)", "must be a JSON object");
        return;
    }

    bool adsOk = false;
    auto ads = doc.find("ads");
    if (ads == doc.end() || !ads->is_object()) {
        r.Problem("ads", ads == doc.end() ? "missing" : "must be an object");
    } else {
        adsOk = true;
        // Unlike &&, &= still evaluates the right side when adsOk is false, so one run reports
        // every bad value: with sdkKey and rewardedUnitId both missing, two problems are listed.
        adsOk &= r.Secret(*ads, "sdkKey", "ads.sdkKey", &ServiceSettings::IsValidSdkKey,
                          "86 letters, digits, hyphens or underscores", s.sdkKey);
        adsOk &= r.Secret(*ads, "bannerUnitId", "ads.bannerUnitId", &ServiceSettings::IsValidUnitId,
                          "16 lowercase hexadecimal digits", s.bannerUnitId);
        adsOk &= r.Secret(*ads, "interstitialUnitId", "ads.interstitialUnitId", &ServiceSettings::IsValidUnitId,
                          "16 lowercase hexadecimal digits", s.interstitialUnitId);
        adsOk &= r.Secret(*ads, "rewardedUnitId", "ads.rewardedUnitId", &ServiceSettings::IsValidUnitId,
                          "16 lowercase hexadecimal digits", s.rewardedUnitId);
        // Number returns nothing, so a fault in the network section is noticed by the list
        // growing. With no problems so far, a fillRate of 1.5 takes the count from 0 to 1 and ads
        // stay off.
        const size_t before = s.problems.size();
        // The section may be absent; the network settings then keep the values they had.
        if (auto net = ads->find("network"); net != ads->end()) {
            if (!net->is_object()) {
                r.Problem("ads.network", "must be an object");
            } else {
                AdNetworkSettings& n = s.network;
                constexpr double Any = 1e308;
                r.Number(*net, "fillRate", "ads.network.fillRate", 0, 1, n.fillRate);
                r.Number(*net, "displayFailureRate", "ads.network.displayFailureRate", 0, 1, n.displayFailureRate);
                r.Number(*net, "loadLatencySeconds", "ads.network.loadLatencySeconds", 0, Any, n.loadLatencySeconds);
                r.Number(*net, "initLatencySeconds", "ads.network.initLatencySeconds", 0, Any, n.initLatencySeconds);
                r.Number(*net, "interstitialCloseSeconds", "ads.network.interstitialCloseSeconds", 0, Any,
                         n.interstitialCloseSeconds);
                r.Number(*net, "rewardedSeconds", "ads.network.rewardedSeconds", 0, Any, n.rewardedSeconds);
                r.Number(*net, "revenuePerImpression", "ads.network.revenuePerImpression", 0, Any,
                         n.revenuePerImpression);
                // A name of the wrong type lengthens the list like a bad number does, and so turns
                // ads off as well.
                if (auto nn = net->find("networkName"); nn != net->end()) {
                    if (nn->is_string())
                        n.networkName = nn->get<std::string>();
                    else
                        r.Problem("ads.network.networkName", "must be text");
                }
            }
        }
        // Problems listed before `before` was taken do not count here; those from the four values
        // are already in adsOk.
        adsOk &= s.problems.size() == before;
    }
    // Decided before remoteConfig is read, so a problem listed there cannot change it.
    s.adsEnabled = adsOk;

    // An absent section is not reported, unlike an absent "ads".
    if (auto rc = doc.find("remoteConfig"); rc != doc.end()) {
        if (!rc->is_object()) {
            r.Problem("remoteConfig", "must be an object");
        } else {
            if (auto url = rc->find("url"); url != rc->end()) {
                if (url->is_string())
                    s.remoteConfigUrl = url->get<std::string>();
                else
                    r.Problem("remoteConfig.url", "must be text");
            }
            // A timeout of 0 is out of range here: it is reported and the earlier value stays.
            r.Number(*rc, "timeoutSeconds", "remoteConfig.timeoutSeconds", 0.1, 300, s.remoteConfigTimeoutSeconds);
        }
    }
}

}  // namespace

}  // namespace Ondrel::Platform
