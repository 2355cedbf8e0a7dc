/*
 * Merges the shard files of one sweep into a single output file. mergeShards checks that all
 * headers agree and that every shard number appears exactly once, then reads each shard's block
 * index. Taking the blocks in combination order across the shards, it checks that their values
 * ascend as a sweep enumerates them. It then copies the blocks' byte ranges into a temporary file
 * beside the target and renames that file over the target only once everything has been written. A
 * stop or a failure returns before the rename, and the temporary file's destructor removes it.
 */
#include "core/sweep/shard_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <tuple>

#include "core/runner/output_format.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyChunk = 1 << 20;

// On an error exists and equivalent return false, so paths that cannot be examined count as
// different files.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::exists(a, error) && fs::exists(b, error) && fs::equivalent(a, b, error);
}

std::string shardName(const ShardSpec& shard) {
  return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

// A sweep counts every loop upwards, the population outermost: its combinations ascend.
bool ascends(const RunValues& a, const RunValues& b) {
  // Compares the four values in order, population first. Equal values do not ascend, so a repeated
  // combination is refused.
  return std::tie(a.V_POP, a.BR_B, a.M, a.BR_MUT) < std::tie(b.V_POP, b.BR_B, b.M, b.BR_MUT);
}

std::string valuesText(const RunValues& v) {
  return "V_POP=" + std::to_string(v.V_POP) + ", BR_B=" + std::to_string(v.BR_B) +
         ", M=" + std::to_string(v.M) + ", BR_MUT=" + std::to_string(v.BR_MUT);
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // A write interrupted by a signal is retried; a failed or zero-byte write ends the copy.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The permissions a new file gets from open(..., 0666).
mode_t newFileMode() {
  // The umask can only be read by setting it, so it is set to 0 and restored at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644.
  return 0666 & ~mask;
}

// The merged file before it replaces the output: made beside it under a name no one else has
// (O_EXCL), so a link planted there cannot redirect it; removed unless it was renamed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& beside) : path_(beside + ".merge-XXXXXX") {
    // mkostemp fills in the XXXXXX in path_ and creates the file exclusively. On failure fd_ stays
    // negative and the destructor unlinks nothing.
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    created_ = fd_ >= 0;
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !renamed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  bool opened() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Closes it and puts it in the place of `target`.
  bool replace(const std::string& target) {
    // renamed_ stays false if close or rename fails, so the destructor removes the temporary file.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    renamed_ = closed && ::rename(path_.c_str(), target.c_str()) == 0;
    return renamed_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool renamed_ = false;
};

}  // namespace

MergeResult mergeShards(const std::string& output, const std::vector<std::string>& paths,
                        const std::function<bool()>& shouldStop) {
  const auto refuse = [](std::string message) {
    return MergeResult{MergeStatus::Refused, std::move(message)};
  };
  // An empty shouldStop never asks for a stop.
  const auto stopRequested = [&] { return shouldStop && shouldStop(); };
  if (paths.empty()) return refuse("no shard files given");

  // 1. The headers: one shard of each number of one sweep, as many as it has.
  std::vector<ShardFile> shards;
  shards.reserve(paths.size());
  for (const std::string& path : paths) {
    // A shard that is the output file itself is refused, since the rename would replace a file the
    // merge is still reading.
    if (sameFile(output, path)) return refuse("the merged file would replace " + path);
    shards.emplace_back();
    if (const auto why = shards.back().open(path)) return refuse(*why);
  }
  const ShardFile& firstShard = shards.front();
  const ShardHeader& first = firstShard.header();
  // Every header is compared with the first: the shard count, the seed, and the fingerprint,
  // combination count and J must all match.
  for (const ShardFile& shard : shards) {
    const ShardHeader& h = shard.header();
    if (h.shard.count != first.shard.count)
      return refuse(shard.path() + " is one of " + std::to_string(h.shard.count) + " shards, " +
                    firstShard.path() + " one of " + std::to_string(first.shard.count));
    if (h.seed != first.seed)
      return refuse(shard.path() + " was run with seed " + std::to_string(h.seed) + ", " +
                    firstShard.path() + " with seed " + std::to_string(first.seed));
    if (h.fingerprint != first.fingerprint || h.combinations != first.combinations ||
        h.J != first.J)
      return refuse(shard.path() + " and " + firstShard.path() + " are of different experiments");
  }
  const auto count = static_cast<std::size_t>(first.shard.count);
  // byIndex has one slot per file given. An index beyond that is not stored here and shows up
  // below as a missing shard.
  std::vector<const ShardFile*> byIndex(shards.size(), nullptr);
  for (const ShardFile& shard : shards) {
    const auto index = static_cast<std::size_t>(shard.header().shard.index - 1);
    if (index < byIndex.size() && byIndex[index])
      return refuse(byIndex[index]->path() + " and " + shard.path() + " are both shard " +
                    shardName(shard.header().shard));
    if (index < byIndex.size()) byIndex[index] = &shard;
  }
  // The loop runs to the larger of the file count and the shard count. With count 3 and shards 1
  // and 3 given, it reports shard 2/3 as missing, with 3 needed and 2 given.
  for (std::size_t i = 0; i < byIndex.size() || i < count; ++i) {
    if (i >= byIndex.size() || !byIndex[i]) {
      return refuse(
          "shard " + shardName({static_cast<int>(i + 1), first.shard.count}) + " is missing" +
          (shards.size() < count ? " (" + std::to_string(count) + " shard files are " + "needed, " +
                                       std::to_string(shards.size()) + " given)"
                                 : ""));
    }
  }

  // 2. The blocks: complete shards whose combinations come in the order of a sweep.
  for (ShardFile& shard : shards) {
    // Each shard's blocks must be complete and match its own header before their order is checked.
    if (const auto why = shard.readBlocks()) return refuse(*why);
  }
  for (std::uint64_t c = 1; c < first.combinations; ++c) {
    // Combination c is block c / N of the shard at index c mod N. With N = 3, combination 7 is
    // block 2 of shard 2.
    const CombinationBlock& before = byIndex[(c - 1) % count]->blocks()[(c - 1) / count];
    const ShardFile& shard = *byIndex[c % count];
    const CombinationBlock& block = shard.blocks()[c / count];
    if (!ascends(before.values, block.values)) {
      return refuse(shard.path() + ": the runs of " + valuesText(block.values) +
                    " are out of place: combination " + std::to_string(c + 1) +
                    " of a sweep comes after " + valuesText(before.values));
    }
  }

  // 3. The merged file goes where a run would write it: through a link to the linked file, and
  // never over a file that may not be written. It is written beside that file and renamed over
  // it at the end, so a failure leaves it as it was.
  std::error_code error;
  std::string target = output;
  // A link is followed to the file it points to, so the link itself stays and the linked file gets
  // the merge.
  if (fs::is_symlink(output, error)) {
    const fs::path linked = fs::weakly_canonical(output, error);
    if (error) return MergeResult{MergeStatus::IoFailure, "cannot write " + output};
    target = linked.string();
  }
  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  // An existing target must be a regular, writable file; otherwise no temporary file is even
  // created.
  if (replacing && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0))
    return MergeResult{MergeStatus::IoFailure, "cannot write " + output};
  TemporaryFile merged(target);
  if (!merged.opened()) return MergeResult{MergeStatus::IoFailure, "cannot write " + output};
  // The merged file takes the replaced file's permission bits, or those a new file would get. A
  // failing fchmod skips the copy and reports an I/O failure.
  bool written = ::fchmod(merged.fd(), replacing ? existing.st_mode & 07777 : newFileMode()) == 0;
  const auto buffer = std::make_unique<char[]>(kCopyChunk);
  for (std::uint64_t c = 0; written && c < first.combinations; ++c) {
    const ShardFile& shard = *byIndex[c % count];
    const CombinationBlock& block = shard.blocks()[c / count];
    for (std::uint64_t at = block.begin; written && at < block.end;) {
      if (stopRequested()) return MergeResult{MergeStatus::Stopped, output + " is left as it was"};
      const auto wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, block.end - at));
      // pread reads at an explicit offset and leaves the shard's file position alone. On EINTR the
      // same chunk is read again.
      const ssize_t got = ::pread(shard.fd(), buffer.get(), wanted, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      // A read that fails, or returns 0 before block.end, ends the copy as an I/O failure.
      written = got > 0 && writeAll(merged.fd(), buffer.get(), static_cast<std::size_t>(got));
      at += got > 0 ? static_cast<std::uint64_t>(got) : 0;
    }
  }
  // A stop noticed after the last chunk still leaves the output untouched.
  if (written && stopRequested())
    return MergeResult{MergeStatus::Stopped, output + " is left as it was"};
  if (!written || !merged.replace(target))
    return MergeResult{MergeStatus::IoFailure, "cannot write " + output};
  return {};
}

}  // namespace kelmo
