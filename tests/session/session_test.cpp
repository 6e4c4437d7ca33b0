// The session tester's runs: a short budget per form for every build (fewer steps under the sanitizers'
// unoptimised build, which runs several times slower), and the long run from the environment:
//   TRESSORA_SESSION_STEPS  steps per run (default: the CI budget)
//   TRESSORA_SESSION_SEEDS  runs per form (default: the CI budget)
//   TRESSORA_SESSION_SEED   the first seed (default 1)
// A failure prints the seed and the shrunk step list that still fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/session/editors_session.h"
#include "tests/session/grid_session.h"

namespace {

// Steps per CI seed on each form; the editors form's steps cost a tenth of the grid form's.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kGridCiSteps = 100, kEditorsCiSteps = 300;
#else
constexpr uint64_t kGridCiSteps = 1500, kEditorsCiSteps = 5000;
#endif
// The CI seeds: each holds far beyond the CI budget in the long run (scripts/session), so a failure
// here is a new fault, not a known one.
const std::vector<uint64_t> kGridSeeds = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<uint64_t> kEditorsSeeds = {1, 2, 3, 4, 5, 6, 7, 8};

// The CI seeds, or TRESSORA_SESSION_SEEDS seeds from TRESSORA_SESSION_SEED on (the long run).
std::string RunForm(const session::SessionMaker& Make, const std::vector<session::KindWeight>& Weights,
                    const std::vector<uint64_t>& CiSeeds, uint64_t CiSteps) {
  uint64_t steps = session::EnvNumber("TRESSORA_SESSION_STEPS", CiSteps);
  uint64_t seeds = session::EnvNumber("TRESSORA_SESSION_SEEDS", 0);
  if (seeds || std::getenv("TRESSORA_SESSION_SEED")) {
    uint64_t first = session::EnvNumber("TRESSORA_SESSION_SEED", 1);
    return session::RunBudget(Make, Weights, first, seeds ? seeds : 1, steps);
  }
  std::string report;
  for (uint64_t seed : CiSeeds) {
    report = session::RunBudget(Make, Weights, seed, 1, steps);
    if (!report.empty()) break;
  }
  return report;
}

}  // namespace

// Replays a step list from a file (lines "kind a b c", as a failure prints them) with a trace of each
// step: TRESSORA_SESSION_REPLAY=file TRESSORA_SESSION_SEED=n TRESSORA_SESSION_FORM=grid|editors.
// With TRESSORA_SESSION_SHRINK_WORK=n a failing list is first shrunk further, replaying at most n steps
// in all (a long run's own shrinking stops after a few replays of its failing prefix).
TEST(SessionTest, ReplayFromFile) {
  const char* path = std::getenv("TRESSORA_SESSION_REPLAY");
  if (!path) GTEST_SKIP() << "no TRESSORA_SESSION_REPLAY";
  std::ifstream in(path);
  std::vector<session::Step> steps = session::ReadSteps(in);
  uint64_t seed = session::EnvNumber("TRESSORA_SESSION_SEED", 1);
  const char* form = std::getenv("TRESSORA_SESSION_FORM");
  bool editors = form && std::string(form) == "editors";
  const session::SessionMaker make = editors ? session::MakeEditorsSession : session::MakeGridSession;
  if (uint64_t work = session::EnvNumber("TRESSORA_SESSION_SHRINK_WORK", 0)) {
    session::Outcome first = session::Play(make, seed, steps);
    if (first.Failed) {
      steps.resize(first.At + 1);
      steps = session::Shrink(make, seed, steps, first.Message, work);
      std::fprintf(stderr, "shrunk to %zu steps:\n%s", steps.size(), session::Listing(*make(seed), steps).c_str());
    }
  }
  session::Outcome o = session::Play(make, seed, steps, true);
  EXPECT_FALSE(o.Failed) << o.Message;
}

TEST(SessionTest, GridFormHoldsItsInvariantsThroughRandomInput) {
  std::string report = RunForm(session::MakeGridSession, session::GridWeights(), kGridSeeds, kGridCiSteps);
  EXPECT_TRUE(report.empty()) << report;
}

TEST(SessionTest, EditorsFormHoldsItsInvariantsThroughRandomInput) {
  std::string report = RunForm(session::MakeEditorsSession, session::EditorsWeights(), kEditorsSeeds, kEditorsCiSteps);
  EXPECT_TRUE(report.empty()) << report;
}
