/*
 * Plays one attempt at a level and carries attempts and outcomes as single lines of JSON. Play
 * turns an Attempt into a Solution and runs it in LevelReplay with hooks: once the board is ready
 * they read its facts, disable the chosen mechanism and lay out probes, in that order, and when a
 * drop is refused they may draw a new place. Each ToLine must agree with its FromLine partner on
 * keys and on the order within arrays, so a new field has to be added to both.
 */
#include "tools/levels/Attempt.h"

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tweens.h"
#include "engine/water/WaterSurface.h"
#include "game/Bomb.h"
#include "game/FloatObject.h"
#include "game/FloatObjectIcon.h"
#include "game/GameLevel.h"
#include "game/MovePlatformer.h"
#include "game/Rotate.h"
#include "game/RotateLink.h"
#include "game/Star.h"
#include "tools/levels/LevelReplay.h"

namespace Ondrel::Tools {

using json = nlohmann::json;
using namespace Engine;
using Ondrel::Game::GameLevel;

namespace {

json Points(const std::vector<glm::vec2>& points) {
    json a = json::array();
    for (const glm::vec2& p : points) a.push_back({p.x, p.y});
    return a;
}

// Throws if a point has fewer than two entries or one that is not a number, since at() and get()
// check.
std::vector<glm::vec2> Points(const json& a) {
    std::vector<glm::vec2> out;
    for (const json& p : a) out.emplace_back(p.at(0).get<float>(), p.at(1).get<float>());
    return out;
}

// NaN does not survive JSON: a missing tip travels as null.
json Tips(const std::vector<glm::vec2>& tips) {
    json a = json::array();
    for (const glm::vec2& p : tips) a.push_back(std::isnan(p.x) ? json(nullptr) : json{p.x, p.y});
    return a;
}

std::vector<glm::vec2> Tips(const json& a) {
    std::vector<glm::vec2> out;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Null becomes NaN again instead of being dropped, so the list keeps its length and tip i
    // still belongs to piece i.
    for (const json& p : a)
        out.push_back(p.is_null() ? glm::vec2(nan) : glm::vec2(p.at(0).get<float>(), p.at(1).get<float>()));
    return out;
}

// The platform's two ends, read through its registered fields (they are the designer's, not API).
Transform* PlatformEnd(Ondrel::Game::MovePlatformer& platform, const char* field) {
    const TypeInfo* type = TypeRegistry::Find(TypeRegistry::TypeOf(platform));
    // An unregistered type or a renamed field ends as null, and Ablate then stops the platform
    // where it is.
    const FieldInfo* info = type ? type->FindField(field) : nullptr;
    if (!info) return nullptr;
    return static_cast<ObjectRef<Transform>*>(info->access(&platform))->Get();
}

// Boards of Rotate come first, then those of RotateLink, and this order gives ablationIndex its
// meaning. Boards that are unset or have no Rigidbody are left out, so Facts counts just those
// that Ablate can freeze.
std::vector<Rigidbody*> HingedBoards(GameLevel& board) {
    std::vector<Rigidbody*> out;
    for (auto* r : board.gameObject()->GetComponentsInChildren<Ondrel::Game::Rotate>(true))
        if (GameObject* b = r->board.Get())
            if (auto* rb = b->GetComponent<Rigidbody>()) out.push_back(rb);
    for (auto* r : board.gameObject()->GetComponentsInChildren<Ondrel::Game::RotateLink>(true))
        if (GameObject* b = r->board.Get())
            if (auto* rb = b->GetComponent<Rigidbody>()) out.push_back(rb);
    return out;
}

// A negative index means the whole kind. Otherwise it counts within lists gathered the same way as
// in Facts, so it must be below the count reported there; a larger one changes nothing.
void Ablate(GameLevel& board, Ablation ablation, int index) {
    GameObject* level = board.gameObject();
    const auto chosen = [index](size_t i) { return index < 0 || static_cast<size_t>(index) == i; };
    switch (ablation) {
        case Ablation::None:
            break;
        case Ablation::BombsInert: {
            const auto bombs = level->GetComponentsInChildren<Ondrel::Game::Bomb>(true);
            // The list is gathered before the loop, so destroying one bomb does not shift the
            // index of the next.
            for (size_t i = 0; i < bombs.size(); ++i)
                if (chosen(i)) Object::DestroyImmediate(bombs[i]);
            break;
        }
        case Ablation::HingesFrozen: {
            const auto boards = HingedBoards(board);
            for (size_t i = 0; i < boards.size(); ++i)
                if (chosen(i)) boards[i]->SetKinematic(true);
            break;
        }
        case Ablation::PlatformsAtStart:
        case Ablation::PlatformsAtEnd: {
            const auto platforms = level->GetComponentsInChildren<Ondrel::Game::MovePlatformer>(true);
            for (size_t i = 0; i < platforms.size(); ++i) {
                if (!chosen(i)) continue;
                // Both transforms are fetched first, because platforms[i] must not be used once it
                // has been destroyed.
                Transform* at = PlatformEnd(*platforms[i], ablation == Ablation::PlatformsAtStart ? "start" : "end");
                Transform* t = platforms[i]->transform();
                // A tween still running on the transform could move it away from the end it is put
                // at below.
                Tweens::Kill(t, false);
                Object::DestroyImmediate(platforms[i]);
                if (at) t->SetPosition(at->position());
            }
            break;
        }
    }
}

// A star that stays: it notes what enters it first and takes nothing away.
class Probe : public Component {
public:
    // Points at this probe's entry in the vector given to AddProbes. Empty means that nothing has
    // been noted yet; once a name is there, later arrivals are ignored.
    std::string* first = nullptr;
    GameLevel* board = nullptr;
    void OnTriggerEnter(Collider& other) override {
        if (first && first->empty() && !other.isTrigger) *first = StarTaker(*board, &other);
    }
};

void AddProbes(GameLevel& board, float step, std::vector<std::string>& out) {
    // On a layer of their own that no query of the game names, so that bombs and the car fly as
    // without them. Not "Ignore Raycast": the drag plane lies on it and the drag's ray takes
    // triggers, so it would meet a probe and put every piece somewhere else.
    int layer = -1;
    // Takes the highest layer from 31 down to 1 that has no name. If all are named, layer stays -1
    // and the probes keep the layer they were created with.
    for (int l = 31; l > 0 && layer < 0; --l)
        if (Layers::Name(l).empty()) layer = l;
    const float radius = 0.32f;  // a star's
    // The extra one covers the starting edge: a width of 10 at a step of 0.5 gives 21 columns, and
    // at 0.3 it gives 34, the last at 9.9.
    const int columns = static_cast<int>(board.bounds.width / step) + 1;
    const int rows = static_cast<int>(board.bounds.height / step) + 1;
    // Sized once before the loop, because the probes keep pointers to its entries and resizing it
    // later could leave them dangling.
    out.assign(static_cast<size_t>(columns * rows), {});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            GameObject* go = board.gameObject()->scene().CreateGameObject("Probe", board.transform());
            if (layer >= 0) go->SetLayer(layer);
            go->transform()->SetPosition({board.bounds.x + c * step, board.bounds.y + r * step, 0.0f});
            auto* sphere = go->AddComponent<SphereCollider>();
            sphere->isTrigger = true;
            sphere->radius = radius;
            auto* probe = go->AddComponent<Probe>();
            // Entries run row by row: with 21 columns, row 2 and column 3 is entry 45.
            probe->first = &out[static_cast<size_t>(r * columns + c)];
            probe->board = &board;
        }
}

// Has to run before Ablate, which destroys the bombs and platforms counted here.
LevelFacts Facts(GameLevel& board) {
    LevelFacts f;
    f.boundsMin = {board.bounds.x, board.bounds.y};
    f.boundsMax = {board.bounds.x + board.bounds.width, board.bounds.y + board.bounds.height};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The icons set the length: tray and tips get one entry for each, so index i means the same
    // piece in both. Gaps are filled with NaN or a question mark instead of being skipped.
    for (size_t i = 0; i < board.floatObjectIcons.size(); ++i) {
        GameObject* tip = i < board.tips.size() ? board.tips[i].Get() : nullptr;
        f.tips.push_back(tip ? glm::vec2(tip->transform()->position()) : glm::vec2(nan));
        Ondrel::Game::FloatObjectIcon* icon = board.floatObjectIcons[i].Get();
        Ondrel::Game::FloatObject* piece = icon ? icon->FloatObjectTemplate() : nullptr;
        f.tray.push_back(piece ? piece->gameObject()->name() : "?");
    }
    GameObject* level = board.gameObject();
    for (auto* star : level->GetComponentsInChildren<Ondrel::Game::Star>(true)) {
        f.stars.push_back(star->gameObject()->name());
        f.starPositions.emplace_back(star->transform()->position());
    }
    f.waterLevel = -std::numeric_limits<float>::infinity();
    for (auto* water : level->GetComponentsInChildren<WaterSurface>(true)) {
        const Transform* t = water->transform();
        // Half the width in the world: size 10 at scale 1.2 gives 6, so water centred at x = 2
        // spans -4 to 8. abs keeps left before right under a negative scale.
        const float half = 0.5f * water->size.x * std::abs(t->lossyScale().x);
        f.water.emplace_back(t->position().x - half, t->position().x + half);
        f.waterLevel = std::max(f.waterLevel, water->BaseHeight());
    }
    // Negative infinity must not leave here: JSON has no number for it, and OutcomeFromLine could
    // not read it back.
    if (f.water.empty()) f.waterLevel = 0.0f;
    f.bombs = static_cast<int>(level->GetComponentsInChildren<Ondrel::Game::Bomb>(true).size());
    f.hinges = static_cast<int>(HingedBoards(board).size());
    f.platforms = static_cast<int>(level->GetComponentsInChildren<Ondrel::Game::MovePlatformer>(true).size());
    return f;
}

}  // namespace

