#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/levels/Analyser.h"
#include "tools/levels/Attempt.h"
#include "tools/levels/Solution.h"
#include "tools/levels/Solver.h"
#include "tools/levels/WorkerPool.h"

namespace Ondrel::Tools {
namespace {

const char* Content() { return std::getenv("ONDREL_SOURCE_DIR"); }

Attempt OnLevel(int level, std::vector<glm::vec2> drops) {
    Attempt a;
    a.level = level;
    a.drops = std::move(drops);
    return a;
}

// Attempts at the first level (one long board over one gap) and the fifth played by pools of one
// and of three workers: every outcome the same whichever worker played it, a refused drop drawn
// again from its box, and the level's facts and star takers read out.
TEST(WorkerPoolTest, OutcomesDependOnTheAttemptAloneAndTravelWhole) {
    std::vector<Attempt> batch = {OnLevel(0, {{-5.6f, 0.6f}}), OnLevel(0, {{1.5f, 0.6f}}), OnLevel(0, {})};
    batch[0].reportFacts = true;
    Attempt redrawn = OnLevel(4, {{1.5f, -0.5f}});  // inside the far bank: refused
    redrawn.redrawMin = {-5.8f, 0.5f};
    redrawn.redrawMax = {-5.4f, 0.7f};
    redrawn.seed = 7;
    batch.push_back(redrawn);
    batch.push_back(OnLevel(0, {{1.5f, -0.5f}}));  // refused, and nothing to draw again from

    WorkerPool one(Content(), 1);
    const std::vector<Outcome> a = one.Run(batch);
    WorkerPool three(Content(), 3);
    const std::vector<Outcome> b = three.Run(batch);
    ASSERT_EQ(a.size(), batch.size());
    ASSERT_EQ(b.size(), batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].won, b[i].won);
        EXPECT_EQ(a[i].stars, b[i].stars);
        EXPECT_EQ(a[i].starTakers, b[i].starTakers);
        EXPECT_EQ(a[i].problem, b[i].problem);
        EXPECT_NEAR(a[i].seconds, b[i].seconds, 0.1);
    }
    EXPECT_EQ(three.played(), static_cast<long>(batch.size()));

    const LevelFacts& f = a[0].facts;
    EXPECT_EQ(f.tray, std::vector<std::string>{"LongBoard"});
    ASSERT_EQ(f.tips.size(), 1u);
    EXPECT_LT(f.boundsMin.x, f.tips[0].x);
    EXPECT_GT(f.boundsMax.x, f.tips[0].x);
    EXPECT_EQ(f.stars.size(), 3u);
    EXPECT_FALSE(f.water.empty());
    EXPECT_TRUE(a[0].Won());
    EXPECT_TRUE(a[0].Took(f, "StarPath"));
    EXPECT_EQ(a[0].starTakers.size(), 3u);

    EXPECT_TRUE(a[1].problem.empty());  // laid on the far bank: the car falls in
    EXPECT_FALSE(a[1].Won());
    EXPECT_FALSE(a[2].Won());  // GO with nothing placed
    EXPECT_TRUE(a[2].problem.empty()) << a[2].problem;
    EXPECT_TRUE(a[3].problem.empty()) << a[3].problem;
    EXPECT_NEAR(a[3].drops[0].x, -5.6f, 0.21f);  // where it went in the end
    EXPECT_NE(a[4].problem.find("was refused"), std::string::npos) << a[4].problem;
}

// Level 23's ferry: the stored line wins, and loses with the ferry parked at either end. The
// line is read from the level's solution, so re-tuning the level keeps the test about the ferry.
TEST(WorkerPoolTest, AParkedFerryStrandsTheCar) {
    const Solution stored =
        Solution::Load(std::filesystem::path(Content()) / "Assets/Ondrel/Levels/Solutions/GameLevel_22.json");
    std::vector<Attempt> batch(3, OnLevel(22, stored.drops));
    for (Attempt& a : batch) a.goDelaySeconds = stored.motorDelaySeconds;
    batch[1].ablation = Ablation::PlatformsAtStart;
    batch[2].ablation = Ablation::PlatformsAtEnd;
    WorkerPool pool(Content(), 3);
    const std::vector<Outcome> o = pool.Run(batch);
    EXPECT_TRUE(o[0].Won()) << o[0].problem;
    EXPECT_FALSE(o[1].Won());
    EXPECT_FALSE(o[2].Won());
}

// The star map fills the drag area with probes. The drag's ray must still meet the drag plane
// and not a probe, so a line placed with probes in the world wins as it does without them.
TEST(WorkerPoolTest, StarProbesLeaveTheDropsWhereTheyWere) {
    const Solution stored =
        Solution::Load(std::filesystem::path(Content()) / "Assets/Ondrel/Levels/Solutions/GameLevel_2.json");
    Attempt plain = OnLevel(2, stored.drops);
    plain.goDelaySeconds = stored.motorDelaySeconds;
    Attempt probed = plain;
    probed.probeStep = 0.5f;
    WorkerPool pool(Content(), 2);
    const std::vector<Outcome> o = pool.Run({plain, probed});
    EXPECT_TRUE(o[0].Won()) << o[0].problem;
    EXPECT_TRUE(o[1].Won()) << o[1].problem;
    EXPECT_FALSE(o[1].probes.empty());
}

// A star that overlaps a body as the level loads is taken at once and is gone before the first
// drop, so every star check would pass without it: the gate names the level instead.
TEST(AnalyserGateTest, AStarGoneAsTheLevelLoadsFailsTheLevel) {
    WorkerPool pool(Content(), 1);
    AnalyseOptions options;
    options.parts = {"stars", "tips"};
    const Analyser analyser(pool, options);
    LevelReport r;
    r.facts.tray = {"Board"};
    r.facts.stars = {"StarPath", "StarCare"};
    r.hasTips = true;
    r.stored.ended = r.stored.won = true;
    r.stored.stars = 2;
    r.tipsLine = r.stored;
    analyser.Gate(r);
    ASSERT_EQ(r.gateFailures.size(), 1u);
    EXPECT_NE(r.gateFailures[0].find("2 of the level's 3 stars"), std::string::npos) << r.gateFailures[0];

    r.gateFailures.clear();
    r.facts.stars.push_back("StarClever");
    r.stored.stars = 3;
    analyser.Gate(r);
    EXPECT_TRUE(r.gateFailures.empty());
}

// The first level solved from nothing: a few random lines find a way over.
TEST(SolverTest, FindsAWinningLineOnTheFirstLevelUnaided) {
    WorkerPool pool(Content(), 2);
    SolveOptions options;
    options.restarts = 16;
    options.seeds = 2;
    options.perSeed = 3;
    options.steps = {0.1f};
    options.widthRuns = 3;
    const SolveReport r = Solver(pool, options).Solve(0);
    EXPECT_TRUE(r.problem.empty()) << r.problem;
    EXPECT_GT(r.wins, 0);
    EXPECT_GE(r.distinct, 1);
    ASSERT_EQ(r.best.drops.size(), 1u);
    EXPECT_GE(r.best.width, 0.0);
    EXPECT_EQ(r.attempts, pool.played());
}

}  // namespace
}  // namespace Ondrel::Tools
