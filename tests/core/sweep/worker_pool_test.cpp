/*
 * Checks that coreCount follows this process's CPU affinity mask, and that a WorkerPool runs tasks
 * of a SweepPlan on its threads. Tasks reach the pool through add, either as a first index with a
 * count or as one index, and close ends the supply. collect gathers finished RunResults and
 * reports when every thread has ended. Runs add their iterations to a shared atomic counter, and
 * abandon makes running work end without ever being collected.
 */
#include "core/sweep/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "core/engine/engine.h"
#include "core/sweep/sweep_plan.h"

namespace kelmo {
namespace {

// "Every core" is every core this process may run on: a batch scheduler's task or a program
// started under taskset gets only a share of the machine.
TEST(CoreCountTest, CountsTheCoresThisProcessMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const int onOne = coreCount();
  // Restores the full mask before the checks, so a failed expectation does not leave later tests
  // on one core.
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(onOne, 1);
  EXPECT_EQ(coreCount(), CPU_COUNT(&all));
}

Experiment series(int iterations) {
  Experiment e;
  e.mode = Mode::Series1;
  e.RBR_FJE = 10;
  e.DIM = 2;
  e.lower[0] = e.lower[1] = -1.5;
  e.upper[0] = e.upper[1] = 2.0;
  e.p1 = {3, 300, 99};  // population sizes: runs of very different cost finish out of order
  e.p2 = {12, 20, 8};
  e.p3Percent = {20, 50, 30};
  e.p4Percent = {10, 30, 20};
  e.I = iterations;
  e.J = 2;
  e.O = 0;
  e.printFormat = "R: V V F.";
  return e;
}

// Takes runs until every thread has ended or `limit` passes.
std::vector<RunResult> collectAll(WorkerPool& pool, std::chrono::seconds limit) {
  std::vector<RunResult> runs;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!pool.collect(runs, std::chrono::milliseconds(20)) &&
         std::chrono::steady_clock::now() < until) {
  }
  return runs;
}

TEST(WorkerPoolTest, RunsEachTaskGivenOnceAsAFreshEngineWould) {
  const SweepPlan plan = makeSweepPlan(series(40), "p.ul", 7, std::nullopt);
  ASSERT_GT(plan.taskCount(), 30u);
  std::atomic<long long> iterations{0};
  WorkerPool pool(plan, 3, iterations);
  ASSERT_EQ(pool.started(), 3);
  // Twenty tasks from 4 make 4..23; with task 30 that is 21 tasks, the count checked after
  // collecting.
  pool.add(4, 20);  // tasks 4..23, in two pieces, then no more
  pool.add(30);
  pool.close();
  std::map<std::size_t, RunResult> byTask;
  for (RunResult& run : collectAll(pool, std::chrono::seconds(60))) {
    EXPECT_FALSE(run.stopped);
    EXPECT_TRUE(byTask.emplace(run.task, std::move(run)).second) << "task run twice";
  }
  ASSERT_EQ(byTask.size(), 21u);
  EXPECT_EQ(byTask.begin()->first, 4u);
  EXPECT_EQ(byTask.rbegin()->first, 30u);
  EXPECT_EQ(iterations.load(), 21 * 40);
  auto engine = std::make_unique<Engine>();
  engine->settings = plan.settings;
  for (std::size_t task : {4u, 17u, 30u}) {
    // Each pooled run must print the same lines as the task run alone on a new Engine with the
    // plan's settings.
    EXPECT_EQ(byTask[task].lines, runIndependent(*engine, plan, task).lines) << task;
  }
}

TEST(WorkerPoolTest, AbandonedRunsEndUnfinishedAndAreNeverCollected) {
  // So many iterations that no run finishes on its own; only abandon can end them.
  const SweepPlan plan = makeSweepPlan(series(100000000), "p.ul", 7, std::nullopt);
  std::atomic<long long> iterations{0};
  WorkerPool pool(plan, 2, iterations);
  pool.add(0, plan.taskCount());
  std::vector<RunResult> runs;
  while (iterations.load() == 0) pool.collect(runs, std::chrono::milliseconds(5));
  const auto started = std::chrono::steady_clock::now();
  pool.abandon();
  runs = collectAll(pool, std::chrono::seconds(60));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_TRUE(runs.empty());
  // A zero timeout only polls; true means every thread has already ended.
  EXPECT_TRUE(pool.collect(runs, std::chrono::microseconds(0))) << "a thread is still running";
}

}  // namespace
}  // namespace kelmo
