/*
 * Tests BackgroundSweep, which runs a SweepPlan on worker threads while the calling thread polls
 * done, written, iterationsDone and oldestRun, and then calls finish for the outcome. poolFile
 * builds a reference file by running the same plan through runWithWorkers and an OrderedWriter on
 * the calling thread, so a byte comparison shows the background path writes the same file. A stop
 * is checked to cut the file back to whole combinations, and RunsInFlight and fitsInAPlan are
 * checked on their own.
 */
#include "core/sweep/background_sweep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "core/runner/run_plan.h"
#include "support/file_text.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Thirty combinations of growing populations; the later ones take long with many iterations.
Experiment series(int iterations, int p1Max = 300) {
  Experiment e;
  e.p1 = {10, p1Max, 10};
  e.I = iterations;
  e.J = 2;
  return e;
}

class BackgroundSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelmo-background-" + std::to_string(::getpid()));
    // Clearing the folder first keeps leftovers of an earlier process with the same id out of the
    // comparison.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The file the worker pool writes on the calling thread, as kelmo-run --jobs writes it.
  std::string poolFile(const SweepPlan& plan) {
    const std::string path = (dir / "pool.izl").string();
    SweepFile file;
    EXPECT_TRUE(file.open(path, SweepFile::OpenMode::Overwrite));
    OrderedWriter writer(plan, file, 0, "");
    std::atomic<long long> iterations{0};
    // One worker and a stop callback that always answers false run the whole plan, so stopped must
    // stay false.
    EXPECT_FALSE(runWithWorkers(plan, writer, 1, iterations, [] { return false; }).stopped);
    file.close();
    return testing::fileBytes(path);
  }

  fs::path dir;
};

TEST_F(BackgroundSweepTest, WritesTheFileOfTheWorkerPoolWhileTheCallerLooksOn) {
  const SweepPlan plan = makeSweepPlan(series(40, 50), "x.ul", 7, std::nullopt);
  const std::string path = (dir / "background.izl").string();
  SweepFile file;
  ASSERT_TRUE(file.open(path, SweepFile::OpenMode::Overwrite));
  // Three workers run in the background; the loop below only polls until done, and finish then
  // gathers the outcome.
  BackgroundSweep sweep(plan, file, 3, "");
  while (!sweep.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const BackgroundSweep::Outcome outcome = sweep.finish();
  EXPECT_TRUE(outcome.complete);
  EXPECT_TRUE(outcome.fileOk);
  // Every task of the plan is counted as written, and with 40 iterations per run the iteration
  // total is the task count times 40.
  EXPECT_EQ(sweep.written().runs, static_cast<int>(plan.taskCount()));
  EXPECT_GT(sweep.written().lastEvaluations, 0);
  EXPECT_EQ(sweep.iterationsDone(), static_cast<long long>(plan.taskCount()) * 40);
  // Once nothing is in flight there is no oldest run.
  EXPECT_FALSE(sweep.oldestRun().has_value());
  EXPECT_EQ(testing::fileBytes(path), poolFile(plan));
}

// A stop abandons the runs in flight and cuts the file back to its last complete combination:
// the first combinations of the same series, and nothing of the one in progress.
TEST_F(BackgroundSweepTest, StopLeavesTheCompleteCombinationsOnly) {
  // With 20000 iterations the later combinations run long enough for the stop to land mid-sweep.
  const SweepPlan plan = makeSweepPlan(series(20000), "x.ul", 7, std::nullopt);
  const std::string path = (dir / "stopped.izl").string();
  SweepFile file;
  ASSERT_TRUE(file.open(path, SweepFile::OpenMode::Overwrite));
  BackgroundSweep sweep(plan, file, 2, "");
  // The first combination complete, and a run of the next one written, while others compute.
  std::optional<RunsInFlight::Run> oldest;
  // Waits until more than one combination's J runs are written and some run is in flight, or until
  // the sweep ends by itself.
  while (!sweep.done() && (sweep.written().runs < plan.J + 1 || !oldest)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    oldest = sweep.oldestRun();
  }
  ASSERT_TRUE(oldest.has_value());
  // The oldest task in flight lies past the first combination, whose J tasks are all written.
  EXPECT_GE(oldest->task, static_cast<std::size_t>(plan.J));
  sweep.requestStop();
  const BackgroundSweep::Outcome outcome = sweep.finish();
  EXPECT_TRUE(outcome.pool.stopped);
  EXPECT_FALSE(outcome.complete);
  EXPECT_TRUE(outcome.fileOk);

  const std::string stopped = testing::fileBytes(path);
  // Whole combinations are the written runs divided by J, rounded down; a full pool run of the
  // series cut at population 10 * whole has exactly those combinations.
  const auto whole = static_cast<int>(sweep.written().runs / plan.J);
  ASSERT_GE(whole, 1);
  ASSERT_LT(whole, 30);
  EXPECT_EQ(stopped, poolFile(makeSweepPlan(series(20000, 10 * whole), "x.ul", 7, std::nullopt)));
}

TEST(RunsInFlightTest, TheOldestIsTheLowestTaskInFlight) {
  // Three slots: starting(slot, task), iteration(slot, count) and finished(slot) track what each
  // slot runs.
  RunsInFlight runs(3);
  EXPECT_FALSE(runs.oldest().has_value());
  runs.starting(0, 7);
  runs.starting(1, 5);
  runs.starting(2, 6);
  runs.iteration(1, 42);
  ASSERT_TRUE(runs.oldest().has_value());
  EXPECT_EQ(runs.oldest()->task, 5u);
  EXPECT_EQ(runs.oldest()->iteration, 42);
  runs.finished(1);
  EXPECT_EQ(runs.oldest()->task, 6u);
  // Task 6 has had no iteration reported, so its iteration reads 0.
  EXPECT_EQ(runs.oldest()->iteration, 0);
}

TEST(SweepPlanTest, ASeriesTooLargeToLayOutIsNotPlanned) {
  EXPECT_TRUE(fitsInAPlan(series(10)));
  Experiment huge;
  huge.p1 = {9, 300, 3};
  huge.p2 = {1, 31, 1};
  huge.p3Percent = {0, 33, 1};
  huge.p4Percent = {0, 100, 1};
  // A count above kMaxPlannedCombinations makes fitsInAPlan refuse the series.
  EXPECT_GT(combinationCount(huge), kMaxPlannedCombinations);
  EXPECT_FALSE(fitsInAPlan(huge));
}

}  // namespace
}  // namespace kelmo
