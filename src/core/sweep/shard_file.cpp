/*
 * Writes and parses the #SHARD header line and indexes the combination blocks of a shard file.
 * open reads only the first line, with its length capped, to fill the header and note the offset
 * where it ends. readBlocks must come after a successful open. It scans from the end of the header
 * line by line, checks each #PAR and #ANA line against the header's J, and records each complete
 * block's byte range and run values. It uses blockCount to know how many blocks the shard must
 * hold.
 */
#include "core/sweep/shard_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <utility>

#include "core/runner/line_reader.h"
#include "core/runner/output_format.h"

namespace kelmo {
namespace {

constexpr std::string_view kShardTag = "#SHARD ";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool sameValues(const RunValues& a, const RunValues& b) {
  return a.V_POP == b.V_POP && a.BR_B == b.BR_B && a.M == b.M && a.BR_MUT == b.BR_MUT;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text.substr(0, 100)) + (text.size() > 100 ? "...\"" : "\"");
}

}  // namespace

std::uint64_t ShardHeader::blockCount() const {
  const auto first = static_cast<std::uint64_t>(shard.index - 1);
  // A shard whose first combination lies beyond the sweep holds none.
  if (first >= combinations) return 0;
  const std::uint64_t rest = combinations - first;
  const auto count = static_cast<std::uint64_t>(shard.count);
  return rest / count + (rest % count != 0 ? 1 : 0);
}

std::string shardHeaderLine(const SweepPlan& plan) {
  // A plan without a shard gets the values of a default ShardSpec in its header.
  const ShardSpec shard = plan.shard.value_or(ShardSpec{});
  char line[160];
  // The plan fingerprint is written as exactly 16 zero-padded lowercase hex digits, which
  // parseShardHeader requires.
  std::snprintf(line, sizeof line,
                "#SHARD %d/%d SEED=%" PRIu32 " COMBINATIONS=%zu J=%d PLAN=%016" PRIx64 "\r\n",
                shard.index, shard.count, plan.seed, plan.combinations.size(), plan.J,
                plan.fingerprint());
  return line;
}

