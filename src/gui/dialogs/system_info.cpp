/*
 * Turns the machine's physical memory and a directory's free disk space into the texts for the
 * About box, with both figures given in KB.
 */
#include "gui/dialogs/system_info.h"

#include <unistd.h>

#include <QStorageInfo>

namespace kelmo {

std::optional<std::uint64_t> totalMemoryKb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  // Multiplying before dividing keeps the result exact, so 262144 pages of 4096 bytes give 1048576
  // KB.
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 1024u;
}

QString totalMemoryText() {
  const auto kb = totalMemoryKb();
  if (!kb) return QStringLiteral("Nepoznato");
  return QStringLiteral("%1 KB").arg(*kb);
}

QString freeDiskText(std::uint64_t availableBytes, const QString& mountPoint) {
  return QStringLiteral("%1 KB slobodno na %2").arg(availableBytes / 1024u).arg(mountPoint);
}

QString freeDiskText(const QString& directory) {
  const QStorageInfo storage(directory);
  // A negative bytesAvailable is caught here, before the cast to unsigned, where it would show as
  // a huge figure.
  if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0) {
    return QStringLiteral("Nepoznato");
  }
  return freeDiskText(static_cast<std::uint64_t>(storage.bytesAvailable()), storage.rootPath());
}

}  // namespace kelmo
