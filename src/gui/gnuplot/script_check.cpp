/*
 * Fills the program's question text with the line's number, source and content. Only the first
 * answer, "Da", lets the plot go on; "Ne" abandons it.
 */
#include "gui/gnuplot/script_check.h"

#include "core/common/cp1250.h"
#include "gui/dialogs/dialog_service.h"

namespace kelmo {

namespace {

// The line as text for the question: the file's Windows-1250, control characters as "?".
QString shownLine(const std::string& bytes) {
  // Control characters other than tab become "?", so a stray carriage return or escape cannot
  // reshape the question's text.
  QString text = QString::fromStdString(cp1250ToUtf8(bytes));
  for (QChar& c : text) {
    if (c.unicode() < 0x20 && c != QLatin1Char('\t')) c = QLatin1Char('?');
  }
  return text;
}

}  // namespace

bool allowScriptCommands(DialogService& dialogs, QWidget* parent, const QString& source,
                         const std::optional<ShellAccess>& access) {
  if (!access) return true;
  // The lowest placeholder gets the line number, and the next two get the source and the shown
  // line.
  const QString text = QString::fromUtf8(kShellAccessQuestion)
                           .arg(static_cast<qulonglong>(access->line))
                           .arg(source, shownLine(access->text));
  return dialogs.question(parent, QStringLiteral("Gnuplot"), text, kIconOutputFileQuestion,
                          QStringLiteral("Da"), QStringLiteral("Ne")) == kAnswerFirst;
}

}  // namespace kelmo
