#pragma once

// The frame every plot shares: the gnuplot settings read afresh at each start, the save dialogs
// of the output targets, the temporary command and data files, starting gnuplot with its console
// and printing its printer file. A plot runs: choose the target (formats 1-3), write its files,
// build the command, launch, and for the printer format print after gnuplot.
//
// The frame owns the console of every gnuplot it started; destroying it (Kelmo closing) ends
// those that still run and closes every plot window of its gnuplots, including those a finished
// gnuplot left on screen. Failures are reported through the DialogService with the program's
// messages.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gnuplot/gnuplot_command.h"
#include "core/gnuplot/gnuplot_options.h"
#include "core/gnuplot/gnuplot_scripts.h"

class QWidget;

namespace kelmo {

class DialogService;
class GnuplotConsole;
class PrinterChooser;

class GnuplotFrame {
 public:
  struct Settings {
    std::function<GnuplotPaths()> paths;          // the main window's options, read at each use
    std::function<QString()> temporaryDirectory;  // the program's private temporary folder
  };

  GnuplotFrame(DialogService& dialogs, Settings settings);
  ~GnuplotFrame();
  GnuplotFrame(const GnuplotFrame&) = delete;
  GnuplotFrame& operator=(const GnuplotFrame&) = delete;

  // The screen terminal with its options, given to gnuplot as GNUTERM ("dumb" in tests).
  void setTerminal(const QString& terminal) { m_terminal = terminal; }
  void setPrinterChooser(std::unique_ptr<PrinterChooser> chooser);

  // The save dialog of formats 1-3, opened in the current working folder. Nothing when
  // cancelled (the plot is then abandoned without a message) or for the other formats; nothing
  // after a message when the name holds a line break, which no script line can carry.
  std::optional<OutputTarget> chooseOutputTarget(QWidget* parent, GnuplotOutputFormat format);

  // Writes `bytes` into a new temporary file with the prefix ("KMP" scripts, "KMD" data) and
  // returns its full path; empty after showing the message when that fails.
  QString writeTemporaryFile(QWidget* parent, std::string_view prefix, std::string_view bytes);

  // Removes a printer file left by an earlier plot, so a cancelled plot leaves none.
  static void removePrinterFile();

  // The command of the current settings for `scripts`; `takesConfiguration` as the plot says.
  // Scripts are read as Windows-1250 (`set encoding cp1250` before them), unless one says
  // otherwise itself (see plotTextEncoding()).
  GnuplotCommand command(const QStringList& scripts, bool takesConfiguration) const;

  // Starts gnuplot with its console, shown on top (over a modal dialog that is open, and usable
  // while it stays open). Null after showing the message when it cannot be started.
  GnuplotConsole* launch(QWidget* parent, const GnuplotCommand& command, bool interactive);

  // The printer format after the launch: waits for gnuplot to end (the window stays painted,
  // its commands wait), then prints the printer file if gnuplot wrote one.
  void printAfterGnuplot(QWidget* parent, GnuplotConsole* console);

  const std::vector<QPointer<GnuplotConsole>>& consoles() const { return m_consoles; }

 private:
  // The private temporary folder, as gnuplot's TMPDIR (see gnuplot_processes.h); empty when a
  // plot window's socket path in it would be too long.
  QString plotSocketFolder() const;

  DialogService& m_dialogs;
  Settings m_settings;
  // Literal text: run titles such as "V_POP=50" must not turn "_" into a subscript.
  QString m_terminal = QStringLiteral("qt noenhanced");
  std::unique_ptr<PrinterChooser> m_printerChooser;
  std::vector<QPointer<GnuplotConsole>> m_consoles;
  // The environment mark of this frame's gnuplots (see gnuplot_processes.h), and how many it
  // started: each gets the prefix and its number.
  std::string m_markPrefix;
  int m_launched = 0;
};

}  // namespace kelmo
