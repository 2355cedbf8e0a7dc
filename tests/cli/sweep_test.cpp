#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/sweep/shard_merge.h"
#include "support/file_text.h"
#include "sweep_fixture.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

TEST_F(SweepTest, EveryNumberOfWorkersAndMergedShardsGiveTheSameFile) {
  struct Case {
    const char* name;
    int selection;
    bool floatingPoint;
  };
  for (const Case& c : {Case{"elimination-binary", 1, false}, Case{"elimination-float", 1, true},
                        Case{"tournament-binary", 0, false}, Case{"tournament-float", 0, true}}) {
    SCOPED_TRACE(c.name);
    write("x.ul", seriesText(c.selection, c.floatingPoint, 25, 2));
    ASSERT_EQ(run({"--seed", "7", "-u", "x.ul", "-i", "one.izl", "--jobs", "1"}), 0) << err.str();
    const std::string reference = testing::fileBytes("one.izl");
    ASSERT_GT(std::count(reference.begin(), reference.end(), '#'), 40);
    for (const char* jobs : {"2", "5"}) {
      ASSERT_EQ(run({"--seed", "7", "-u", "x.ul", "-i", "many.izl", "--jobs", jobs}), 0);
      EXPECT_EQ(testing::fileBytes("many.izl"), reference) << jobs << " jobs";
    }
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
      const std::string name = std::string("s") + shard[0] + ".izl";
      ASSERT_EQ(
          run({"--seed", "7", "-u", "x.ul", "-i", name.c_str(), "--shard", shard, "--jobs", "2"}),
          0);
    }
    ASSERT_EQ(run({"--merge", "merged.izl", "s3.izl", "s1.izl", "s2.izl"}), 0) << err.str();
    EXPECT_EQ(testing::fileBytes("merged.izl"), reference);
    // Independent runs do not continue one random stream: the plain run differs.
    ASSERT_EQ(run({"--seed", "7", "-u", "x.ul", "-i", "plain.izl"}), 0);
    EXPECT_NE(testing::fileBytes("plain.izl"), reference);
  }

  // A merged file goes through a link to the linked file, as a run's output does, and that file
  // keeps its permissions.
  write("target.izl", "old");
  fs::permissions("target.izl", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("target.izl", "link.izl");
  ASSERT_EQ(run({"--merge", "link.izl", "s1.izl", "s2.izl", "s3.izl"}), 0) << err.str();
  EXPECT_TRUE(fs::is_symlink("link.izl"));
  EXPECT_EQ(testing::fileBytes("target.izl"), testing::fileBytes("merged.izl"));
  EXPECT_EQ(fs::status("target.izl").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SweepTest, StoppedMergeLeavesTheOutputAndNoTemporaryFile) {
  write("x.ul", seriesText(1, false, 10, 2));
  for (const char* which : {"1/2", "2/2"}) {
    const std::string out = std::string("s") + which[0] + ".izl";
    ASSERT_EQ(run({"--seed", "7", "-u", "x.ul", "-i", out.c_str(), "--shard", which}), 0);
  }
  write("out.izl", "keep");
  int asked = 0;
  const MergeResult result =
      mergeShards("out.izl", {"s1.izl", "s2.izl"}, [&] { return ++asked > 3; });
  EXPECT_EQ(result.status, MergeStatus::Stopped);
  EXPECT_EQ(testing::fileBytes("out.izl"), "keep");
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".merge-"), std::string::npos) << entry.path();
}

