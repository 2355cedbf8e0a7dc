#pragma once

// The command line: [-u <parameter file>] [-i <output file>], also with "/" as the switch
// character, the name directly after the switch or after one blank. It is read by a state machine
// over the arguments, each boundary between two arguments counting as one blank. A blank inside
// one argument is part of the file name it belongs to (names that the desktop passes as one
// argument may contain blanks) once that name has begun; elsewhere it separates as on a
// command line typed as one string.

#include <QString>
#include <QStringList>

namespace kelmo {

struct CommandLine {
  QString parameterFile;  // after -u; empty when absent
  QString outputFile;     // after -i; empty when absent
  bool error = false;     // the line does not have the form above; the names hold what was read
};

// `arguments` without the program name.
CommandLine parseCommandLine(const QStringList& arguments);

// "Greška u parametrima komandne linije!\nFormat: <program> [-u ...] [-i ...]".
QString commandLineErrorText(const QString& programName);

}  // namespace kelmo
