#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Ondrel::Tools {

// The level's own mechanisms, switched off one kind at a time to see whether a line needs them.
enum class Ablation {
    None,
    BombsInert,        // the bombs lie as plain balls
    HingesFrozen,      // hinged boards held in their start pose
    PlatformsAtStart,  // moving platforms parked where they start
    PlatformsAtEnd,    // ... and where their leg ends
};

const char* AblationName(Ablation a);

// One attempt at a level: pieces dropped in tray order (maybe fewer than the tray), then GO.
struct Attempt {
    int level = 0;
    std::vector<glm::vec2> drops;
    double goDelaySeconds = 1.0;
    double timeoutSeconds = 30.0;
    Ablation ablation = Ablation::None;
    int ablationIndex = -1;  // which one of its kind, in the level's order; -1: all
    // A refused drop is drawn again, up to four times, uniformly from this box (drawn from
    // `seed`), when the box is not empty.
    glm::vec2 redrawMin{0.0f};
    glm::vec2 redrawMax{0.0f};
    uint32_t seed = 0;
    bool reportFacts = false;  // fill Outcome::facts
    // Above zero: the drag area is filled with star-sized probes this far apart, which record
    // what would take a star there (Outcome::probes).
    float probeStep = 0.0f;
};

// What an attempt can read about the level as it comes into play.
struct LevelFacts {
    glm::vec2 boundsMin{0.0f};  // the drag area
    glm::vec2 boundsMax{0.0f};
    std::vector<glm::vec2> tips;  // per tray piece; (nan, nan) for a missing tip
    std::vector<std::string> tray;
    std::vector<std::string> stars;  // names, in the level's order
    std::vector<glm::vec2> water;    // spans along x of the level's water
    float waterLevel = 0.0f;         // height of the highest of them
    std::vector<glm::vec2> starPositions;
    int bombs = 0, hinges = 0, platforms = 0;
};

struct Outcome {
    bool ended = false;
    bool won = false;
    int stars = 0;
    double seconds = 0.0;
    std::string problem;                  // empty when the attempt played out
    std::vector<std::string> starTakers;  // per star; empty: not taken
    std::vector<glm::vec2> drops;         // where the pieces went, re-draws included
    LevelFacts facts;
    // Per probe, row by row from the drag area's lower left corner: what entered it first.
    std::vector<std::string> probes;

    bool Won() const { return problem.empty() && won; }
    // Whether star k (by name) was taken.
    bool Took(const LevelFacts& f, const std::string& star) const;
};

// Attempts and outcomes travel between processes as single lines of JSON.
std::string ToLine(const Attempt& a);
Attempt AttemptFromLine(const std::string& line);
std::string ToLine(const Outcome& o);
Outcome OutcomeFromLine(const std::string& line);

// Plays one attempt in this process, in a fresh engine (see LevelReplay).
Outcome Play(const std::filesystem::path& contentRoot, const Attempt& attempt);

}  // namespace Ondrel::Tools
