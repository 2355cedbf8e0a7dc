#include "core/experiment/parameter_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/common/cp1250.h"
#include "core/common/number_text.h"

namespace kelmo {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The loader reads a key's value from the first 80 characters of the line from the key on.
constexpr std::size_t kValueTextLength = 80;

std::string errorText(const std::string& path, int error) {
  return path + ": " + std::error_code(error, std::generic_category()).message();
}

// ---------------------------------------------------------------------------------------------
// Writer

class LineWriter {
 public:
  LineWriter& text(std::string_view text) {
    out_ += text;
    return *this;
  }
  LineWriter& number(int value) {
    appendInt(out_, value);
    return *this;
  }
  LineWriter& fixed(double value) {  // "%lf"
    appendFixed(out_, value, 6);
    return *this;
  }
  LineWriter& end() {
    out_ += kLineEnd;
    return *this;
  }
  LineWriter& line(std::string_view text) { return this->text(text).end(); }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

void writeSeriesRow(LineWriter& w, std::string_view key, const ParamRow& row,
                    std::string_view comment) {
  w.text(key).text(" ").number(row.min).text(" ").number(row.max).text(" ").number(row.step);
  w.text("\t").text(comment).end();
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes `bytes` over the file itself: its inode, links, owner and mode stay. Returns 0 or the
// error number.
int rewriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat status {};
  int code = 0;
  if (::fstat(fd, &status) != 0) {
    code = errno;
  } else if (!S_ISREG(status.st_mode)) {
    code = EINVAL;
  } else if (!writeAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
             ::fsync(fd) != 0) {
    code = errno;
  }
  if (::close(fd) != 0 && code == 0) code = errno;
  return code;
}

// ---------------------------------------------------------------------------------------------
// Loader

// One line of the file without its line end (CR LF, LF or CR alone); `ended` is false for a last
// line that has no line end.
struct Line {
  std::string_view text;
  bool ended = true;
};

std::vector<Line> splitLines(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back({bytes, false});
      break;
    }
    lines.push_back({bytes.substr(0, end), true});
    const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    bytes.remove_prefix(end + (crLf ? 2 : 1));
  }
  return lines;
}

// Reads a parameter file. Only a regular file is read, and only up to kMaxParameterFileSize
// bytes: a device, a FIFO or a file larger than any the writer makes is refused without blocking.
bool readWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat status {};
  bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_size <= static_cast<off_t>(kMaxParameterFileSize);
  char buffer[65536];
  while (ok) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    // The file may grow while it is read.
    ok = bytes.size() <= kMaxParameterFileSize;
  }
  ::close(fd);
  return ok;
}

std::string_view from(std::string_view text, std::size_t position) {
  return position < text.size() ? text.substr(position) : std::string_view{};
}

// The text after the first blank, or nothing when there is no blank.
std::string_view afterFirstBlank(std::string_view text) {
  const std::size_t blank = text.find(' ');
  return blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
}

// The key letter of a value line ("#", a blank, the key), or nothing for any other line.
char keyOf(std::string_view text) { return text.size() >= 3 && text[0] == '#' ? text[2] : '\0'; }

// The percentage that gives `count` at `base` under the percent-to-count rule: the smallest one
// that does, so a count saved from a percentage loads back to a percentage of the same count.
// When none does (at 100, 29 % computes to 28.999... and gives 28), count x 100 / base.
int percentOfCount(int count, int base, int limit) {
  const long long plain = static_cast<long long>(count) * 100 / base;
  for (long long percent = std::max(plain - 1, 0LL); percent <= plain + 2 && percent <= limit;
       ++percent) {
    if (percentCount(static_cast<int>(percent), base) == count) return static_cast<int>(percent);
  }
  return static_cast<int>(plain);
}

std::string withNumber(std::string_view before, long long value, std::string_view after = {}) {
  std::string text(before);
  appendInt(text, value);
  text += after;
  return text;
}

class Loader {
 public:
  Loader(const Experiment& current, const RunValues& currentRun)
      : current_(current), currentRun_(currentRun) {
    result_.record = current;
    result_.runValues = currentRun;
  }

  LoadResult load(const std::string& path);