TEST_F(SweepTest, MergeRefusesWhatDoesNotFitAndWritesNothing) {
  write("x.ul", seriesText(1, false, 10, 2));
  write("y.ul", seriesText(1, false, 11, 2));
  const auto shard = [&](const char* ul, const char* seed, const char* which, const char* out) {
    ASSERT_EQ(run({"--seed", seed, "-u", ul, "-i", out, "--shard", which}), 0) << err.str();
  };
  shard("x.ul", "7", "1/2", "a1.izl");
  shard("x.ul", "7", "2/2", "a2.izl");
  shard("x.ul", "8", "2/2", "seed8.izl");
  shard("y.ul", "7", "2/2", "other.izl");
  shard("x.ul", "7", "2/3", "of3.izl");
  const std::string complete = testing::fileBytes("a2.izl");
  // Killed in its last combination: no #ANA lines for it.
  write("cut.izl", complete.substr(0, complete.rfind("#ANA1")));
  write("plain.izl", complete.substr(complete.find('\n') + 1));
  write("out.izl", "keep");
  struct Case {
    std::vector<const char*> shards;
    const char* why;
  };
  for (const Case& c :
       {Case{{"a1.izl", "seed8.izl"}, "seed"},
        Case{{"a1.izl", "other.izl"}, "different experiments"},
        Case{{"a1.izl", "of3.izl"}, "shards"}, Case{{"a1.izl"}, "missing"},
        Case{{"a1.izl", "a2.izl", "a2.izl"}, "both shard 2/2"},
        Case{{"a1.izl", "cut.izl"}, "incomplete"}, Case{{"a1.izl", "plain.izl"}, "not a shard"},
        Case{{"a1.izl", "a2.izl", "nosuch.izl"}, "cannot read"}}) {
    std::vector<const char*> args{"--merge", "out.izl"};
    args.insert(args.end(), c.shards.begin(), c.shards.end());
    EXPECT_EQ(run(args), 2) << c.why;
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    EXPECT_EQ(testing::fileBytes("out.izl"), "keep") << c.why;
  }
  EXPECT_EQ(testing::fileBytes("a2.izl"), complete);
  EXPECT_EQ(run({"--merge", "a1.izl", "a1.izl", "a2.izl"}), 2);

  // A FIFO or a device as a shard must neither hold the merge nor be read without end.
  ASSERT_EQ(::mkfifo("fifo.izl", 0600), 0);
  ::alarm(20);  // a hang fails the test instead of stalling the suite
  for (const char* shard : {"fifo.izl", "/dev/zero"}) {
    EXPECT_EQ(run({"--merge", "out.izl", "a1.izl", shard}), 2) << shard;
    EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << err.str();
    EXPECT_EQ(testing::fileBytes("out.izl"), "keep") << shard;
  }
  ::alarm(0);
  // The file of the latest result line is overwritten by every run: no place for a merged file.
  const std::string latest = testing::fileBytes("~tmpdata.tmp");
  EXPECT_EQ(run({"--merge", "~tmpdata.tmp", "a1.izl", "a2.izl"}), 2);
  EXPECT_EQ(testing::fileBytes("~tmpdata.tmp"), latest);
}