const char* AblationName(Ablation a) {
    switch (a) {
        case Ablation::None:
            return "none";
        case Ablation::BombsInert:
            return "bombs inert";
        case Ablation::HingesFrozen:
            return "hinges frozen";
        case Ablation::PlatformsAtStart:
            return "platforms at start";
        case Ablation::PlatformsAtEnd:
            return "platforms at end";
    }
    // Reached only by a number outside the enum, which the cast in AttemptFromLine can produce.
    return "?";
}

// starTakers runs parallel to the level's stars, and an empty entry means not taken. The facts are
// passed in because an outcome carries its own only if its attempt asked for them.
bool Outcome::Took(const LevelFacts& f, const std::string& star) const {
    for (size_t k = 0; k < f.stars.size() && k < starTakers.size(); ++k)
        if (f.stars[k] == star && !starTakers[k].empty()) return true;
    return false;
}

// dump() without an indent writes no line breaks and escapes those inside strings, so the result
// stays on one line. The ablation travels as its number, so both ends need the same enum values.
std::string ToLine(const Attempt& a) {
    return json{{"level", a.level},
                {"drops", Points(a.drops)},
                {"go", a.goDelaySeconds},
                {"timeout", a.timeoutSeconds},
                {"ablation", static_cast<int>(a.ablation)},
                {"ablationIndex", a.ablationIndex},
                {"redraw", Points({a.redrawMin, a.redrawMax})},
                {"seed", a.seed},
                {"facts", a.reportFacts},
                {"probeStep", a.probeStep}}
        .dump();
}

