#include "core/sweep/sweep_resume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/engine/engine.h"
#include "core/engine/print_format.h"
#include "core/runner/line_reader.h"
#include "core/runner/output_file.h"
#include "core/runner/output_format.h"
#include "core/sweep/independent_run.h"

namespace kelmo {
namespace {

// "#PAR" with six 32-bit numbers, "#ANA3" with "%f" of a double: far shorter than this.
constexpr std::uint64_t kLongestTagLine = 512;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The longest line a file of this sweep can hold; a longer one is none of its lines.
std::uint64_t longestLine(const SweepPlan& plan, const std::string& header) {
  int maxBits = 0;
  for (const RunValues& values : plan.combinations) maxBits = std::max(maxBits, values.BR_B);
  const LineLimits limits{plan.settings.I, maxBits, plan.settings.projectName.size()};
  return std::max({static_cast<std::uint64_t>(header.size()), kLongestTagLine,
                   longestResultLine(plan.settings.printFormat, limits)});
}

// `length` bytes of the file from `offset`; false when they cannot all be read.
bool readAt(int fd, std::uint64_t offset, std::uint64_t length, std::string& out) {
  out.assign(length, '\0');
  std::uint64_t done = 0;
  while (done < length) {
    const ssize_t n =
        ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::string withCrlf(std::string_view line) {
  std::string out;
  appendCrlf(out, line);
  return out;
}

// The run group that task writes: its #PAR line and its result lines, with CR LF line ends.
std::string runGroup(const SweepPlan& plan, std::size_t task) {
  auto engine = std::make_unique<Engine>();
  engine->settings = plan.settings;
  const RunResult run = runIndependent(*engine, plan, task);
  std::string group =
      withCrlf(parLine(plan.combinations[plan.combinationOf(task)], plan.runOf(task), plan.J));
  for (const std::string& line : run.lines) appendCrlf(group, line);
  return group;
}

// Whether a line cut off is the beginning of an #ANA line with the tag `tag` ("#ANA2 ..."): its
// number is known only once every run of the combination is done, so only its form is checked.
bool beginsAnaLine(std::string_view cut, char tag) {
  const std::string start = std::string(kAnaTag) + tag + ' ';
  if (cut.size() <= start.size()) return start.compare(0, cut.size(), cut) == 0;
  if (!startsWith(cut, start)) return false;
  cut.remove_prefix(start.size());
  if (!cut.empty() && cut.back() == '\r') cut.remove_suffix(1);
  return cut.find_first_not_of("0123456789.-infa") == std::string_view::npos;
}

// Where one run group lies in the file.
struct RunGroup {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::size_t task = 0;
};

class ResumeReader {
 public:
  ResumeReader(int fd, std::uint64_t size, const SweepPlan& plan, const std::string& header)
      : fd_(fd), size_(size), plan_(plan), header_(header) {}

  std::optional<ResumePoint> read(std::string& why);

 private:
  bool line(std::string_view text, std::uint64_t begin, std::uint64_t end, std::string& why);
  bool lastLineCutOff(std::uint64_t begin, std::string& why);
  bool openGroupIsThisSweeps(std::string& why);
  bool isRunOfThisSweep(const RunGroup& group);

  int fd_;
  std::uint64_t size_;
  const SweepPlan& plan_;
  const std::string& header_;
  ResumePoint point_;
  std::size_t task_ = 0;  // #PAR lines seen
  int anaSeen_ = 0;       // #ANA lines after the last run of the combination at hand
  bool headerSeen_ = false;
  std::optional<RunGroup> lastGroup_;  // the last run group known to be complete
  bool groupOpen_ = false;             // a run group has begun and not yet ended
  std::uint64_t groupBegin_ = 0;       // where it begins
  bool resultLineCompared_ = false;    // the open group held a whole result line of its run
};

std::optional<ResumePoint> ResumeReader::read(std::string& why) {
  headerSeen_ = header_.empty();
  const std::uint64_t longest = longestLine(plan_, header_);
  LineReader reader(fd_, static_cast<std::int64_t>(size_), LineReader::kDefaultBlock);
  reader.limitLineLength(longest);
  std::uint64_t offset = 0;
  std::size_t number = 0;
  for (;;) {
    std::string_view text;
    const LineReader::Status status = reader.next(text);
    if (status == LineReader::Status::End) break;
    ++number;
    if (status == LineReader::Status::Error) {
      why = "it cannot be read";
      return std::nullopt;
    }
    if (status == LineReader::Status::TooLong) {
      why = "its line " + std::to_string(number) + " is longer than any line this sweep writes (" +
            std::to_string(longest) + " bytes)";
      return std::nullopt;
    }
    const std::uint64_t begin = offset;
    offset = static_cast<std::uint64_t>(reader.offset());
    // A last line without its line end was cut off: it must be the start of what goes there.
    if (!reader.lineEnded()) {
      if (!lastLineCutOff(begin, why)) return std::nullopt;
      break;
    }
    if (!line(text, begin, offset, why)) return std::nullopt;
  }
  if (groupOpen_ && !openGroupIsThisSweeps(why)) return std::nullopt;
  // One run compared is enough to know the seed, print format and kind of run.
  if (lastGroup_ && !resultLineCompared_ && !isRunOfThisSweep(*lastGroup_)) {
    why = "the result lines of its run " + std::to_string(lastGroup_->task + 1) +
          " are not the ones this sweep writes (another seed, print format or kind of run)";
    return std::nullopt;
  }
  point_.needsHeader = !headerSeen_;
  return point_;
}

bool ResumeReader::line(std::string_view text, std::uint64_t begin, std::uint64_t end,
                        std::string& why) {
  if (!headerSeen_) {
    const std::string_view expected = std::string_view(header_).substr(0, header_.size() - 2);
    if (text != expected) {
      why = "its first line is not \"" + std::string(expected) + "\"";
      return false;
    }
    headerSeen_ = true;
    point_.length = end;
    return true;
  }
  if (startsWith(text, kParTag)) {
    if (task_ >= plan_.taskCount()) {
      why = "it has more runs than this experiment";
      return false;
    }
    if (task_ > 0 && task_ % plan_.J == 0 && anaSeen_ != 3) {
      why = "a combination has no #ANA lines";
      return false;
    }
    const std::string expected =
        parLine(plan_.combinations[plan_.combinationOf(task_)], plan_.runOf(task_), plan_.J);
    if (text != std::string_view(expected).substr(0, expected.size() - 1)) {
      why = "\"" + std::string(text) + "\" is not run " + std::to_string(task_ + 1) +
            " of this experiment (\"" + expected.substr(0, expected.size() - 1) + "\")";
      return false;
    }
    if (groupOpen_) lastGroup_ = RunGroup{groupBegin_, begin, task_ - 1};
    groupOpen_ = true;
    groupBegin_ = begin;
    ++task_;
    anaSeen_ = 0;
    return true;
  }
  if (startsWith(text, kAnaTag)) {
    const char expectedTag = static_cast<char>('1' + anaSeen_);
    if (task_ == 0 || task_ % plan_.J != 0 || anaSeen_ >= 3 || text.size() < 5 ||
        text[4] != expectedTag) {
      why = "\"" + std::string(text) + "\" is out of place";
      return false;
    }
    if (groupOpen_) lastGroup_ = RunGroup{groupBegin_, begin, task_ - 1};
    groupOpen_ = false;
    if (++anaSeen_ == 3) {
      point_.length = end;
      point_.firstTask = task_;
    }
    return true;
  }
  if (task_ == 0) {
    why = "it has lines before its first #PAR line";
    return false;
  }
  if (!groupOpen_) {
    why = "a line outside any run: \"" + std::string(text.substr(0, 80)) + "\"";
    return false;
  }
  return true;  // a result line of the run group at hand
}

bool ResumeReader::lastLineCutOff(std::uint64_t begin, std::string& why) {
  // A line cut off inside a run group is checked with the whole group.
  if (headerSeen_ && groupOpen_) return true;
  std::string cut;
  if (!readAt(fd_, begin, size_ - begin, cut)) {
    why = "it cannot be read";
    return false;
  }
  bool fits = false;
  std::string expected;
  if (!headerSeen_) {
    expected = header_;
  } else if (anaSeen_ == 1 || anaSeen_ == 2) {
    fits = beginsAnaLine(cut, static_cast<char>('1' + anaSeen_));
    expected = std::string(kAnaTag) + static_cast<char>('1' + anaSeen_) + " ...";
  } else if (task_ < plan_.taskCount()) {
    expected = withCrlf(
        parLine(plan_.combinations[plan_.combinationOf(task_)], plan_.runOf(task_), plan_.J));
  }
  if (!expected.empty() && expected.back() == '\n') {
    fits = cut.size() < expected.size() && expected.compare(0, cut.size(), cut) == 0;
    expected.resize(expected.size() - 2);
  }
  if (fits) return true;
  why = expected.empty() ? "it goes on after the last line of this sweep"
                         : "its last line, cut off, is not the beginning of \"" + expected +
                               "\", the line this sweep writes there";
  return false;
}

bool ResumeReader::openGroupIsThisSweeps(std::string& why) {
  const std::size_t task = task_ - 1;
  const std::string group = runGroup(plan_, task);
  const std::uint64_t length = size_ - groupBegin_;
  std::string written;
  if (length > group.size() + kLongestTagLine || !readAt(fd_, groupBegin_, length, written)) {
    why = "its run " + std::to_string(task + 1) + " is longer than the one this sweep writes";
    return false;
  }
  const std::size_t common = std::min<std::size_t>(written.size(), group.size());
  if (written.compare(0, common, group, 0, common) != 0 ||
      (written.size() > group.size() && written.back() == '\n')) {
    why = "the result lines of its run " + std::to_string(task + 1) +
          " are not the ones this sweep writes (another seed, print format or kind of run)";
    return false;
  }
  const std::size_t firstResultEnd = group.find('\n', group.find('\n') + 1) + 1;
  resultLineCompared_ = firstResultEnd > 0 && written.size() >= firstResultEnd;
  if (written.size() <= group.size()) return true;
  // The group is complete and the file goes on with the beginning of the line after it.
  const std::string_view cut = std::string_view(written).substr(group.size());
  bool fits = false;
  std::string next;
  if (task_ % plan_.J == 0) {
    fits = beginsAnaLine(cut, '1');
    next = "#ANA1 ...";
  } else {
    next = withCrlf(
        parLine(plan_.combinations[plan_.combinationOf(task_)], plan_.runOf(task_), plan_.J));
    fits = cut.size() < next.size() && next.compare(0, cut.size(), cut) == 0;
    next.resize(next.size() - 2);
  }
  if (fits) return true;
  why = "its last line, cut off, is not the beginning of \"" + next +
        "\", the line this sweep writes there";
  return false;
}

// The #PAR lines are the same for every seed and every print format, so one run is done again
// and compared: the file is only continued when its runs are this sweep's.
bool ResumeReader::isRunOfThisSweep(const RunGroup& group) {
  const std::string expected = runGroup(plan_, group.task);
  if (expected.size() != group.end - group.begin) return false;
  std::string written;
  return readAt(fd_, group.begin, expected.size(), written) && written == expected;
}

}  // namespace

std::optional<ResumePoint> findResumePoint(const std::string& path, const SweepPlan& plan,
                                           const std::string& header, std::string& why) {
  // O_NONBLOCK: a FIFO put in the file's place must not hold the program in open().
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    why = "cannot read " + path;
    return std::nullopt;
  }
  ResumeReader reader(fd, static_cast<std::uint64_t>(info.st_size), plan, header);
  auto point = reader.read(why);
  ::close(fd);
  return point;
}

}  // namespace kelmo