TEST_F(SweepTest, ResumeFinishesAFileCutAnywhereAndRefusesAnotherSweep) {
  write("x.ul", seriesText(0, true, 15, 3));
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "full.izl", "--jobs", "2"}), 0);
  const std::string full = testing::fileBytes("full.izl");
  // Cut inside a line, at a run group's end, just after a combination: each finishes the same.
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, full.size() / 3, full.find("#ANA3"),
                             full.find("#PAR", full.find("#ANA3")), full.size() - 1, full.size()}) {
    write("part.izl", full.substr(0, length));
    ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "part.izl", "--resume", "--jobs", "2"}), 0)
        << length << err.str();
    EXPECT_EQ(testing::fileBytes("part.izl"), full) << length;
  }
  // A missing file is started from the beginning.
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "new.izl", "--resume"}), 0);
  EXPECT_EQ(testing::fileBytes("new.izl"), full);

  // Refusals leave the file as it was.
  write("y.ul", seriesText(0, true, 15, 2));
  const std::string start = full.substr(0, full.size() / 2);
  write("part.izl", start);
  struct Case {
    std::vector<const char*> args;
    const char* why;
  };
  for (const Case& c : {
           Case{{"--seed", "5", "-u", "y.ul", "-i", "part.izl", "--resume"}, "not run"},
           Case{{"-u", "x.ul", "-i", "part.izl", "--resume"}, "--seed"},
           Case{{"--seed", "5", "-u", "x.ul", "-i", "part.izl", "--resume", "--append"},
                "--append"},
           Case{{"--seed", "5", "-u", "x.ul", "-i", "part.izl", "--resume", "--shard", "1/2"},
                "#SHARD"},
       }) {
    EXPECT_EQ(run(c.args), 2) << c.why;
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    EXPECT_EQ(testing::fileBytes("part.izl"), start) << c.why;
  }
  // Files whose #PAR lines are this sweep's but whose runs are not: another seed, the single
  // random stream of a plain run, another print format or --best-only.
  write("format.ul", [] {
    std::string text = seriesText(0, true, 15, 3);
    return text.replace(text.find("# S R: V V F."), 13, "# S R: F.");
  }());
  for (const Case& c : {
           Case{{"--seed", "6", "-u", "x.ul", "--jobs", "2"}, "seed 6"},
           Case{{"--seed", "5", "-u", "x.ul"}, "plain run"},
           Case{{"--seed", "5", "-u", "format.ul", "--jobs", "2"}, "print format"},
           Case{{"--seed", "5", "-u", "x.ul", "--jobs", "2", "--best-only"}, "--best-only"},
       }) {
    std::vector<const char*> args = c.args;
    args.insert(args.end(), {"-i", "other.izl"});
    ASSERT_EQ(run(args), 0) << c.why;
    const std::string other = testing::fileBytes("other.izl");
    // Two whole combinations and part of the third.
    const std::size_t length = other.find("#PAR", other.find("#ANA3", other.find("#ANA3") + 1)) + 7;
    write("other.izl", other.substr(0, length));
    EXPECT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "other.izl", "--resume"}), 2) << c.why;
    EXPECT_NE(err.str().find("result lines"), std::string::npos) << c.why << ": " << err.str();
    EXPECT_EQ(testing::fileBytes("other.izl"), other.substr(0, length)) << c.why;
  }

  // A shard resumes only as the same shard of the same seed.
  ASSERT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "s.izl", "--shard", "2/2"}), 0);
  const std::string shard = testing::fileBytes("s.izl");
  EXPECT_EQ(run({"--seed", "6", "-u", "x.ul", "-i", "s.izl", "--shard", "2/2", "--resume"}), 2);
  EXPECT_EQ(run({"--seed", "5", "-u", "x.ul", "-i", "s.izl", "--shard", "1/2", "--resume"}), 2);
  EXPECT_EQ(testing::fileBytes("s.izl"), shard);
}

TEST_F(SweepTest, OptionsAreCheckedBeforeAnythingIsWritten) {
  write("x.ul", seriesText(1, false, 10, 2));
  write("out.izl", "keep");
  for (std::vector<const char*> args : {
           std::vector<const char*>{"-u", "x.ul", "-i", "out.izl", "--jobs", "-1"},
           {"-u", "x.ul", "-i", "out.izl", "--jobs", "two"},
           {"-u", "x.ul", "-i", "out.izl", "--shard", "3/2"},
           {"-u", "x.ul", "-i", "out.izl", "--shard", "0/2"},
           {"-u", "x.ul", "-i", "out.izl", "--shard", "1"},
           {"-u", "x.ul", "-i", "out.izl", "--shard", "1/2", "--append"},
           {"--merge", "out.izl"},
           {"--merge", "out.izl", "a.izl", "-u", "x.ul"},
       }) {
    EXPECT_EQ(run(args), 2) << args.back();
    EXPECT_EQ(testing::fileBytes("out.izl"), "keep");
  }
}

