#include "core/sweep/sweep_resume.h"

#include <fstream>
#include <memory>

#include "core/engine/engine.h"
#include "core/runner/output_file.h"
#include "core/runner/output_format.h"
#include "core/sweep/independent_run.h"

namespace kelmo {
namespace {

std::string_view withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Where one complete run group lies in the file.
struct RunGroup {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::size_t task = 0;
  bool found = false;
};

// The #PAR lines are the same for every seed and every print format, so one run is done again
// and compared: the file is only continued when its runs are this sweep's.
bool isRunOfThisSweep(std::ifstream& in, const SweepPlan& plan, const RunGroup& group) {
  auto engine = std::make_unique<Engine>();
  engine->settings = plan.settings;
  const RunResult run = runIndependent(*engine, plan, group.task);
  std::string expected;
  appendCrlf(expected, parLine(plan.combinations[plan.combinationOf(group.task)],
                               plan.runOf(group.task), plan.J));
  for (const std::string& line : run.lines) appendCrlf(expected, line);
  if (expected.size() != group.end - group.begin) return false;
  std::string written(expected.size(), '\0');
  in.clear();
  in.seekg(static_cast<std::streamoff>(group.begin));
  return in.read(written.data(), static_cast<std::streamsize>(written.size())) &&
         written == expected;
}

}  // namespace

std::optional<ResumePoint> findResumePoint(const std::string& path, const SweepPlan& plan,
                                           const std::string& header, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read " + path;
    return std::nullopt;
  }
  ResumePoint point;
  std::uint64_t offset = 0;
  std::size_t task = 0;  // #PAR lines seen
  int anaSeen = 0;       // #ANA lines after the last run of the combination at hand
  bool headerSeen = header.empty();
  RunGroup lastGroup;            // the last run group known to be complete
  bool groupOpen = false;        // a run group has begun and not yet ended
  std::uint64_t groupBegin = 0;  // where it begins
  std::string line;
  const std::string_view headerText =
      withoutLineEnd(std::string_view(header).substr(0, header.empty() ? 0 : header.size() - 1));
  while (std::getline(in, line)) {
    if (in.eof()) break;  // a last line without its line end was cut off: not complete
    const std::uint64_t lineBegin = offset;
    offset += line.size() + 1;
    const std::string_view text = withoutLineEnd(line);
    if (!headerSeen) {
      if (text != headerText) {
        why = "its first line is not \"" + std::string(headerText) + "\"";
        return std::nullopt;
      }
      headerSeen = true;
      point.length = offset;
      continue;
    }
    if (startsWith(text, kParTag)) {
      if (task >= plan.taskCount()) {
        why = "it has more runs than this experiment";
        return std::nullopt;
      }
      if (task > 0 && task % plan.J == 0 && anaSeen != 3) {
        why = "a combination has no #ANA lines";
        return std::nullopt;
      }
      const std::string expected =
          parLine(plan.combinations[plan.combinationOf(task)], plan.runOf(task), plan.J);
      if (text != std::string_view(expected).substr(0, expected.size() - 1)) {
        why = "\"" + std::string(text) + "\" is not run " + std::to_string(task + 1) +
              " of this experiment (\"" + expected.substr(0, expected.size() - 1) + "\")";
        return std::nullopt;
      }
      if (groupOpen) lastGroup = RunGroup{groupBegin, lineBegin, task - 1, true};
      groupOpen = true;
      groupBegin = lineBegin;
      ++task;
      anaSeen = 0;
    } else if (startsWith(text, kAnaTag)) {
      const char expectedTag = static_cast<char>('1' + anaSeen);
      if (task == 0 || task % plan.J != 0 || anaSeen >= 3 || text.size() < 5 ||
          text[4] != expectedTag) {
        why = "\"" + std::string(text) + "\" is out of place";
        return std::nullopt;
      }
      if (groupOpen) lastGroup = RunGroup{groupBegin, lineBegin, task - 1, true};
      groupOpen = false;
      if (++anaSeen == 3) {
        point.length = offset;
        point.firstTask = task;
      }
    } else if (task == 0) {
      why = "it has lines before its first #PAR line";
      return std::nullopt;
    }
  }
  if (lastGroup.found && !isRunOfThisSweep(in, plan, lastGroup)) {
    why = "the result lines of its run " + std::to_string(lastGroup.task + 1) +
          " are not the ones this sweep writes (another seed, print format or kind of run)";
    return std::nullopt;
  }
  point.needsHeader = !headerSeen;
  return point;
}

}  // namespace kelmo
