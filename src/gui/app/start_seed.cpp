/*
 * Reads KELMO_SEED as an unsigned decimal. A sign, any non-digit, or a value above 4294967295
 * gives no seed.
 */
#include "gui/app/start_seed.h"

#include <QByteArray>
#include <QtGlobal>

namespace kelmo {

std::optional<std::uint32_t> seedFromEnvironment() {
  const QByteArray text = qgetenv(kSeedVariable).trimmed();
  // A leading sign is refused before conversion, so only plain digits reach toULongLong.
  if (text.isEmpty() || text.startsWith('-') || text.startsWith('+')) return std::nullopt;
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok, 10);
  // For example, 4294967296 parses but exceeds 32 bits, so it gives no seed.
  if (!ok || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace kelmo