TEST_F(SweepTest, OutputThatIsNoRegularFileIsRefusedAndACutLineIsEndedBeforeAppending) {
  write("x.ul", seriesText(1, false, 5, 1));
  // A FIFO must neither hold the sweep in open() nor be written; a directory is refused too.
  ASSERT_EQ(::mkfifo("fifo.izl", 0600), 0);
  fs::create_directory("dir.izl");
  ::alarm(20);  // a hang fails the test instead of stalling the suite
  for (const char* out : {"fifo.izl", "dir.izl"}) {
    for (const char* mode : {"--jobs", "--resume"}) {
      std::vector<const char*> args{"--seed", "3", "-u", "x.ul", "-i", out, mode};
      if (mode == std::string("--jobs")) args.push_back("2");
      EXPECT_EQ(run(args), 1) << out << mode;
      EXPECT_NE(err.str().find("Ne mogu otvoriti izlaznu datoteku!"), std::string::npos)
          << out << mode << err.str();
    }
  }
  ::alarm(0);
  EXPECT_TRUE(fs::is_fifo("fifo.izl"));

  // The parameter file as the output file, by its name or through a link, stays as it was.
  ASSERT_EQ(::symlink("x.ul", "link.izl"), 0);
  const std::string experiment = testing::fileBytes("x.ul");
  for (const char* out : {"x.ul", "link.izl"}) {
    for (std::vector<const char*> mode : {std::vector<const char*>{},
                                          {"--jobs", "2"},
                                          {"--shard", "1/2"},
                                          {"--resume"},
                                          {"--append"}}) {
      std::vector<const char*> args{"--seed", "3", "-u", "x.ul", "-i", out};
      args.insert(args.end(), mode.begin(), mode.end());
      EXPECT_EQ(run(args), 2) << out << (mode.empty() ? "" : mode[0]);
      EXPECT_NE(err.str().find("is the parameter file"), std::string::npos) << err.str();
      EXPECT_EQ(testing::fileBytes("x.ul"), experiment) << out;
    }
  }

  // Appending after a file whose last line was cut off starts on a line of its own.
  ASSERT_EQ(run({"--seed", "3", "-u", "x.ul", "-i", "fresh.izl", "--jobs", "2"}), 0);
  write("cut.izl", "#PAR cut");
  ASSERT_EQ(run({"--seed", "3", "-u", "x.ul", "-i", "cut.izl", "--jobs", "2", "--append"}), 0);
  EXPECT_EQ(testing::fileBytes("cut.izl"), "#PAR cut\r\n" + testing::fileBytes("fresh.izl"));
}

// Stopped before any run is done, as by a Ctrl+C at once.
class StoppedBackend : public SweepBackend {
 public:
  PoolOutcome execute(const SweepPlan&, OrderedWriter&, int, std::atomic<long long>&,
                      const std::function<bool()>&) override {
    PoolOutcome outcome;
    outcome.stopped = true;
    return outcome;
  }
};

