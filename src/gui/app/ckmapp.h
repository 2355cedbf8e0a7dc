#pragma once

// The application: checks the screen, reads the command line, shows the main window and, when it
// has closed, removes the program's private temporary directory.

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "gui/app/command_line.h"

namespace kelmo {

class CKmDlg;
class DialogService;

// Start-up without the event loop: the screen check, the command line (with its message) and the
// main window, shown. Tests call this with their own dialogs and arguments.
std::unique_ptr<CKmDlg> startUp(const QStringList& arguments, DialogService& dialogs,
                                const QString& temporaryDirectory = QString());

// The program's name in messages: its executable's file name without extension.
QString programName();

class CKmApp : public QApplication {
  Q_OBJECT

 public:
  CKmApp(int& argc, char** argv);
  ~CKmApp() override;

  // Runs the program: start-up, the main window's life, exit processing. Returns the exit code.
  int run();

  // The private temporary directory (plot scripts and data files), or empty if it could not be
  // made. It is removed with everything in it when the program ends.
  QString temporaryDirectory() const;

 private:
  void exitProcessing();

  std::unique_ptr<QTemporaryDir> m_temporaryDirectory;
};

}  // namespace kelmo
