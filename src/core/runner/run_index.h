#pragma once

// The run index of an output file: one record per "#PAR" line with the run's parameters, the
// aggregates of its combination (on the combination's last run only) and where its result lines
// are. It is rebuilt only when the file's modification time has changed, in one pass over the
// file as large as it was when reading began.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmo {

struct RunRecord {
  std::int32_t BR_MUT = 0;
  std::int32_t BR_B = 0;
  std::int32_t M = 0;
  std::int32_t V_POP = 0;
  std::int32_t run = 0;   // 1..runs
  std::int32_t runs = 0;  // runs per combination
  float ANA1 = -1.0f;
  std::int32_t ANA2 = -1;
  float ANA3 = -3.4028235e38f;    // the lowest finite single value
  std::int64_t resultOffset = 0;  // byte offset just after the #PAR line
  std::int32_t resultLines = 0;   // lines after the #PAR line up to the next one or the end
};

// What the reader needs of its progress window (range 0..200; the reader uses 0..100).
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  virtual void counting(bool /*busy*/) {}          // unused: the reader makes one pass
  virtual void start(int /*min*/, int /*max*/) {}  // the window appears
  virtual void setPosition(int /*position*/) {}
  virtual bool cancelRequested() { return false; }  // "Prekini" pressed
};

class RunIndex {
 public:
  // Brings the index up to date for the file at `path` (a regular file; anything else cannot be
  // read). On failure `message` holds the text to show (empty when the user cancelled) and the
  // index must not be used. A file that changed while it was read gives the index of what was
  // read, and the next call reads it again.
  bool read(const std::string& path, ReadProgress& progress, std::string& message);

  // Forget the kept modification time: the next read reads the file again.
  void markOutOfDate() { keptTime_.reset(); }

  const std::vector<RunRecord>& records() const { return records_; }
  std::vector<RunRecord>& records() { return records_; }

 private:
  struct FileTime {
    std::int64_t seconds;
    std::int64_t nanoseconds;
    bool operator==(const FileTime&) const = default;
  };
  std::vector<RunRecord> records_;
  std::optional<FileTime> keptTime_;
};

inline constexpr const char* kCannotReadData =
    "Ne mogu procitati podatke!\r\nMolim pokusajte ponovo.";
inline constexpr const char* kNoSuitableData = "Izlazna datoteka ne sadrži odgovarajuće podatke!";
inline constexpr const char* kNoMemory = "Ne mogu alocirati dovoljno memorije!";
inline constexpr const char* kBadParTag = "Ne mogu procitati format #PAR taga!";
inline constexpr const char* kBadAnaTag = "Ne mogu procitati format #ANA taga!";
inline constexpr const char* kUnsupportedAna = "Specificiran tip analize (#ANAx) nije podržan!";

}  // namespace kelmo
