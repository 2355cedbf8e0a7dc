#pragma once

// The figures the About box shows, as texts ready for its two fields.

#include <QString>
#include <cstdint>
#include <optional>

namespace kelmo {

// Total physical memory in KB, or nothing when the system does not tell.
std::optional<std::uint64_t> totalMemoryKb();

// "%lu KB" of the total memory, "Nepoznato" when unknown.
QString totalMemoryText();

// "%lu KB slobodno na %s": the space available to this user on the file system of the given
// directory and that file system's mount point; "Nepoznato" when the query fails.
QString freeDiskText(const QString& directory);

// The same text from figures (kept apart so that the wording is testable).
QString freeDiskText(std::uint64_t availableBytes, const QString& mountPoint);

}  // namespace kelmo
