#pragma once

// The options of the main window as the options sheet edits them. Like the others, the number of
// runs computed at once is kept only while the program runs.

#include <QString>

namespace kelmo {

struct Options {
  int workerPriority = 15;  // a THREAD_PRIORITY_* value, see CKmDretva
  QString gnuplotPath;
  QString configurationPath;
  bool useConfiguration = true;
  int parallelRuns = 1;  // runs of a series computed at once; 1: one after the other
};

// The folder the file dialogs start in and the default paths lie in: the current directory at the
// moment of the call, with a trailing slash.
QString workingDirectory();

}  // namespace kelmo
