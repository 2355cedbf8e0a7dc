// The menu command "Izvještaj o rezultatima...": the sweep report of the output file, written
// beside it and opened in the desktop's browser.

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>
#include <memory>

#include "core/experiment/parameter_file.h"
#include "core/report/report_writer.h"
#include "gui/analysis/canalizadlg.h"
#include "gui/analysis/sweep_report_job.h"
#include "gui/dialogs/cporukadlg.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/main_window/ckmdlg.h"

namespace kelmo {

namespace {

const QString kReportCaption = QStringLiteral("Izvještaj o rezultatima");

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

void CKmDlg::setDesktopOpener(DesktopOpener opener) { m_openOnDesktop = std::move(opener); }

void CKmDlg::onSweepReport() {
  // 1 - The output file, and where its report goes.
  const QString file = outputFile();
  if (file.isEmpty()) {
    m_dialogs.message(this, QString::fromUtf8(kNothingToAnalyse), MessageIcon::Information);
    return;
  }
  if (m_running) return;
  const QString reportFile = QFile::decodeName(reportPathFor(localPath(file)).c_str());
  if (QFileInfo::exists(reportFile) &&
      m_dialogs.question(
          this, kReportCaption,
          QStringLiteral("Datoteka %1 već postoji.\r\nŽelite li je zamijeniti?").arg(reportFile),
          kIconOutputFileQuestion, QStringLiteral("&Da"), QStringLiteral("&Ne")) != kAnswerFirst) {
    return;
  }

  // 2 - The run index, as the analysis reads it.
  auto progress = std::make_unique<CPorukaDlg>();
  if (!readRunIndex(file, progress)) return;

  // 3 - The report, with the experiment of the window's parameter file in its header.
  SweepReportRequest request;
  request.outputFile = localPath(file);
  request.reportFile = localPath(reportFile);
  request.temporaryDirectory = localPath(m_temporaryDirectory);
  const QString parameterFile = m_parameterFileEdit->text();
  if (!parameterFile.isEmpty()) {
    const LoadResult loaded = loadParameterFile(localPath(parameterFile), Experiment{});
    if (loaded.ok)
      request.experiment = ReportExperiment{fileNameOf(localPath(parameterFile)), loaded.record};
  }
  const SweepReportOutcome outcome =
      runSweepReportJob(m_runIndex.records(), request, m_gnuplotPath, *progress, this);
  progress.reset();
  if (outcome.status == SweepReportOutcome::Status::Cancelled) return;
  if (outcome.status != SweepReportOutcome::Status::Done) {
    m_dialogs.message(this, QString::fromStdString(outcome.message), MessageIcon::Warning);
    return;
  }

  // 4 - Into the browser.
  const QUrl url = QUrl::fromLocalFile(QFileInfo(reportFile).absoluteFilePath());
  const bool opened = m_openOnDesktop ? m_openOnDesktop(url) : QDesktopServices::openUrl(url);
  if (!opened) {
    m_dialogs.message(this,
                      QStringLiteral("Izvještaj je zapisan u datoteku %1,\r\nali ga ne mogu "
                                     "otvoriti u pregledniku.")
                          .arg(reportFile),
                      MessageIcon::Information);
  }
}

}  // namespace kelmo
