/*
 * Reads the project settings into local values, checks them, and only then hands the layer names
 * to Layers and swaps the rest into one static state. The queries read that state, so the
 * references they return show new content after the next load or reset. Collision pairs are stored
 * in one normal form, which both the sorting on load and the lookup depend on.
 */
#include "engine/assets/ProjectSettings.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/ContentReader.h"
#include "engine/core/LayerMask.h"

namespace Engine {

using nlohmann::json;

namespace {
struct State {
    // Lower layer first, sorted and without repeats; LayersCollide searches it by halves and needs
    // that order.
    std::vector<std::pair<int, int>> ignored;
    std::string version;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void ProjectSettings::Load(const std::string& key) { Load(key, AssetKeys::ContentRoot()); }

void ProjectSettings::Load(const std::string& key, const std::filesystem::path& root) {
    const json doc = ContentReader::ReadJson(key, root);
    // Captures the file's key, so errors name the file even inside the loop below, whose variable
    // is also called key.
    auto fail = [&key](const std::string& path, const std::string& problem) { throw ContentError(key, path, problem); };
    if (!doc.is_object()) fail("/", "expected an object {version, layers, ignoredCollisions}");

    // Everything is checked before anything is applied.
    std::array<std::string, Layers::Count> names{};
    // Starts from the names in force, so that a file without "layers" can still name them in its
    // collision pairs.
    for (int i = 0; i < Layers::Count; ++i) names[static_cast<size_t>(i)] = Layers::Name(i);
    State next;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "version" && it.key() != "layers" && it.key() != "ignoredCollisions")
            fail("/" + it.key(), "unknown key '" + it.key() + "' (version, layers, ignoredCollisions)");
    // Layers first: the collision pairs name them.
    for (const char* key : {"version", "layers", "ignoredCollisions"}) {
        auto it = doc.find(key);
        if (it == doc.end()) continue;
        const std::string path = std::string("/") + key;
        const json& v = *it;
        if (it.key() == "version") {
            if (!v.is_string()) fail(path, "expected the version as a text");
            next.version = v.get<std::string>();
        } else if (it.key() == "layers") {
            // A "layers" entry replaces the whole set: layers it leaves out end up with an empty
            // name.
            names = {};
            auto setName = [&](int layer, const json& name, const std::string& at) {
                if (layer < 0 || layer >= Layers::Count) fail(at, "layer number must be 0-31");
                // A null in a list leaves its layer unnamed and keeps the later ones at their
                // numbers.
                if (name.is_null()) return;
                if (!name.is_string()) fail(at, "expected a layer name");
                names[static_cast<size_t>(layer)] = name.get<std::string>();
            };
            if (v.is_array()) {
                if (v.size() > Layers::Count) fail(path, "more than 32 layers");
                for (size_t i = 0; i < v.size(); ++i)
                    setName(static_cast<int>(i), v[i], path + "/" + std::to_string(i));
            } else if (v.is_object()) {
                for (auto l = v.begin(); l != v.end(); ++l) {
                    int layer = -1;
                    try {
                        size_t used = 0;
                        layer = std::stoi(l.key(), &used);
                        // The whole key must be a number: "8" gives 8, while "8x" uses one of two
                        // characters and becomes -1. For "abc" stoi throws and layer stays -1.
                        // setName then rejects the -1.
                        if (used != l.key().size()) layer = -1;
                    } catch (...) {
                    }
                    setName(layer, l.value(), path + "/" + l.key());
                }
            } else {
                fail(path, "expected a list of layer names or an object of layer number -> name");
            }
            for (size_t i = 0; i < names.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (!names[i].empty() && names[i] == names[j])
                        fail(path, "layer name '" + names[i] + "' is used twice");
        } else if (it.key() == "ignoredCollisions") {
            if (!v.is_array()) fail(path, "expected a list of layer-name pairs");
            for (size_t i = 0; i < v.size(); ++i) {
                const std::string at = path + "/" + std::to_string(i);
                const json& pair = v[i];
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                    fail(at, "expected a pair of layer names [\"A\", \"B\"]");
                int layers[2];
                for (size_t k = 0; k < 2; ++k) {
                    const std::string name = pair[k].get<std::string>();
                    auto found = std::find(names.begin(), names.end(), name);
                    // Unnamed layers hold "" in names, so an empty name would match one of them if
                    // it were not refused here.
                    if (name.empty() || found == names.end())
                        fail(at + "/" + std::to_string(k), "unknown layer '" + name + "'");
                    layers[k] = static_cast<int>(found - names.begin());
                }
                // With Ground as 8 and Obstacle as 9, ["Obstacle", "Ground"] is stored as (8, 9).
                // A name paired with itself gives (8, 8), a layer that does not collide with
                // itself.
                next.ignored.emplace_back(std::min(layers[0], layers[1]), std::max(layers[0], layers[1]));
            }
        }
    }
    std::sort(next.ignored.begin(), next.ignored.end());
    // unique drops only neighbouring repeats, so it has to follow the sort.
    next.ignored.erase(std::unique(next.ignored.begin(), next.ignored.end()), next.ignored.end());
    if (doc.contains("layers"))
        for (int i = 0; i < Layers::Count; ++i) Layers::SetName(i, names[static_cast<size_t>(i)]);
    // Replaced as a whole, not merged: a file without "version" or "ignoredCollisions" clears what
    // an earlier load set, while the layer names stay when "layers" is missing.
    state() = std::move(next);
}

const std::vector<std::pair<int, int>>& ProjectSettings::IgnoredLayerPairs() { return state().ignored; }

bool ProjectSettings::LayersCollide(int a, int b) {
    // Ordered as on load, so the answer is the same for (a, b) and (b, a). A pair that is not
    // listed collides.
    const auto pair = std::make_pair(std::min(a, b), std::max(a, b));
    const auto& ignored = state().ignored;
    return !std::binary_search(ignored.begin(), ignored.end(), pair);
}

const std::string& ProjectSettings::Version() { return state().version; }

void ProjectSettings::Reset() {
    Layers::ResetNames();
    state() = State{};
}

}  // namespace Engine