// Each key is required: a missing one, a wrong type or malformed text throws instead of giving a
// half-filled attempt.
Attempt AttemptFromLine(const std::string& line) {
    const json j = json::parse(line);
    Attempt a;
    a.level = j.at("level").get<int>();
    a.drops = Points(j.at("drops"));
    a.goDelaySeconds = j.at("go").get<double>();
    a.timeoutSeconds = j.at("timeout").get<double>();
    a.ablation = static_cast<Ablation>(j.at("ablation").get<int>());
    a.ablationIndex = j.at("ablationIndex").get<int>();
    const auto box = Points(j.at("redraw"));
    a.redrawMin = box.at(0);
    a.redrawMax = box.at(1);
    a.seed = j.at("seed").get<uint32_t>();
    a.reportFacts = j.at("facts").get<bool>();
    a.probeStep = j.at("probeStep").get<float>();
    return a;
}

std::string ToLine(const Outcome& o) {
    json j{{"ended", o.ended},     {"won", o.won},           {"stars", o.stars},         {"seconds", o.seconds},
           {"problem", o.problem}, {"takers", o.starTakers}, {"drops", Points(o.drops)}, {"probes", o.probes}};
    // Without facts the key is left out and the reader keeps the defaults, whose empty tray tells
    // Analyse that the level never came into play.
    if (!o.facts.tray.empty() || !o.facts.stars.empty()) {
        const LevelFacts& f = o.facts;
        j["facts"] = {{"bounds", Points({f.boundsMin, f.boundsMax})},
                      {"tips", Tips(f.tips)},
                      {"tray", f.tray},
                      {"stars", f.stars},
                      {"starPositions", Points(f.starPositions)},
                      {"water", Points(f.water)},
                      {"waterLevel", f.waterLevel},
                      {"mechanisms", {f.bombs, f.hinges, f.platforms}}};
    }
    return j.dump();
}

