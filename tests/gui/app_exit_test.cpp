// The application object itself: its private temporary directory exists while the program runs
// and is removed, with what the program put into it, when the main window has closed; files
// outside it are never touched. A file-size limit makes a write fail rather than end the program.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>

#include "gui/app/ckmapp.h"
#include "gui/main_window/ckmdlg.h"

using namespace kelmo;

int main(int argc, char** argv) {
  // The application's own arguments would be read as Kelmo's command line: give it none.
  int appArgc = 1;
  std::signal(SIGXFSZ, SIG_DFL);  // as a shell starts the program
  CKmApp app(appArgc, argv);
  (void)argc;

  // Under a file-size limit (ulimit -f) a write past it fails with EFBIG, so a run ends with the
  // write error's message instead of the program ending by SIGXFSZ.
  {
    const QString limited =
        QDir::tempPath() + "/kelmo-fsize-" + QString::number(QCoreApplication::applicationPid());
    const int fd = ::open(limited.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) qFatal("cannot write the file-size test file");
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const ssize_t written = ::write(fd, "more than sixteen bytes", 23);
    const ssize_t beyond = ::write(fd, "x", 1);
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::close(fd);
    QFile::remove(limited);
    if (written != 16 || beyond != -1 || error != EFBIG)
      qFatal("a write past the limit did not fail");
  }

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
