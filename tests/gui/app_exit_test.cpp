// The application object itself: its private temporary directory exists while the program runs
// and is removed, with what the program put into it, when the main window has closed; files
// outside it are never touched.

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "gui/app/ckmapp.h"
#include "gui/main_window/ckmdlg.h"

using namespace kelmo;

int main(int argc, char** argv) {
  // The application's own arguments would be read as Kelmo's command line: give it none.
  int appArgc = 1;
  CKmApp app(appArgc, argv);
  (void)argc;

  const QString directory = app.temporaryDirectory();
  if (directory.isEmpty() || !QDir(directory).exists()) qFatal("no private temporary directory");
  if (!QFileInfo(directory).fileName().startsWith("kelmo-")) qFatal("unexpected directory name");
  if ((QFile::permissions(directory) & (QFile::ReadGroup | QFile::ReadOther)) != 0) {
    qFatal("the temporary directory is readable by others");
  }
  QFile made(directory + "/KMD1.TMP");
  if (!made.open(QIODevice::WriteOnly)) qFatal("cannot write into the temporary directory");
  made.close();
  // A file of another program with a name Kelmo's own files could have.
  const QString foreign = QDir::tempPath() + "/KMD-not-ours-" +
                          QString::number(QCoreApplication::applicationPid()) + ".TMP";
  QFile other(foreign);
  if (!other.open(QIODevice::WriteOnly)) qFatal("cannot write the foreign file");
  other.close();

  bool windowSeen = false;
  QTimer::singleShot(200, [&windowSeen] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* window = qobject_cast<CKmDlg*>(widget); window && window->isVisible()) {
        windowSeen = window->windowTitle() == "Kelmo - default";
        window->close();
      }
    }
  });
  const int code = app.run();

  const bool removed = !QDir(directory).exists();
  const bool foreignKept = QFile::exists(foreign);
  QFile::remove(foreign);
  if (!windowSeen) qFatal("the main window was not shown");
  if (code != 0) qFatal("exit code %d", code);
  if (!removed) qFatal("the temporary directory is still there");
  if (!foreignKept) qFatal("a file Kelmo did not make was deleted");
  qInfo("PASS: temporary directory removed at exit, foreign file kept");
  return 0;
}