Outcome OutcomeFromLine(const std::string& line) {
    const json j = json::parse(line);
    Outcome o;
    o.ended = j.at("ended").get<bool>();
    o.won = j.at("won").get<bool>();
    o.stars = j.at("stars").get<int>();
    o.seconds = j.at("seconds").get<double>();
    o.problem = j.at("problem").get<std::string>();
    o.starTakers = j.at("takers").get<std::vector<std::string>>();
    o.drops = Points(j.at("drops"));
    o.probes = j.at("probes").get<std::vector<std::string>>();
    if (j.contains("facts")) {
        const json& f = j["facts"];
        const auto bounds = Points(f.at("bounds"));
        o.facts.boundsMin = bounds.at(0);
        o.facts.boundsMax = bounds.at(1);
        o.facts.tips = Tips(f.at("tips"));
        o.facts.tray = f.at("tray").get<std::vector<std::string>>();
        o.facts.stars = f.at("stars").get<std::vector<std::string>>();
        o.facts.starPositions = Points(f.at("starPositions"));
        o.facts.water = Points(f.at("water"));
        o.facts.waterLevel = f.at("waterLevel").get<float>();
        // Read by position: bombs, hinges, platforms, as ToLine writes them.
        o.facts.bombs = f.at("mechanisms").at(0).get<int>();
        o.facts.hinges = f.at("mechanisms").at(1).get<int>();
        o.facts.platforms = f.at("mechanisms").at(2).get<int>();
    }
    return o;
}

Outcome Play(const std::filesystem::path& contentRoot, const Attempt& attempt) {
    Solution line;
    line.level = attempt.level;
    line.drops = attempt.drops;
    line.motorDelaySeconds = attempt.goDelaySeconds;
    line.timeoutSeconds = attempt.timeoutSeconds;

    Outcome out;
    // Starts as the places asked for; a redraw overwrites its entry, so the outcome reports the
    // places last chosen.
    out.drops = attempt.drops;
    std::mt19937 random(attempt.seed);
    ReplayHooks hooks;
    hooks.partial = true;
    hooks.onReady = [&](GameLevel& board) {
        if (attempt.reportFacts) out.facts = Facts(board);
        Ablate(board, attempt.ablation, attempt.ablationIndex);
        if (attempt.probeStep > 0.0f) AddProbes(board, attempt.probeStep, out.probes);
    };
    // The box needs some width but may be flat, in which case the redraws share one height.
    // Otherwise no hook is set.
    const bool redraw = attempt.redrawMax.x > attempt.redrawMin.x && attempt.redrawMax.y >= attempt.redrawMin.y;
    if (redraw)
        hooks.onRefused = [&](size_t i, int refusals) -> std::optional<glm::vec2> {
            // Gives up once refusals reaches 5, so a piece that fits nowhere cannot keep the
            // attempt redrawing for ever.
            if (refusals > 4) return std::nullopt;
            std::uniform_real_distribution<float> x(attempt.redrawMin.x, attempt.redrawMax.x);
            std::uniform_real_distribution<float> y(attempt.redrawMin.y, attempt.redrawMax.y);
            const glm::vec2 p(x(random), y(random));
            if (i < out.drops.size()) out.drops[i] = p;
            return p;
        };
    // Declared outside the try, so that after an exception the copying below still finds a result:
    // the defaults, with the exception's text as the problem.
    ReplayResult r;
    try {
        r = LevelReplay(contentRoot).Run(line, {}, {}, {}, hooks);
    } catch (const std::exception& e) {
        r.problem = e.what();
    }
    out.ended = r.ended;
    out.won = r.won;
    out.stars = r.stars;
    out.seconds = r.seconds;
    out.problem = r.problem;
    out.starTakers = r.starTakers;
    return out;
}

}  // namespace Ondrel::Tools
