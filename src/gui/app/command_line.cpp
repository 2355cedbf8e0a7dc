/*
 * Parses the command line one character at a time through `feed`, a state machine that grows the
 * parameter or output file name and moves to Error on anything unexpected. Error absorbs every
 * later character, so the names keep what was read before it.
 */
#include "gui/app/command_line.h"

namespace kelmo {

namespace {

enum class State {
  BetweenArguments,  // 1
  AfterSwitch,       // 2
  AfterU,            // 3
  InParameterFile,   // 4
  AfterI,            // 5
  InOutputFile,      // 6
  Error,             // 7
};

bool isBlankCharacter(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
  CommandLine result;
  State state = State::BetweenArguments;
  const auto feed = [&](QChar c, bool blank) {
    switch (state) {
      case State::BetweenArguments:
        if (c == QLatin1Char('-') || c == QLatin1Char('/')) {
          state = State::AfterSwitch;
        } else if (!blank) {
          state = State::Error;
        }
        break;
      case State::AfterSwitch:
        // Only lowercase u and i follow a switch. A blank there, as in "- u", is an error.
        if (!blank && c == QLatin1Char('u')) {
          state = State::AfterU;
        } else if (!blank && c == QLatin1Char('i')) {
          state = State::AfterI;
        } else {
          state = State::Error;
        }
        break;
      case State::AfterU:
        // A single blank straight after the letter is skipped, so both "-ufile" and "-u file"
        // work. A second blank, as in "-u  file", ends an empty name, and the "file" that follows
        // is an error.
        state = State::InParameterFile;
        if (!blank) result.parameterFile += c;
        break;
      case State::InParameterFile:
        if (blank) {
          state = State::BetweenArguments;
        } else {
          result.parameterFile += c;
        }
        break;
      case State::AfterI:
        state = State::InOutputFile;
        if (!blank) result.outputFile += c;
        break;
      case State::InOutputFile:
        if (blank) {
          state = State::BetweenArguments;
        } else {
          result.outputFile += c;
        }
        break;
      case State::Error:
        break;
    }
  };

  for (qsizetype a = 0; a < arguments.size(); ++a) {
    // Two arguments "-u" "a.txt" read as "-u a.txt", because the boundary feeds one blank.
    if (a > 0) feed(QLatin1Char(' '), true);
    for (const QChar c : arguments[a]) {
      // A blank inside an argument belongs to a name that has begun in it.
      const bool inName = (state == State::InParameterFile && !result.parameterFile.isEmpty()) ||
                          (state == State::InOutputFile && !result.outputFile.isEmpty());
      // Example, one argument "-u my file.txt". The blank after u separates, since the name is
      // still empty. The blank after "my" is kept, so the name is "my file.txt".
      feed(c, isBlankCharacter(c) && !inName);
    }
  }
  // Only the Error state counts. A line ending early, such as a lone "-u" or "-", is not an error
  // and leaves the name empty.
  result.error = state == State::Error;
  return result;
}

QString commandLineErrorText(const QString& programName) {
  return QStringLiteral("Greška u parametrima komandne linije!\nFormat: ") + programName +
         QStringLiteral(" [-u <ime datoteke s parametrima>] [-i <ime izlazne datoteke>]");
}

}  // namespace kelmo
