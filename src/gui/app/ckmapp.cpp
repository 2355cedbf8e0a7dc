#include "gui/app/ckmapp.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <csignal>

#include "gui/app/qt_translation.h"
#include "gui/app/start_seed.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/main_window/ckmdlg.h"

namespace kelmo {

QString programName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

std::unique_ptr<CKmDlg> startUp(const QStringList& arguments, DialogService& dialogs,
                                const QString& temporaryDirectory) {
  // 5 - The screen should be at least 800 x 600.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    if (area.width() < 800 || area.height() < 600) {
      dialogs.message(nullptr,
                      QStringLiteral("Za ispravan rad programa potrebno je podesiti\nrezoluciju "
                                     "na najmanje 800 x 600 točaka !"),
                      MessageIcon::Warning);
    }
  }

  // 6 - The command line; start-up goes on with what it held.
  const CommandLine line = parseCommandLine(arguments);
  if (line.error) dialogs.message(nullptr, commandLineErrorText(programName()));

  // 7 - The main window.
  CKmDlg::StartArguments start;
  start.parameterFile = line.parameterFile;
  start.outputFile = line.outputFile;
  start.temporaryDirectory = temporaryDirectory;
  start.seed = seedFromEnvironment();
  auto window = std::make_unique<CKmDlg>(dialogs, start);
  window->show();
  return window;
}

CKmApp::CKmApp(int& argc, char** argv) : QApplication(argc, argv) {
  // A file-size limit (ulimit -f) makes a write fail instead of ending the program: a run then
  // ends with the write error's message.
  std::signal(SIGXFSZ, SIG_IGN);
  installQtTranslation(*this);
  setWindowIcon(QIcon(QStringLiteral(":/icons/128.png")));
  m_temporaryDirectory =
      std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelmo-XXXXXX"));
  if (!m_temporaryDirectory->isValid()) m_temporaryDirectory.reset();
}

CKmApp::~CKmApp() { exitProcessing(); }

QString CKmApp::temporaryDirectory() const {
  return m_temporaryDirectory ? m_temporaryDirectory->path() : QString();
}

int CKmApp::run() {
  QtDialogService dialogs;
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  int code = 0;
  {
    std::unique_ptr<CKmDlg> window = startUp(arguments, dialogs, temporaryDirectory());
    code = exec();
  }
  exitProcessing();
  return code;
}

// The temporary directory is the program's own (made with mkdtemp semantics, mode 0700): only
// files this program made are in it.
void CKmApp::exitProcessing() {
  if (m_temporaryDirectory) {
    m_temporaryDirectory->remove();
    m_temporaryDirectory.reset();
  }
}

}  // namespace kelmo
