// The start command: the checks of the output file and of the experiment, the question about an
// existing output file, and the run itself, nested in the command. One run at a time runs on the
// window's own thread: the engine's iteration hook lets the window process its events between two
// iterations, so the stop button, edits and their validation, loading and closing act while the
// run goes on. Several runs at once (the options) compute and write on other threads while the
// window shows their progress; they are the runs of kelmo-run --jobs with the window's seed.

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <utility>

#include "core/engine/engine.h"
#include "core/experiment/editor_rules.h"
#include "core/runner/output_file.h"
#include "core/runner/run_controller.h"
#include "core/runner/run_plan.h"
#include "core/sweep/background_sweep.h"
#include "core/sweep/sweep_file.h"
#include "core/sweep/sweep_plan.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/main_window/ckmdlg.h"
#include "gui/run/gui_iteration_hook.h"
#include "gui/run/indicated_output_file.h"
#include "gui/run/parallel_run_watch.h"
#include "gui/run/run_display.h"

namespace kelmo {

namespace {

const QString kStartCaption = QStringLiteral("Po&kreni\nevoluciju !");
const QString kStopCaption = QStringLiteral("Pre&kini\nevoluciju !");
const QString kResultsCaption = QStringLiteral("Prikaži\n&rezultate");
const QString kLatestResultCaption = QStringLiteral("Prikaži\n&rezultat");
const QString kCannotOpen = QStringLiteral("Ne mogu otvoriti izlaznu datoteku!");
const QString kCannotWrite = QStringLiteral("Ne mogu pisati u izlaznu datoteku!");

// Controls that a run disables: the mode, selection and representation buttons, the function
// number and the dimension (the bounds grid and the analysis button are kept apart).
constexpr int kLockedDuringRun[] = {1049, 1050, 1051, 1004, 1005, 1011, 1012, 1025, 1013};

// The P3 fields of the record, which a tournament run zeroes and puts back.
constexpr IntField kP3Fields[] = {IntField::P3MinPercent, IntField::P3MaxPercent,
                                  IntField::P3StepPercent, IntField::P3MinAbsolute,
                                  IntField::P3StepAbsolute};

// Runs `action` when the scope ends, however it ends.
template <typename Action>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(Action action) : m_action(std::move(action)) {}
  ~AtScopeEnd() { m_action(); }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  Action m_action;
};

}  // namespace

void CKmDlg::onStartEvolution() {
  // 1 - While running, the button stops the run after its current iteration.
  if (m_running) {
    requestStop();
    return;
  }
  commitPendingEdit();

  // 2 - The output file must be named, and must not be the file of the latest result line.
  const QString path = m_outputFileEdit->text();
  if (path.isEmpty()) {
    m_dialogs.message(this, QStringLiteral("Nije specificirana izlazna datoteka!"));
    return;
  }
  if (isLatestLineFile(QFile::encodeName(path).toStdString())) {
    m_dialogs.message(
        this, QStringLiteral("~tmpdata.tmp ne moze biti izlazna datoteka!!!\r\nMolim izaberite "
                             "ponovo."));
    return;
  }
  // An experiment that cannot run (a print format naming more variables than it has, values
  // outside the engine's limits) is refused before anything is asked or opened.
  if (const auto why = whyNotRunnable(m_record)) {
    m_dialogs.message(this, QString::fromUtf8(*why));
    return;
  }

  // Several runs at once lay the whole series out first.
  const int parallelRuns = m_parallelRuns;
  if (parallelRuns > 1 && !fitsInAPlan(m_record)) {
    m_dialogs.message(
        this,
        QStringLiteral("Niz ima previše kombinacija parametara za istodobne vrste (najviše %1)."
                       "\r\nU opcijama (KM Dretva) odaberite jednu vrstu odjednom.")
            .arg(static_cast<qint64>(kMaxPlannedCombinations)),
        MessageIcon::Warning);
    return;
  }

  // 3, 4 - Replace or extend an existing file; open it.
  const std::optional<OutputFile::OpenMode> mode = chooseOutputMode(path);
  if (!mode) return;
  const std::string local = QFile::encodeName(path).toStdString();
  if (parallelRuns > 1) {
    SweepFile file;
    if (!file.open(local, *mode == OutputFile::OpenMode::Append ? SweepFile::OpenMode::Append
                                                                : SweepFile::OpenMode::Overwrite)) {
      m_dialogs.message(this, kCannotOpen, MessageIcon::Warning);
      return;
    }
    runInParallel(file, parallelRuns);
    return;
  }
  IndicatedOutputFile output(m_resultIndicator);
  if (!output.open(local, *mode)) {
    m_dialogs.message(this, kCannotOpen, MessageIcon::Warning);
    return;
  }

  // 5
  runExperiment(output);
}

std::optional<OutputFile::OpenMode> CKmDlg::chooseOutputMode(const QString& path) {
  const std::string local = QFile::encodeName(path).toStdString();
  switch (probeOutputFile(local)) {
    case OutputFileState::Missing:
      return OutputFile::OpenMode::Overwrite;
    case OutputFileState::Writable: {
      const int answer = m_dialogs.question(
          this, path,
          QStringLiteral("Izlazna datoteka sadrži rezultate prethodnih mjerenja. Sadržaj datoteke "
                         "se može zamijeniti novim podacima ili se novi mogu dodati iza starih "
                         "podataka."),
          kIconOutputFileQuestion, QStringLiteral("Obriši stare"), QStringLiteral("Dodaj nove"));
      if (answer == kAnswerFirst) return OutputFile::OpenMode::Overwrite;
      if (answer == kAnswerSecond) return OutputFile::OpenMode::Append;
      return std::nullopt;
    }
    case OutputFileState::ReadOnly:
      m_dialogs.message(this, kCannotWrite, MessageIcon::Warning);
      return std::nullopt;
    case OutputFileState::Unknown:
      break;
  }
  m_dialogs.message(this, kCannotOpen, MessageIcon::Warning);
  return std::nullopt;
}

