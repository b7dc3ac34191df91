/*
 * Times two stages in the life of a 301-object prefab: loading it from disk, and copying the
 * loaded template into a scene. Content writes the prefab as JSON under a temporary directory and
 * makes that directory the content root, so it has to exist before Assets::Load is given its key.
 * Both benchmarks keep their clean-up out of the measured time by pausing the timer around it.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Scene.h"
#include "tests/support/TempDir.h"

using namespace Engine;

namespace {

// A typical designer component: a few numbers, a vector, a text and two references.
class AssetsBenchPart : public Component {
public:
    int hp = 0;
    float speed = 0.0f;
    glm::vec3 offset{0.0f};
    std::string label;
    ObjectRef<GameObject> parentRef;
    ObjectRef<Transform> anchor;
};
// The type and field names given here are the strings that Node writes into the JSON, so a rename
// has to be made in both places.
const ComponentType<AssetsBenchPart> registration = ComponentType<AssetsBenchPart>("AssetsBenchPart")
                                                        .Field("hp", &AssetsBenchPart::hp)
                                                        .Field("speed", &AssetsBenchPart::speed)
                                                        .Field("offset", &AssetsBenchPart::offset)
                                                        .Field("label", &AssetsBenchPart::label)
                                                        .Field("parentRef", &AssetsBenchPart::parentRef)
                                                        .Field("anchor", &AssetsBenchPart::anchor);

// An empty parent marks the root, which gets neither reference. Any other node points parentRef at
// its direct parent and anchor at the root, both by id. The number i varies the values: i = 10
// gives hp 10, speed 5.0 and x position 1.0.
nlohmann::json Node(const std::string& id, const std::string& parent, int i) {
    nlohmann::json fields = {{"hp", i}, {"speed", i * 0.5}, {"offset", {i, 0.5, -1}}, {"label", "part " + id}};
    if (!parent.empty()) fields["parentRef"] = {{"ref", parent}};
    if (!parent.empty()) fields["anchor"] = {{"ref", "root"}};
    return {{"id", id},
            {"name", "Part " + id},
            {"layer", "Default"},
            {"transform", {{"position", {i * 0.1, 1, 0}}, {"rotation", {0, i % 360, 0}}, {"scale", {1, 1, 1}}}},
            {"components", {{{"type", "AssetsBenchPart"}, {"fields", fields}}}}};
}

// 1 root, 30 groups of 1 + 9 parts: 301 objects, each with a component and references.
struct Content {
    TestSupport::TempDir root{"bench-assets"};
    std::string key = "Assets/Bench/Parts300.prefab";
    Content() {
        std::filesystem::create_directories(root / "Assets/Bench");
        nlohmann::json doc = Node("root", "", 0);
        // Numbers run on across groups: the root has 0, g0 has 1, its parts 2 to 10, g1 has 11,
        // and the last part has 300.
        int n = 1;
        for (int g = 0; g < 30; ++g) {
            nlohmann::json group = Node("g" + std::to_string(g), "root", n++);
            for (int p = 0; p < 9; ++p)
                group["children"].push_back(
                    Node("g" + std::to_string(g) + "p" + std::to_string(p), "g" + std::to_string(g), n++));
            // The group is copied in here, so its parts have to be attached before this line.
            doc["children"].push_back(group);
        }
        // The unnamed stream closes at the end of this statement, so the whole file is written
        // before a load reads it.
        std::ofstream(root / key) << doc.dump(1);
        AssetKeys::SetContentRoot(root);
    }
};

}  // namespace

// Reading, parsing and building the template (the work of one load, worker and main thread together).
static void BM_AssetsParseAndBuild300(benchmark::State& state) {
    Content content;
    Scene scene;
    for (auto _ : state) {
        AssetLoad<GameObject> load = Assets::Load(content.key);
        benchmark::DoNotOptimize(load.asset);
        state.PauseTiming();
        // Given back in every pass, so that no pass starts with an earlier handle still held.
        Assets::Release(load.handle);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssetsParseAndBuild300)->Unit(benchmark::kMillisecond);

// Copying a loaded template into the running scene, Awake and OnEnable included.
static void BM_AssetsInstantiate300(benchmark::State& state) {
    Content content;
    Scene scene;
    AssetLoad<GameObject> load = Assets::Load(content.key);
    for (auto _ : state) {
        GameObject* copy = Instantiate(load.asset);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        // No frame is ticked in this loop, so a destroy that waits for the end of a frame would
        // let the copies pile up.
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    // Held until here because each pass copies from load.asset.
    Assets::Release(load.handle);
}
BENCHMARK(BM_AssetsInstantiate300)->Unit(benchmark::kMillisecond);
