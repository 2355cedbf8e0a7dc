// The show-results command: the latest result line while a run goes on, one chosen run of a
// series "Niz eksperimenata 1", or the whole output file, as text or through gnuplot.

#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <memory>

#include "gui/dialogs/cporukadlg.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/main_window/ckmdlg.h"
#include "gui/results/codabirrezdlg.h"
#include "gui/results/crezdlg.h"
#include "gui/results/poruka_read_progress.h"
#include "gui/results/results_gnuplot.h"

namespace kelmo {

namespace {

const QString kNothingToShow =
    QStringLiteral("Nema nikakvih rezultata za prikaz!\nMolim specificirajte izlaznu datoteku");
// During a run it holds only the result line printed last; relative to the current directory.
const QString kLatestResultFile = QStringLiteral("~tmpdata.tmp");

}  // namespace

void CKmDlg::onShowResults() {
  // 1
  const QString file = outputFile();
  if (file.isEmpty()) {
    m_dialogs.message(this, kNothingToShow, MessageIcon::Information);
    return;
  }
  const bool chooseOneRun = m_record.mode == Mode::Series1;

  // 2 - As text.
  if (m_resultsText->isChecked()) {
    if (m_running) {
      CRezDlg view(m_dialogs, this, kLatestResultFile);
      view.exec();
      m_resultIndicator->clear();
    } else if (chooseOneRun) {
      chooseRun(COdabirRezDlg::ShowAsText, file);
    } else {
      CRezDlg view(m_dialogs, this, file);
      view.exec();
    }
    return;
  }

  // 3 - Through gnuplot, once it is there.
  ResultsGnuplot* gnuplot = resultsGnuplot();
  if (!gnuplot) return;
  QStringList scripts;
  if (m_running) {
    scripts << kLatestResultFile;
    m_resultIndicator->clear();
  } else if (chooseOneRun) {
    // Enter (or "Prekini" while the lists fill) starts gnuplot without a script.
    const int chosen = chooseRun(COdabirRezDlg::ShowWithGnuplot, file);
    if (chosen < 0 || chosen == kSelectionCancel) return;
  } else {
    scripts << file;
  }
  gnuplot->start(scripts);
}

bool CKmDlg::readRunIndex(const QString& file, std::unique_ptr<CPorukaDlg>& progress) {
  {
    PorukaReadProgress reading(*progress, this);
    std::string message;
    if (!m_runIndex.read(QFile::encodeName(file).toStdString(), reading, message)) {
      progress.reset();
      m_runIndexCurrent = false;
      if (!message.empty()) {
        m_dialogs.message(this, QString::fromStdString(message), MessageIcon::Warning);
      }
      return false;
    }
  }
  m_runIndexCurrent = true;
  return true;
}

int CKmDlg::chooseRun(int displayMode, const QString& file) {
  auto progress = std::make_unique<CPorukaDlg>();
  if (!readRunIndex(file, progress)) return -1;
  COdabirRezDlg selection(m_dialogs, this, static_cast<COdabirRezDlg::DisplayMode>(displayMode),
                          file, m_runIndex.records(), std::move(progress), resultsGnuplot());
  return selection.exec();
}

}  // namespace kelmo