namespace {

// Reads a header's text piece by piece: its literal parts, and numbers written as kelmo-run
// writes them (decimal digits only, within the field's range; the plan as 16 hex digits).
class HeaderText {
 public:
  explicit HeaderText(std::string_view text) : rest_(text) {}
  bool literal(std::string_view text) {
    if (!startsWith(rest_, text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }
  template <typename T>
  bool number(T& value, int base = 10, std::size_t digits = 0) {
    // A number runs to the first character that is not a digit of its base, or to the end of the
    // text. Only lowercase hex digits count, matching what PRIx64 writes.
    const std::size_t length = std::min(
        rest_.find_first_not_of(base == 16 ? "0123456789abcdef" : "0123456789"), rest_.size());
    // With digits > 0 the length must match exactly, so a plan of 15 or 17 hex digits fails.
    if (length == 0 || (digits > 0 && length != digits)) return false;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + length, value, base);
    // from_chars fails on a value out of T's range, such as 99999999999 for the int shard index.
    if (error != std::errc() || end != rest_.data() + length) return false;
    rest_.remove_prefix(length);
    return true;
  }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace

std::optional<ShardHeader> parseShardHeader(std::string_view line) {
  // Lines longer than kLongestShardHeader are refused before any parsing.
  if (line.size() > kLongestShardHeader) return std::nullopt;
  HeaderText text(line);
  ShardHeader h;
  // Each field must come in the exact order and spacing that shardHeaderLine writes. Any character
  // left after the plan fails atEnd.
  if (!text.literal(kShardTag) || !text.number(h.shard.index) || !text.literal("/") ||
      !text.number(h.shard.count) || !text.literal(" SEED=") || !text.number(h.seed) ||
      !text.literal(" COMBINATIONS=") || !text.number(h.combinations) || !text.literal(" J=") ||
      !text.number(h.J) || !text.literal(" PLAN=") || !text.number(h.fingerprint, 16, 16) ||
      !text.atEnd())
    return std::nullopt;
  // Requires 1 <= index <= count <= combinations and J >= 1, so "3/2", or a count of 5 for 4
  // combinations, is refused.
  if (h.shard.count < 1 || h.shard.index < 1 || h.shard.index > h.shard.count || h.J < 1 ||
      static_cast<std::uint64_t>(h.shard.count) > h.combinations)
    return std::nullopt;
  return h;
}

// The moved-from file gets fd -1, so its destructor closes nothing.
ShardFile::ShardFile(ShardFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      headerEnd_(other.headerEnd_),
      header_(other.header_),
      blocks_(std::move(other.blocks_)) {}

ShardFile::~ShardFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> ShardFile::open(const std::string& path) {
  path_ = path;
  // O_NONBLOCK: a FIFO must not hold the merge in open(); a device could be read without end.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return "cannot read " + path;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return "cannot read " + path;
  // The size taken from fstat limits every later read of the file.
  if (!S_ISREG(info.st_mode)) return path + " is not a regular file";
  size_ = static_cast<std::uint64_t>(info.st_size);
  LineReader reader(fd_, static_cast<std::int64_t>(size_), 4096);
  reader.limitLineLength(kLongestShardHeader);
  std::string_view line;
  const LineReader::Status status = reader.next(line);
  if (status == LineReader::Status::Error) return "cannot read " + path;
  // An empty file, or a first line without its line end, is not a shard file.
  if (status != LineReader::Status::Line || !reader.lineEnded())
    return path + " is not a shard file";
  const auto header = parseShardHeader(line);
  if (!header) return path + " is not a shard file (no #SHARD line)";
  header_ = *header;
  // headerEnd_ is the byte offset just past the header line, where readBlocks starts.
  headerEnd_ = static_cast<std::uint64_t>(reader.offset());
  return std::nullopt;
}

std::optional<std::string> ShardFile::readBlocks() {
  // open's buffered read may have left the file position past the header, so readBlocks seeks back
  // to its end first.
  if (::lseek(fd_, static_cast<off_t>(headerEnd_), SEEK_SET) < 0) return "cannot read " + path_;
  const std::uint64_t expected = header_.blockCount();
  // The reader is limited to the bytes after the header, and the offsets it reports count from
  // headerEnd_.
  LineReader reader(fd_, static_cast<std::int64_t>(size_ - headerEnd_));
  std::uint64_t offset = headerEnd_;
  CombinationBlock block;
  block.begin = offset;
  int run = 0;  // #PAR lines of the block at hand
  int ana = 0;  // its #ANA lines
  std::string_view text;
  for (;;) {
    const LineReader::Status status = reader.next(text);
    if (status == LineReader::Status::Error) return "cannot read " + path_;
    if (status != LineReader::Status::Line) break;
    if (!reader.lineEnded()) {
      run = -1;  // a last line cut off: no complete block
      break;
    }
    // offset is the file position after this line, so a block's end falls just past its third #ANA
    // line.
    offset = headerEnd_ + static_cast<std::uint64_t>(reader.offset());
    if (startsWith(text, kParTag)) {
      RunValues values;
      int j = 0, runs = 0;
      // A #PAR line must name the header's J as its run count and be run number run + 1 of its
      // block, so with J = 3 the runs read 1, 2, 3. It must also come before any #ANA line and
      // repeat the values of the block's first run.
      if (parseParLine(text, values, j, runs) != 6 || runs != header_.J || j != run + 1 ||
          ana != 0 || (run > 0 && !sameValues(values, block.values)))
        return path_ + ": " + quoted(text) + " is out of place";
      block.values = values;
      ++run;
    } else if (startsWith(text, kAnaTag)) {
      // #ANA lines may only follow the J-th run, and their fifth character must be '1', '2' and
      // '3' in turn.
      if (run != header_.J || text.size() < 5 || text[4] != '1' + ana)
        return path_ + ": " + quoted(text) + " is out of place";
      // The third #ANA line closes a block. A block beyond blockCount is refused at once rather
      // than after the scan.
      if (++ana == 3) {
        if (blocks_.size() == expected) {
          return path_ + " holds more combinations than the " + std::to_string(expected) +
                 " of shard " + std::to_string(header_.shard.index) + "/" +
                 std::to_string(header_.shard.count) + " of a sweep of " +
                 std::to_string(header_.combinations);
        }
        block.end = offset;
        blocks_.push_back(block);
        block = CombinationBlock{};
        block.begin = offset;
        run = 0;
        ana = 0;
      }
    } else if (run == 0) {
      return path_ + ": a line outside any run: " + quoted(text);
    }
  }
  // A cut-off last line (run = -1), a block left open, or fewer blocks than expected makes the
  // shard incomplete.
  if (run != 0 || blocks_.size() != expected) {
    return path_ + " is incomplete (" + std::to_string(blocks_.size()) + " of " +
           std::to_string(expected) + " combinations); finish it with --resume first";
  }
  return std::nullopt;
}

}  // namespace kelmo