 private:
  // Handles the line at `index`; false when the load cannot go on. `index` is left at the last
  // line used (bounds span several lines).
  bool handleLine(std::size_t& index);
  // The counts of M and K_MUT are read against the population of a V line and, for K_MUT, the
  // base of an A line. A count line that comes before the file's last such line is handled right
  // after it, as if the file were in the writer's order; the index of the line it follows.
  std::size_t countLineFollows(std::size_t index) const;
  // Handles, in file order, the waiting count lines that follow the line at `index`.
  void handleWaiting(std::size_t index, std::vector<std::size_t>& waiting);
  void selection(int value);
  // Reads the bounds from the G line at `index` and the DIM - 1 lines after it; false when
  // they fall short. `index` is left at the last bounds line.
  bool bounds(std::size_t& index);
  void seriesRow(std::string_view text);
  void dataPoint(std::string_view text);
  void message(std::string text) { result_.messages.push_back(std::move(text)); }
  // A load that cannot be completed changes nothing.
  LoadResult failed() {
    result_.record = current_;
    result_.runValues = currentRun_;
    result_.series = false;
    result_.fileM.reset();
    result_.fileBR_MUT.reset();
    result_.ok = false;
    return std::move(result_);
  }

  const Experiment& current_;
  const RunValues& currentRun_;
  LoadResult result_;
  std::vector<Line> lines_;
  std::optional<std::size_t> lastPopulationLine_;
  std::optional<std::size_t> lastSelectionLine_;
  int dataPoints_ = 0;
};

std::size_t Loader::countLineFollows(std::size_t index) const {
  const char key = keyOf(lines_[index].text);
  std::size_t follows = index;
  auto after = [&](const std::optional<std::size_t>& line) {
    if (line && *line > follows) follows = *line;
  };
  if (key == 'M' || key == 'K') after(lastPopulationLine_);
  if (key == 'K') after(lastSelectionLine_);
  return follows;
}

void Loader::selection(int value) {
  if (value != 0 && value != 1) message("Vrijednost iza A mora biti 0 ili 1!");
  result_.record.A = value == 0 ? 0 : 1;
}

bool Loader::bounds(std::size_t& index) {
  Experiment& r = result_.record;
  for (int i = 0; i < r.DIM; ++i) {
    if (i > 0) {
      ++index;
      if (index >= lines_.size() || lines_[index].text.size() < 3 || lines_[index].text[2] != 'G') {
        message("G - Nesto nedostaje!");
        return false;
      }
    }
    const std::string_view values = from(lines_[index].text, 4);
    r.lower[static_cast<std::size_t>(i)] = leadingDouble(values);
    r.upper[static_cast<std::size_t>(i)] = leadingDouble(afterFirstBlank(values));
  }
  return true;
}

void Loader::seriesRow(std::string_view text) {
  Experiment& r = result_.record;
  ParamRow* row = nullptr;
  switch (text.size() > 3 ? text[3] : '\0') {
    case 'V':
      row = &r.p1;
      break;
    case 'N':
      row = &r.p2;
      break;
    case 'M':
      row = &r.p3Percent;
      break;
    case 'K':
      row = &r.p4Percent;
      break;
    default:
      return;  // for example "# vremenski niz:"
  }
  result_.series = true;
  // Up to three integers like sscanf("%d %d %d"): the fields after the first miss keep theirs.
  std::string_view values = afterFirstBlank(from(text, 4));
  for (int ParamRow::*member : {&ParamRow::min, &ParamRow::max, &ParamRow::step}) {
    int value = 0;
    std::size_t used = 0;
    if (!scanInt(values, value, &used)) break;
    row->*member = value;
    values.remove_prefix(used);
  }
}

void Loader::dataPoint(std::string_view text) {
  // The grid and the record have room for kMaxDataPoints points; further lines are ignored.
  if (dataPoints_ >= kMaxDataPoints) return;
  DataPoint& point = result_.record.dataPoints[static_cast<std::size_t>(dataPoints_++)];
  point.t = leadingDouble(text);
  const std::size_t blank = text.find(' ', 1);
  point.y = blank == std::string_view::npos ? 0.0 : leadingDouble(text.substr(blank + 1));
}