void CKmDlg::enterRunningState() {
  m_startButton->setText(kStopCaption);
  m_resultsButton->setText(kLatestResultCaption);
  m_running = true;
  setRunControls(true);
  m_stopRequest = false;
}

void CKmDlg::leaveRunningState(bool written) {
  markRunIndexOutOfDate();
  m_runProgress->setValue(0);
  m_totalProgress->setValue(0);
  m_resultIndicator->clear();
  m_startButton->setText(kStartCaption);
  m_resultsButton->setText(kResultsCaption);
  m_running = false;
  setRunControls(false);

  // A write that failed (a full disk, say) is not a finished experiment.
  if (!written) m_dialogs.message(this, kCannotWrite, MessageIcon::Warning);
  if (m_closeAfterRun) close();
}

void CKmDlg::runExperiment(OutputFile& output) {
  // 1 - The window in its running state.
  enterRunningState();

  GuiIterationHook hook(m_stopRequest, m_runProgress, m_totalProgress);
  RunDisplay display(m_status, {m_runLabel, m_timeLeft}, *m_engine, &hook,
                     [this] { writeP3Fields(); });
  RunController controller(*m_engine, m_record, output, hook, display, m_projectName.toStdString());
  {
    // The controller is reachable only while it is on the stack.
    m_controller = &controller;
    if (m_record.tournament()) {
      m_p3AsSet =
          TournamentSave{m_record.p3Percent, m_record.p3MinAbsolute, m_record.p3StepAbsolute};
    }
    AtScopeEnd forget([this] {
      m_controller = nullptr;
      m_p3AsSet.reset();
    });
    display.start();
    // 2 to 4, 6 - Tournament P3, total work, every combination of the mode, P3 put back.
    controller.runExperiment();
    // 5
    display.finish();
  }
  const bool written = output.close();

  // 7 - Back to the idle state.
  leaveRunningState(written);
}

void CKmDlg::runInParallel(SweepFile& file, int workers) {
  // 1 - The window in its running state.
  enterRunningState();

  // 2 - The series laid out with its seed: the state of the window's random source, which then
  // moves on, so that the next series draws other runs (as one run after the other would).
  const SweepPlan plan =
      makeSweepPlan(m_record, m_projectName.toStdString(), m_engine->random().state(), {});
  m_engine->random().rand15();
  // A tournament series shows its P3 values zeroed while it runs, and puts them back unless
  // another experiment was loaded meanwhile.
  std::optional<TournamentSave> zeroed;
  if (m_record.tournament()) {
    m_p3AsSet = TournamentSave{m_record.p3Percent, m_record.p3MinAbsolute, m_record.p3StepAbsolute};
    zeroed = zeroP3ForTournament(m_record);
    writeP3Fields();
  }

  // 3, 4 - The runs, on threads of their own; this thread shows how they go.
  auto counts = std::make_unique<Engine>();  // the sweep's iteration and work, for the display
  RunDisplay display(m_status, {m_runLabel, m_timeLeft}, *counts, nullptr, {});
  BackgroundSweep::Outcome outcome;
  {
    BackgroundSweep sweep(plan, file, workers, kTmpDataFileName);
    ParallelRunWatch watch(sweep, plan,
                           {&display, m_runProgress, m_totalProgress, m_resultIndicator}, *counts,
                           m_stopRequest);
    display.start();
    watch.runUntilDone();
    // 5 - A series that did not end is cut back to its last complete combination.
    outcome = sweep.finish();
    display.finish();
  }

  // 6
  if (zeroed && m_p3AsSet) {
    restoreP3(m_record, *zeroed);
    writeP3Fields();
  }
  m_p3AsSet.reset();

  // 7 - Back to the idle state.
  if (outcome.pool.noWorker) {
    m_dialogs.message(this, QStringLiteral("Ne mogu pokrenuti dretve za istodobne vrste!"),
                      MessageIcon::Warning);
  }
  leaveRunningState(outcome.fileOk);
}

void CKmDlg::setRunControls(bool running) {
  for (int id : kLockedDuringRun) m_controls.value(id)->setEnabled(!running);
  m_boundsGrid->setEnabled(!running);
  m_reportAction->setEnabled(!running);  // the file is still being written
  if (running) {
    m_analysisEnabledBeforeRun = m_analysisButton->isEnabled();
    m_analysisButton->setEnabled(false);
  } else {
    m_controls.value(1013)->setEnabled(dimensionEditable(m_record.RBR_FJE, false));
    m_analysisButton->setEnabled(m_analysisEnabledBeforeRun);
  }
}

void CKmDlg::writeP3Fields() {
  for (IntField field : kP3Fields) {
    m_intEdits[static_cast<std::size_t>(field)]->setText(
        QString::number(fieldValue(m_record, field)));
  }
}

void CKmDlg::refreshRunSettings() {
  if (m_controller) m_controller->refreshLiveSettings();
}

Experiment CKmDlg::experimentAsSet() const {
  Experiment experiment = m_record;
  if (m_p3AsSet) restoreP3(experiment, *m_p3AsSet);
  return experiment;
}

}  // namespace kelmo
