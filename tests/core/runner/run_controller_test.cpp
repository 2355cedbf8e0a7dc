/*
 * Drives RunController.runExperiment with a real Engine and OutputFile, then reads the written
 * file back as "\r\n"-ended lines. Each combination gets a "#PAR" header per run group and, after
 * its last group, "#ANA1" to "#ANA3". An IterationHook counts iterations and requests stops. The
 * cases cover stopping mid-combination, a tournament run leaving the experiment as it was, a
 * record replaced during such a run, and identical output for an identical seed.
 */
#include "core/runner/run_controller.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_text.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

// Expects every line, the last included, to end in "\r\n".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Asks for a stop once iterationDone has been called n times in all, counted across runs.
struct StopAt : IterationHook {
  int iterations;
  int seen = 0;
  bool stop = false;
  explicit StopAt(int n) : iterations(n) {}
  bool stopRequested() override { return stop; }
  void iterationDone(int, int) override { stop = ++seen >= iterations; }
};

class RunControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kelmo-rc-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    path = (dir / "out.izl").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Builds a fresh engine and output on each call, so calls share nothing but the folder.
  std::string run(Experiment& experiment, IterationHook& hook, std::uint32_t seed = 3) {
    auto engine = std::make_unique<Engine>(seed);
    OutputFile output;
    output.setLatestLinePath((dir / "~tmpdata.tmp").string());
    EXPECT_TRUE(output.open(path, OutputFile::OpenMode::Overwrite));
    RunObserver observer;
    RunController controller(*engine, experiment, output, hook, observer, "x.ul");
    controller.runExperiment();
    EXPECT_TRUE(output.close());
    return testing::fileBytes(path);
  }

  fs::path dir;
  std::string path;
};

TEST_F(RunControllerTest, EveryCombinationGetsJRunGroupsAndOneSetOfAggregates) {
  Experiment e;
  // p1 {10, 20, 10} gives two combinations, V_POP 10 and 20, with M and BR_MUT following in the
  // headers: 5 and 3, then 10 and 6.
  e.p1 = {10, 20, 10};
  e.J = 2;
  // 1 << 30 iterations are never reached here.
  StopAt never(1 << 30);
  const std::vector<std::string> l = lines(run(e, never));
  std::vector<std::string> tags;
  // #PAR lines are kept whole, other tags cut to five characters.
  for (const std::string& line : l) {
    if (line.rfind("#", 0) == 0)
      tags.push_back(line.substr(0, line.find(' ')) == "#PAR" ? line : line.substr(0, 5));
  }
  EXPECT_EQ(tags,
            (std::vector<std::string>{
                "#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3, VRSTA=1/2",
                "#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3, VRSTA=2/2", "#ANA1", "#ANA2", "#ANA3",
                "#PAR V_POP=20, BR_B=26, M=10, BR_MUT=6, VRSTA=1/2",
                "#PAR V_POP=20, BR_B=26, M=10, BR_MUT=6, VRSTA=2/2", "#ANA1", "#ANA2", "#ANA3"}));
  // The latest result line is the last one before the final aggregates.
  EXPECT_EQ(testing::fileBytes(dir / "~tmpdata.tmp"), l[l.size() - 4] + "\r\n");
}

TEST_F(RunControllerTest, StopInTheMiddleFinishesTheCombinationWithOneIterationRuns) {
  Experiment e;
  e.p1 = {10, 20, 10};
  // Five runs of 1000 iterations each: 1500 counted iterations end 500 into the second run, and
  // the remaining three runs still write their headers.
  e.J = 5;
  e.I = 1000;
  StopAt hook(1500);  // in the second run
  const std::vector<std::string> l = lines(run(e, hook));
  int pars = 0;
  int anas = 0;
  for (const std::string& line : l) {
    pars += line.rfind("#PAR", 0) == 0;
    anas += line.rfind("#ANA", 0) == 0;
  }
  // Each of the five runs still gets its #PAR, and the combination gets one set of aggregates.
  EXPECT_EQ(pars, 5);
  EXPECT_EQ(anas, 3);
  EXPECT_EQ(l.back().rfind("#ANA3", 0), 0u);
  // Runs 3 to 5 ran one iteration each: their best lines carry iteration 0.
  std::vector<std::string> runEnds;
  for (std::size_t i = 1; i < l.size(); ++i) {
    // A run's last result line is the non-tag line just before the next tag line.
    if (l[i].rfind("#", 0) == 0 && l[i - 1].rfind("#", 0) != 0) runEnds.push_back(l[i - 1]);
  }
  ASSERT_EQ(runEnds.size(), 5u);
  // Iteration numbers are right-aligned in five columns before the colon.
  EXPECT_EQ(runEnds[0].substr(0, 6), " 1000:");
  // The stop is seen after iteration 500's work; that iteration is not counted on.
  EXPECT_EQ(runEnds[1].substr(0, 6), "  500:");
  for (int r = 2; r < 5; ++r) EXPECT_EQ(runEnds[r].substr(0, 6), "    0:") << r;
}

