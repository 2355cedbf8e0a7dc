#pragma once

// What the results commands need of gnuplot. The main window owns the implementation; tests put
// a recording fake in its place.

#include <QStringList>

#include "core/runner/run_index.h"

namespace kelmo {

class ResultsGnuplot {
 public:
  virtual ~ResultsGnuplot() = default;

  // Starts gnuplot on `scripts` (none: an interactive gnuplot), after the configuration file
  // when the options say to use it. Failures are reported to the user here.
  virtual void start(const QStringList& scripts) = 0;

  // Writes the script of one run (the title line, then the run's result lines copied from
  // `outputFile`) and starts gnuplot on it. Failures are reported to the user here.
  virtual void showRun(const QString& outputFile, const QString& title,
                       const RunRecord& record) = 0;
};

}  // namespace kelmo
