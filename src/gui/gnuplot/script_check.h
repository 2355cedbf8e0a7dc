#pragma once

// The question before gnuplot runs commands that came from a file (result lines, a run's
// script, the latest result line): a line through which gnuplot could run a program or write a
// file is named, and only "Da" lets the plot go on.

#include <QString>
#include <optional>

#include "core/gnuplot/shell_access.h"

class QWidget;

namespace kelmo {

class DialogService;

// True when there is no such line or the user answers "Da". `source` names the file the commands
// come from.
bool allowScriptCommands(DialogService& dialogs, QWidget* parent, const QString& source,
                         const std::optional<ShellAccess>& access);

}  // namespace kelmo