TEST_F(RunControllerTest, TournamentRunPutsP3Back) {
  Experiment e;
  e.A = 0;
  // A 0 with three p4Percent values yields three single-group combinations, with BR_MUT 1, 2 and 3
  // and M 0.
  e.p4Percent = {10, 30, 10};
  const Experiment before = e;
  StopAt never(1 << 30);
  const std::vector<std::string> l = lines(run(e, never));
  // The run leaves the experiment equal to the copy taken before it.
  EXPECT_EQ(e, before);
  std::vector<std::string> pars;
  for (const std::string& line : l) {
    if (line.rfind("#PAR", 0) == 0) pars.push_back(line);
  }
  EXPECT_EQ(pars, (std::vector<std::string>{"#PAR V_POP=10, BR_B=26, M=0, BR_MUT=1, VRSTA=1/1",
                                            "#PAR V_POP=10, BR_B=26, M=0, BR_MUT=2, VRSTA=1/1",
                                            "#PAR V_POP=10, BR_B=26, M=0, BR_MUT=3, VRSTA=1/1"}));
}

// A parameter file loaded during a tournament run replaces the record: the P3 values it brought
// stay, instead of the ones saved from the experiment that started the run.
TEST_F(RunControllerTest, TournamentRunKeepsP3OfARecordReplacedDuringTheRun) {
  Experiment e;
  e.A = 0;
  e.I = 50;
  Experiment loaded;
  loaded.p3Percent = {20, 40, 10};
  loaded.p3MinAbsolute = 2;
  loaded.p3StepAbsolute = 3;
  auto engine = std::make_unique<Engine>(3);
  OutputFile output;
  output.setLatestLinePath((dir / "~tmpdata.tmp").string());
  ASSERT_TRUE(output.open(path, OutputFile::OpenMode::Overwrite));
  RunObserver observer;
  // Ten iterations in, it replaces the record with loaded and tells the controller; from then on
  // it asks to stop.
  struct LoadAt : IterationHook {
    Experiment& record;
    const Experiment& loaded;
    RunController* controller = nullptr;
    int seen = 0;
    LoadAt(Experiment& r, const Experiment& l) : record(r), loaded(l) {}
    bool stopRequested() override { return seen >= 10; }
    void iterationDone(int, int) override {
      if (++seen != 10) return;
      record = loaded;
      controller->recordReplaced();
    }
  } hook(e, loaded);
  RunController controller(*engine, e, output, hook, observer, "x.ul");
  // The controller needs the hook when it is built, so the hook receives the controller's address
  // afterwards.
  hook.controller = &controller;
  controller.runExperiment();
  EXPECT_TRUE(output.close());
  EXPECT_EQ(e, loaded);
}

TEST_F(RunControllerTest, SameSeedGivesTheSameFileAndAnotherSeedAnotherFile) {
  Experiment e;
  // O 0 and J 3; the same seed must reproduce the file byte for byte, and another seed must change
  // it.
  e.O = 0;
  e.J = 3;
  StopAt never(1 << 30);
  const std::string first = run(e, never, 11);
  EXPECT_EQ(run(e, never, 11), first);
  EXPECT_NE(run(e, never, 12), first);
}

}  // namespace
}  // namespace kelmo