void Loader::handleWaiting(std::size_t index, std::vector<std::size_t>& waiting) {
  std::vector<std::size_t> still;
  for (std::size_t count : waiting) {
    if (countLineFollows(count) == index) {
      handleLine(count);
    } else {
      still.push_back(count);
    }
  }
  waiting.swap(still);
}

bool Loader::handleLine(std::size_t& index) {
  Experiment& r = result_.record;
  RunValues& run = result_.runValues;
  const std::string_view text = lines_[index].text;
  if (text.empty() || text[0] == ' ' || text[0] == '\r') return true;
  if (text[0] != '#') {
    dataPoint(text);
    return true;
  }
  if (text.size() < 3) return true;
  const int value = leadingInt(afterFirstBlank(text.substr(2, kValueTextLength)));
  switch (text[2]) {
    case 'A':
      selection(value);
      break;
    case 'B':
      r.representation = Representation::Binary;
      break;
    case 'F':
      r.representation = Representation::FloatingPoint;
      break;
    case 'D':
      r.DIM = value;
      if (r.DIM < 1 || r.DIM > kMaxDim) {
        message(withNumber("Dimenzija mora biti izmedju 1 i ", kMaxDim, "!"));
        r.DIM = 1;
      }
      break;
    case 'G':
      if (r.DIM == 0) {
        message("Stavka DIM mora biti prije stavke/stavki G!\r\nGranice nece biti ucitane!!!");
      } else if (!bounds(index)) {
        return false;
      }
      break;
    case 'I':
      r.I = value;
      if (r.I < 1) {
        message(withNumber("Broj iteracija mora biti izmedju 1 i ", 2147483647));
        r.I = 100;
      }
      break;
    case 'J':
      r.J = value;
      if (r.J < 1 || r.J > kMaxRuns) {
        message(withNumber("Broj vrsta mora biti izmedju 1 i ", kMaxRuns));
        r.J = 1;
      }
      break;
    case 'K': {
      run.BR_MUT = value;
      const long long limit = 10LL * run.V_POP;
      if (run.BR_MUT < 0 || run.BR_MUT > limit) {
        message(withNumber("Broj mutacija mora biti izmedju 0 i ", limit));
        run.BR_MUT = 3;
      }
      if (run.BR_MUT > run.V_POP) {
        message("Broj mutacija po iteraciji je veci od velicine populacije");
      }
      const int base = r.A == 0 ? 10 : r.p1.max;
      if (base > 0) r.p4Percent.min = r.p4Percent.max = percentOfCount(run.BR_MUT, base, 1000);
      result_.fileBR_MUT = run.BR_MUT;
      break;
    }
    case 'M':
      run.M = value;
      if (run.M < 0 || run.M > run.V_POP - 2) {
        message(withNumber("Broj jedinki za eliminaciju mora izmedju 0 i ", run.V_POP));
        run.M = 5;
      }
      if (r.p1.max > 0) {
        r.p3Percent.min = r.p3Percent.max = percentOfCount(run.M, r.p1.max, 100);
      }
      result_.fileM = run.M;
      break;
    case 'N':
      run.BR_B = value;
      if (run.BR_B < 1 || run.BR_B > kMaxBits) {
        message("Broj bitova mora biti izmedju 1 i 31");
        run.BR_B = 26;
      }
      r.p2.min = r.p2.max = run.BR_B;
      break;
    case 'O':
      r.O = value;
      if (r.O > 100) {
        message("Ispis ne smije biti iznad 100 %");
        r.O = 1;
      }
      break;
    case 'R':
      r.RBR_FJE = value;
      if (r.RBR_FJE < 0 || r.RBR_FJE > 100) {
        message("Redni broj funkcije mora biti izmedju 0 i 100");
        r.RBR_FJE = 7;
      }
      break;
    case 'S': {
      // The format is the line from its fourth character on without the line end; a last
      // line without a line end loses its last character instead.
      std::string_view format = from(text, 3);
      if (!lines_[index].ended && !format.empty()) format.remove_suffix(1);
      // The format is a text: a NUL byte ends it.
      format = format.substr(0, std::min(format.find('\0'), std::size_t{kMaxPrintFormatLength}));
      r.printFormat = cp1250ToUtf8(format);
      break;
    }
    case 'V':
      run.V_POP = value;
      if (run.V_POP < kMinPopulation || run.V_POP > kMaxPopulation) {
        message("Velicina populacije mora biti izmedju 3 i 300");
        run.V_POP = 10;
      }
      if (run.M > run.V_POP) run.M = run.V_POP;
      r.p1.min = r.p1.max = run.V_POP;
      break;
    case 'v':
      seriesRow(text);
      break;
    default:
      break;
  }
  return true;
}

