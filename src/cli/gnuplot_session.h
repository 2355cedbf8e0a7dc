#pragma once

// gnuplot started ahead of its work: it loads its libraries while the caller still reads its
// data, then runs one script named on its standard input ("load '<script>'") and ends. Started
// as the other plots start it: an argument vector, no shell; its output goes nowhere, its errors
// into a private temporary file.

#include <sys/types.h>

#include <string>

#include "core/report/report_writer.h"

namespace kelmo {

class GnuplotSession {
 public:
  // Starts `program` (looked up in PATH when it has no slash). Whether it started shows in run().
  explicit GnuplotSession(const std::string& program);
  // A session that ran no script is ended by closing its input.
  ~GnuplotSession();
  GnuplotSession(const GnuplotSession&) = delete;
  GnuplotSession& operator=(const GnuplotSession&) = delete;

  // Loads the script (a path without line breaks), waits for gnuplot to end and returns how it
  // ended. Only once per session.
  ReportGnuplotRun run(const std::string& scriptPath);

 private:
  // Closes gnuplot's input and waits for it; its exit status, or -1.
  int finish();

  pid_t pid_ = -1;
  int input_ = -1;   // the write end of gnuplot's standard input
  int errors_ = -1;  // gnuplot's standard error (an unlinked temporary file)
};

}  // namespace kelmo