TEST_F(SweepTest, StoppedSweepTellsHowToFinishItOnlyWhenResumeCan) {
  write("x.ul", seriesText(1, false, 5, 1));
  StoppedBackend stopped;
  // An appended sweep cannot be resumed: its file begins with other runs.
  write("old.izl", "#PAR old\r\n");
  EXPECT_EQ(run({"--seed", "3", "-u", "x.ul", "-i", "old.izl", "--append"}, &stopped), 130);
  EXPECT_EQ(err.str().find("--resume"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("cannot be resumed"), std::string::npos) << err.str();
  EXPECT_EQ(testing::fileBytes("old.izl"), "#PAR old\r\n");

  EXPECT_EQ(run({"--seed", "3", "-u", "x.ul", "-i", "new.izl"}, &stopped), 130);
  EXPECT_NE(err.str().find("--resume --seed 3"), std::string::npos) << err.str();
}

// --- Interrupting a real kelmo-run process ---

// Waits until the file holds at least `bytes`; false when the process ended first.
bool waitForBytes(pid_t pid, const std::string& path, std::uintmax_t bytes) {
  for (;;) {
    std::error_code error;
    if (fs::exists(path, error) && fs::file_size(path, error) >= bytes) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST_F(SweepTest, InterruptedSweepKeepsWholeRunGroupsAndResumesToTheSameFile) {
  write("x.ul", seriesText(1, false, 400, 3));
  const std::vector<std::string> sweep{"--seed", "11", "-u", "x.ul", "--jobs", "2", "--quiet"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = sweep;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  ASSERT_EQ(run({"--seed", "11", "-u", "x.ul", "-i", "full.izl", "--jobs", "2"}), 0);
  const std::string full = testing::fileBytes("full.izl");

  // SIGTERM is what a batch scheduler sends at the end of a job's time: it stops as Ctrl+C does.
  for (int sig : {SIGKILL, SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGKILL ? "SIGKILL" : sig == SIGINT ? "SIGINT" : "SIGTERM");
    fs::remove("part.izl");
    const pid_t pid = startKelmoRun(with({"-i", "part.izl"}));
    if (!waitForBytes(pid, "part.izl", full.size() / 4)) {
      GTEST_SKIP() << "the sweep ended before it could be interrupted";
    }
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string part = testing::fileBytes("part.izl");
    ASSERT_LT(part.size(), full.size());
    EXPECT_EQ(full.compare(0, part.size(), part), 0) << "not a prefix of the whole sweep";
    if (sig == SIGKILL) {
      EXPECT_TRUE(WIFSIGNALED(status));
      // It ends where a run group of the whole file ends.
      EXPECT_EQ(full.compare(part.size(), 4, "#PAR"), 0);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 130);
      // Cut back to the end of a complete combination.
      ASSERT_GT(part.size(), 2u);
      const std::size_t lastLine = part.rfind("\r\n", part.size() - 3) + 2;
      EXPECT_EQ(part.compare(lastLine, 5, "#ANA3"), 0) << part.substr(lastLine);
    }
    ASSERT_EQ(run({"--seed", "11", "-u", "x.ul", "-i", "part.izl", "--jobs", "2", "--resume"}), 0)
        << err.str();
    EXPECT_EQ(testing::fileBytes("part.izl"), full);
  }
}

TEST_F(SweepTest, WorkersThatCannotAllBeStartedStillFinishTheSweep) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  // 1024 thread stacks do not fit in 200 MB of address space, a few do.
  write("x.ul", seriesText(0, false, 10, 2));
  ASSERT_EQ(run({"--seed", "4", "-u", "x.ul", "-i", "one.izl", "--jobs", "1"}), 0);
  ChildLimits limits;
  limits.addressSpace = 200u << 20;
  ASSERT_EQ(
      runKelmoRunProcess(
          {"--seed", "4", "-u", "x.ul", "-i", "many.izl", "--jobs", "1024", "--quiet"}, limits),
      0)
      << "(1000 + N: ended by signal N)";
  EXPECT_EQ(testing::fileBytes("many.izl"), testing::fileBytes("one.izl"));
#endif
}

// A sweep lays out every combination before it starts: a series of some 14 million of them is
// refused (exit 2, the file untouched) instead of taking gigabytes, or ending in an abort where
// the memory is limited.
TEST_F(SweepTest, ASeriesTooLargeToLayOutIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  write("huge.ul",
        "# A 1\r\n# BINARNI PRIKAZ\r\n# RBR_FJE 7\r\n# DIM 1\r\n# G -1 1\r\n"
        "# vVELPOP 9 300 3\r\n# vNB 1 31 1\r\n# vM 0 33 1\r\n# vK_MUT 0 100 1\r\n"
        "# I 1\r\n# J 1\r\n# O 0\r\n# S R: F.\r\n");
  write("out.izl", "OLD\r\n");
  ChildLimits limits;
  limits.addressSpace = 200u << 20;
  EXPECT_EQ(
      runKelmoRunProcess(
          {"--seed", "4", "-u", "huge.ul", "-i", "out.izl", "--jobs", "2", "--quiet"}, limits),
      2)
      << "(1000 + N: ended by signal N)";
  EXPECT_EQ(testing::fileBytes("out.izl"), "OLD\r\n");
  EXPECT_EQ(run({"--seed", "4", "-u", "huge.ul", "-i", "out.izl", "--shard", "1/2"}), 2);
  EXPECT_NE(err.str().find("4194304"), std::string::npos) << err.str();
#endif
}

}  // namespace
}  // namespace kelmo
