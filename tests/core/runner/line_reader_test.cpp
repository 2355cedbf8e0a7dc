/*
 * Reads a temporary file through its descriptor in blocks of 1 to 64 bytes, so line ends and
 * "\r\n" pairs fall across block edges. Lines split at "\n", dropping a "\r" before it, and
 * offset() gives the byte just past each line's end. Reading stops at a byte limit, an optional
 * line-length limit or a failed read, and nextTagged returns only tagged lines while counting the
 * rest.
 */
#include "core/runner/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kelmo {
namespace {

// One reading: each line, the offset after it, and whether the last line had a line end.
struct Read {
  std::vector<std::string> lines;
  std::vector<long long> offsets;
  bool lastEnded = true;
};

// A negative limit means the whole text. fflush moves the stdio buffer to the descriptor, and
// rewind resets the shared file offset to 0 before the reader takes over.
Read readAll(const std::string& text, std::size_t block, long long limit = -1) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
  std::rewind(file);
  LineReader reader(fileno(file), limit < 0 ? static_cast<long long>(text.size()) : limit, block);
  Read read;
  std::string_view line;
  while (reader.next(line) == LineReader::Status::Line) {
    read.lines.emplace_back(line);
    read.offsets.push_back(reader.offset());
    read.lastEnded = reader.lineEnded();
  }
  std::fclose(file);
  return read;
}

TEST(LineReader, SplitsLinesWhereverTheBlocksEnd) {
  const std::string text = "#PAR a\r\n\r\nbb\nccc\r\n\rd\r";
  // A lone "\r" inside a line stays. The final "\r", with nothing after it, is dropped, and the
  // last offset, 21, is the text's size.
  const std::vector<std::string> lines = {"#PAR a", "", "bb", "ccc", "\rd"};
  const std::vector<long long> offsets = {8, 10, 13, 18, 21};
  for (std::size_t block : {1u, 2u, 3u, 7u, 64u}) {
    const Read read = readAll(text, block);
    EXPECT_EQ(read.lines, lines) << block;
    EXPECT_EQ(read.offsets, offsets) << block;
    EXPECT_FALSE(read.lastEnded) << block;
  }
  EXPECT_TRUE(readAll("a\n", 1).lastEnded);
  EXPECT_TRUE(readAll("", 4).lines.empty());
}

TEST(LineReader, StopsAtTheLimitAndKeepsOnlyAPrefixOfHugeLines) {
  // Limit 5 covers "ab\ncd", so "cd" comes back without its line end and "ef" is never read.
  EXPECT_EQ(readAll("ab\ncd\nef\n", 4, 5).lines, (std::vector<std::string>{"ab", "cd"}));

  // Three times the kept maximum: only the first kMaxKeptLine bytes are kept, yet the offset
  // counts every byte plus "\r\n", and the next line reads normally.
  const std::string huge(LineReader::kMaxKeptLine * 3, 'x');
  const Read read = readAll(huge + "\r\nnext\n", 1000);
  ASSERT_EQ(read.lines.size(), 2u);
  EXPECT_EQ(read.lines[0], std::string(LineReader::kMaxKeptLine, 'x'));
  EXPECT_EQ(read.offsets[0], static_cast<long long>(huge.size() + 2));
  EXPECT_EQ(read.lines[1], "next");
}

// With a limit, a line longer than it ends the reading as soon as that is known; its "\r\n" or
// "\n" does not count, wherever the blocks end.
TEST(LineReader, ALineLongerThanTheLimitEndsTheReading) {
  // "abcd" fits the limit of 4 twice. The lone "\r" makes the third line "abc\rabcde", 9 bytes,
  // which gives TooLong, so "never" is not read.
  const std::string text = "abcd\r\nabcd\nabc\rabcde\r\nnever";
  for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}}) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    std::rewind(file);
    LineReader reader(fileno(file), static_cast<long long>(text.size()), block);
    reader.limitLineLength(4);
    std::vector<std::string> lines;
    std::string_view line;
    LineReader::Status status;
    while ((status = reader.next(line)) == LineReader::Status::Line) lines.emplace_back(line);
    EXPECT_EQ(status, LineReader::Status::TooLong) << block;
    EXPECT_EQ(lines, (std::vector<std::string>{"abcd", "abcd"})) << block;
    // The next call reports End.
    EXPECT_EQ(reader.next(line), LineReader::Status::End) << block;
    std::fclose(file);
  }
}

// A read that fails is an error, never the end of the file (a directory cannot be read).
TEST(LineReader, AReadErrorIsNotTheEnd) {
  // read() on a directory descriptor fails, so the status must be Error.
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  LineReader reader(fd, 100, 16);
  std::string_view line;
  std::int64_t skipped = 0;
  EXPECT_EQ(reader.next(line), LineReader::Status::Error);
  EXPECT_EQ(reader.nextTagged('#', line, skipped), LineReader::Status::Error);
  ::close(fd);
}

// Only lines that begin with the tag come back; the others are counted, wherever blocks end.
TEST(LineReader, TaggedLinesComeBackAndTheOthersAreCounted) {
  // The tagged lines are "#1", "#2 x" and "#3"; "c#" has the tag only later in the line.
  const std::string text = "a\n#1\r\nb\nc#\n\n#2 x\nd\n#3\ne";
  for (std::size_t block : {1u, 2u, 3u, 5u, 64u}) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    std::rewind(file);
    LineReader reader(fileno(file), static_cast<long long>(text.size()), block);
    std::vector<std::string> tagged;
    std::vector<long long> counts{0};
    std::string_view line;
    for (;;) {
      // skipped is reset on each call and added to the current gap, so counts holds the untagged
      // lines before each tagged one and after the last: 1, 3, 1, 1.
      std::int64_t skipped = 0;
      const LineReader::Status status = reader.nextTagged('#', line, skipped);
      counts.back() += skipped;
      if (status == LineReader::Status::End) break;
      if (status != LineReader::Status::Line) continue;
      tagged.emplace_back(line);
      counts.push_back(0);
      // The offset lies just past the tagged line's end: two bytes for the "\r\n" after "#1" and
      // one for the "\n" after the others.
      EXPECT_EQ(reader.offset(),
                static_cast<long long>(text.find(tagged.back()) + tagged.back().size() +
                                       (tagged.size() == 1 ? 2 : 1)))
          << block;
    }
    std::fclose(file);
    EXPECT_EQ(tagged, (std::vector<std::string>{"#1", "#2 x", "#3"})) << block;
    EXPECT_EQ(counts, (std::vector<long long>{1, 3, 1, 1})) << block;  // "e" has no line end
  }
  // Three "\n" in the first four bytes; in the 100000-byte run every byte counts.
  EXPECT_EQ(countLineEnds("\n\nx\n", 4), 3u);
  const std::string many(100000, '\n');
  EXPECT_EQ(countLineEnds(many.data(), many.size()), many.size());
}

}  // namespace
}  // namespace kelmo
