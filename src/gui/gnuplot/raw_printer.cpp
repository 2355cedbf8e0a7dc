/*
 * Reads the file whole as a check, then has CUPS print it by its path with the option raw=true.
 */
#include "gui/gnuplot/raw_printer.h"

#include <cups/cups.h>

#include <QFile>

#include "core/gnuplot/plot_files.h"

namespace kelmo {

bool printRawFile(const QString& printer, const QString& path) {
  if (printer.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 length = file.size();
  const QByteArray bytes = file.readAll();
  file.close();
  // A short read gives false. CUPS reads the file itself by name; the bytes read here are not
  // sent.
  if (bytes.size() != length) return false;

  const QByteArray destination = printer.toUtf8();
  const QByteArray filename = QFile::encodeName(path);
  cups_option_t* options = nullptr;
  // cupsAddOption allocates the array, and it is freed whatever the job's outcome; a job id of 0
  // means failure.
  const int optionCount = cupsAddOption("raw", "true", 0, &options);
  const int job = cupsPrintFile(destination.constData(), filename.constData(), kPrintJobName,
                                optionCount, options);
  cupsFreeOptions(optionCount, options);
  return job > 0;
}

}  // namespace kelmo
