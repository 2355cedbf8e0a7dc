#pragma once

// The four options of the main window as the options sheet edits them.

#include <QString>

namespace kelmo {

struct Options {
  int workerPriority = 15;  // a THREAD_PRIORITY_* value, see CKmDretva
  QString gnuplotPath;
  QString configurationPath;
  bool useConfiguration = true;
};

// The folder the file dialogs start in and the default paths lie in: the current directory at the
// moment of the call, with a trailing slash.
QString workingDirectory();

}  // namespace kelmo