LoadResult Loader::load(const std::string& path) {
  Experiment& r = result_.record;
  RunValues& run = result_.runValues;
  result_.proposedOutput = proposedOutputName(path);

  // 4 - The values the file must set afresh.
  run.M = 0;
  run.BR_MUT = 0;
  run.V_POP = 0;
  r.DIM = 0;
  result_.series = false;

  // 5 - Open the file (for reading only).
  std::string bytes;
  if (!readWholeFile(path, bytes)) {
    message("Ne mogu otvoriti datoteku " + path + " !");
    result_.cannotOpen = true;
    return failed();
  }
  lines_ = splitLines(bytes);

  // 6 - Defaults for what a file need not name.
  r.dataPointCount = 0;
  r.J = 1;
  selection(1);

  // 7 - Line by line; a count line that comes before the population or selection type it is
  // counted in waits for it (see countLineFollows).
  for (std::size_t index = 0; index < lines_.size(); ++index) {
    const char key = keyOf(lines_[index].text);
    if (key == 'V') lastPopulationLine_ = index;
    if (key == 'A') lastSelectionLine_ = index;
  }
  std::vector<std::size_t> waiting;
  for (std::size_t index = 0; index < lines_.size(); ++index) {
    if (countLineFollows(index) != index) {
      waiting.push_back(index);
      continue;
    }
    if (!handleLine(index)) return failed();
    if (index == lastPopulationLine_ || index == lastSelectionLine_) handleWaiting(index, waiting);
  }

  // 8 - The data points read.
  r.dataPointCount = dataPoints_;
  // A file without a DIM line would leave a dimension of 0 that no validation accepts.
  if (r.DIM == 0) r.DIM = 1;
  r.mode = result_.series ? Mode::Series1 : Mode::Single;
  result_.ok = true;
  return std::move(result_);
}

}  // namespace

std::string parameterFileBytes(const Experiment& e) {
  LineWriter w;
  w.line(std::string(70, '#'));
  w.line(e.A == 0 ? "# A 0  Turnirska selekcija" : "# A 1  Eliminacijska selekcija");
  w.line(e.representation == Representation::Binary ? "# BINARNI PRIKAZ" : "# FP PRIKAZ");
  w.text("# RBR_FJE ").number(e.RBR_FJE).end();
  w.text("# DIM ").number(e.DIM).end();
  w.line("#").line("# granice").line("#########");
  for (int i = 0; i < e.DIM && i < kMaxDim; ++i) {
    const auto k = static_cast<std::size_t>(i);
    w.text("# G ").fixed(e.lower[k]).text(" ").fixed(e.upper[k]).end();
  }
  w.line("#").line("# parametri KM").line("##############");
  if (e.mode == Mode::Series1) {
    writeSeriesRow(w, "# vVELPOP", e.p1, "Velicina populacije (min,max,korak)");
    writeSeriesRow(w, "# vNB", e.p2, "Broj bitova kod binarnog prikaza (min,max,korak)");
    writeSeriesRow(w, "# vM", e.p3Percent, "Broj jedinki za eliminaciju u %V_POP (min,max,korak)");
    writeSeriesRow(w, "# vK_MUT", e.p4Percent,
                   "Broj mutacija po iteraciji u %V_POP (min,max,korak)");
  } else {
    const int population = e.p1.max;
    w.text("# VELPOP ").number(population).text("\tVelicina populacije").end();
    w.text("# NB ").number(e.p2.max).text("\tBroj bitova kod binarnog prikaza").end();
    w.text("# M ")
        .number(percentCount(e.p3Percent.max, population))
        .text("\tBroj jedinki za eliminaciju")
        .end();
    w.text("# K_MUT ")
        .number(percentCount(e.p4Percent.max, p4Base(e.tournament(), population)))
        .text("\tBroj mutacija po iteraciji")
        .end();
  }
  w.text("# I ").number(e.I).text("\tBroj iteracija").end();
  w.text("# J ").number(e.J).text("\tBroj vrsta").end();
  w.text("# O ").number(e.O).text("\tIspis svakih x posto ili 0 samo na kraju").end();
  w.end().text("# S").text(utf8ToCp1250(e.printFormat)).end();
  if (e.dataPointCount > 0) {
    w.line("# vremenski niz:");
    for (int i = 0; i < e.dataPointCount && i < kMaxDataPoints; ++i) {
      const DataPoint& point = e.dataPoints[static_cast<std::size_t>(i)];
      w.fixed(point.t).text(" ").fixed(point.y).end();
    }
  }
  return w.take();
}

