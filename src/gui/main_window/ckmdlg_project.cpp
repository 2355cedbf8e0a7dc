// Project commands: load and save the parameter file, choose the output file, and the question
// that protects unsaved changes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "core/experiment/editor_rules.h"
#include "core/experiment/parameter_file.h"
#include "core/runner/run_controller.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/main_window/ckmdlg.h"
#include "gui/main_window/validation_guard.h"

namespace kelmo {

namespace {

const QString kParameterFilter =
    QStringLiteral("Ulazne datoteke (*.ul)|*.ul|Sve datoteke (*.*)|*.*||");
const QString kOutputFilter =
    QStringLiteral("Izlazne datoteke (*.izl)|*.izl|Sve datoteke (*.*)|*.*||");

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

void CKmDlg::setProjectName(const QString& name) {
  m_projectName = name;
  setWindowTitle(QStringLiteral("Kelmo - ") + name);
}

// File dialogs start in the folder of the last file chosen in one, or in the current directory.
QString CKmDlg::dialogDirectory() const {
  return m_lastDialogDirectory.isEmpty() ? QDir::currentPath() : m_lastDialogDirectory;
}

void CKmDlg::rememberDialogDirectory(const QString& path) {
  m_lastDialogDirectory = QFileInfo(path).absolutePath();
}

bool CKmDlg::askToSaveChanges() {
  if (!m_modified) return true;
  const int answer =
      m_dialogs.question(this, QStringLiteral("KM"),
                         QStringLiteral("\nProjekt ") + m_projectName +
                             QStringLiteral(" je mijenjan!\nDa li želite snimiti izmjene?"),
                         kIconSaveQuestion, QStringLiteral("Da"), QStringLiteral("Ne"));
  if (answer == kAnswerFirst) {
    // A cancelled save dialog lets the command go on; a save that failed keeps the changes on
    // screen by abandoning it.
    return saveParameters() != SaveOutcome::Failed;
  }
  return answer == kAnswerSecond;
}

void CKmDlg::onLoadParameters() {
  commitPendingEdit();
  if (!askToSaveChanges()) return;
  m_modified = false;
  FileDialogRequest request;
  request.title = QStringLiteral("Učitavanje datoteke s parametrima");
  request.filter = kParameterFilter;
  request.directory = dialogDirectory();
  request.mustExist = true;
  const QString path = m_dialogs.openFile(this, request);
  if (path.isEmpty()) return;
  rememberDialogDirectory(path);
  loadParameters(path, QFileInfo(path).fileName());
}

bool CKmDlg::loadParameters(const QString& path, const QString& projectName) {
  GuardScope guard(m_validationGuard);
  const LoadResult loaded = loadParameterFile(localPath(path), m_record, m_runValues);
  if (!loaded.ok) {
    // The file could not be read completely: the window keeps its experiment.
    showMessages(loaded.messages);
    return false;
  }

  // 1, 2 - Path, project name, caption and the proposed output file.
  m_parameterFileEdit->setText(path);
  setProjectName(projectName);
  m_outputFileEdit->setText(QFile::decodeName(QByteArray::fromStdString(loaded.proposedOutput)));
  markRunIndexOutOfDate();
  // 3 - A run in progress stops after its current iteration.
  requestStop();
  // 7 - What the file said about its values.
  showMessages(loaded.messages);

  // 8, 9 - The record into the grids and the controls. A run in progress keeps reading the same
  // record, which now holds another experiment.
  m_record = loaded.record;
  if (m_controller) m_controller->recordReplaced();
  m_p3AsSet.reset();
  m_runValues = loaded.runValues;
  fillBoundsGrid();
  fillDataPointGrid();
  writeRecordToControls();
  m_printFormatEdit->setText(QString::fromStdString(m_record.printFormat));
  applySelectionControls();
  applyRepresentationControls();
  applyFunctionEnabling(dimensionEditable(m_record.RBR_FJE, m_running),
                        dataPointsEditable(m_record.RBR_FJE));
  m_totalLength->setText(QString::fromStdString(totalLengthLabel(m_record)));
  refreshIterationScale();

  // 10, 11 - The mode of the file, applied as its button does, then a validation.
  onModeChosen(loaded.series ? Mode::Series1 : Mode::Single);
  validateGuarded();
  return true;
}

void CKmDlg::onSaveParameters() {
  commitPendingEdit();
  saveParameters();
}

CKmDlg::SaveOutcome CKmDlg::saveParameters() {
  FileDialogRequest request;
  request.title = QStringLiteral("Spremanje datoteke s parametrima");
  request.filter = kParameterFilter;
  request.directory = dialogDirectory();
  request.proposedName = m_projectName;
  request.defaultSuffix = QStringLiteral("ul");
  request.confirmOverwrite = true;
  const QString path = m_dialogs.saveFile(this, request);
  if (path.isEmpty()) return SaveOutcome::Cancelled;
  rememberDialogDirectory(path);

  std::string error;
  if (!writeParameterFile(localPath(path), experimentAsSet(), &error)) {
    m_dialogs.message(this,
                      QStringLiteral("Ne mogu spremiti datoteku %1 !\r\n%2")
                          .arg(path, QString::fromStdString(error)),
                      MessageIcon::Warning);
    return SaveOutcome::Failed;
  }
  m_parameterFileEdit->setText(path);
  setProjectName(QFileInfo(path).fileName());
  m_modified = false;
  return SaveOutcome::Saved;
}

void CKmDlg::onChooseOutputFile() {
  FileDialogRequest request;
  request.title = QStringLiteral("Odaberite postojeću ili specificirajte novu izlaznu datoteku");
  request.filter = kOutputFilter;
  request.directory = dialogDirectory();
  request.defaultSuffix = QStringLiteral("izl");
  const QString path = m_dialogs.openFile(this, request);
  if (path.isEmpty()) return;
  rememberDialogDirectory(path);
  if (isLatestLineFile(QFile::encodeName(path).toStdString())) {
    m_dialogs.message(
        this, QStringLiteral("~tmpdata.tmp ne moze biti izlazna datoteka!!!\r\nMolim izaberite "
                             "ponovo."));
    return;
  }
  m_outputFileEdit->setText(path);
  markRunIndexOutOfDate();
}

}  // namespace kelmo