bool writeParameterFile(const std::string& path, const Experiment& experiment, std::string* error) {
  auto fail = [&](int code) {
    if (error) *error = errorText(path, code);
    return false;
  };
  // Through a symbolic link the file it names is replaced, not the link.
  std::filesystem::path target = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code ec;
    target = std::filesystem::weakly_canonical(target, ec);
    if (ec) return fail(ec.value());
  }

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && ::access(target.c_str(), W_OK) != 0) return fail(errno);

  const std::string bytes = parameterFileBytes(experiment);
  // A file with further hard links keeps them only when it is rewritten where it is.
  if (exists && S_ISREG(existing.st_mode) && existing.st_nlink > 1) {
    const int code = rewriteInPlace(target.string(), bytes);
    return code == 0 || fail(code);
  }

  std::string temporary;
  int fd = -1;
  int openError = EEXIST;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = target.string() + ".~" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) openError = errno;
    if (fd < 0 && openError != EEXIST) break;
  }
  if (fd < 0) {
    // No temporary file beside it (a read-only folder, say): a writable file is rewritten where
    // it is.
    if (!exists || !S_ISREG(existing.st_mode)) return fail(openError);
    const int code = rewriteInPlace(target.string(), bytes);
    return code == 0 || fail(code);
  }

  bool ok = writeAll(fd, bytes);
  if (ok && exists) {
    ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    // The owner too, where this user may give it; otherwise the file becomes the saver's.
    if (ok && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
      [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
    }
  }
  if (ok) ok = ::fsync(fd) == 0;
  int code = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    return fail(code);
  }
  return true;
}

LoadResult loadParameterFile(const std::string& path, const Experiment& current,
                             const RunValues& currentRun) {
  return Loader(current, currentRun).load(path);
}

std::string proposedOutputName(std::string_view path) {
  constexpr std::string_view kParameterExtension = ".ul";
  std::string name(path);
  if (name.ends_with(kParameterExtension)) name.resize(name.size() - kParameterExtension.size());
  return name + ".izl";
}

std::optional<std::string> countNotReproduced(const LoadResult& loaded, const Experiment& toRun) {
  if (loaded.series || toRun.mode != Mode::Single) return std::nullopt;
  const int population = toRun.p1.max;
  auto message = [](const char* key, int inFile, int toRun) {
    return std::string("Stavka ") + key + ": u datoteci je " + std::to_string(inFile) +
           ", a izvelo bi se " + std::to_string(toRun) + "!";
  };
  // Tournament runs eliminate nobody, whatever the file says.
  if (loaded.fileM && !toRun.tournament()) {
    const int m = percentCount(toRun.p3Percent.max, population);
    if (m != *loaded.fileM) return message("M", *loaded.fileM, m);
  }
  if (loaded.fileBR_MUT) {
    const int k = percentCount(toRun.p4Percent.max, p4Base(toRun.tournament(), population));
    if (k != *loaded.fileBR_MUT) return message("K_MUT", *loaded.fileBR_MUT, k);
  }
  return std::nullopt;
}

}  // namespace kelmo
