#pragma once

// The main window: the editor of the current experiment and the hub of every command. It hands
// the texts of its fields to the core's validation and loader and shows what they return; the
// rules of the experiment live in the core. Message boxes and file dialogs go through the
// injected DialogService.

#include <QHash>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/experiment/experiment.h"
#include "core/experiment/validation.h"
#include "core/runner/output_file.h"
#include "core/runner/run_index.h"
#include "core/runner/run_plan.h"
#include "gui/options/options.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QUrl;

namespace kelmo {

class AnalysisGnuplot;
class CAnalizaDlg;
class CKmDretva;
class CPorukaDlg;
class CMSFlexGrid;
class DialogService;
class Engine;
class HelpWindow;
class IterationScale;
class ResultsGnuplot;
class RunController;
class SpinButton;
class StatusPanes;
class SweepFile;

class CKmDlg : public QMainWindow {
  Q_OBJECT

 public:
  // What the command line named: a parameter file to load and an output file to show.
  struct StartArguments {
    QString parameterFile;
    QString outputFile;
    QString temporaryDirectory;         // the program's private temporary directory
    std::optional<std::uint32_t> seed;  // the engine's seed; the current time when empty
  };

  // Worker priorities as the options name them (the Windows thread priority values).
  static constexpr int kDefaultWorkerPriority = 15;

  CKmDlg(DialogService& dialogs, const StartArguments& arguments, QWidget* parent = nullptr);
  ~CKmDlg() override;

  const Experiment& experiment() const { return m_record; }
  const RunValues& runValues() const { return m_runValues; }
  Mode mode() const { return m_record.mode; }
  bool isModified() const { return m_modified; }
  const QString& projectName() const { return m_projectName; }
  QString outputFile() const;
  bool isRunning() const { return m_running; }
  bool stopRequested() const { return m_stopRequest; }
  // The run index of the output file is read again at its next use.
  void markRunIndexOutOfDate() {
    m_runIndex.markOutOfDate();
    m_runIndexCurrent = false;
  }
  bool runIndexOutOfDate() const { return !m_runIndexCurrent; }
  // The run records of the output file as last read (valid after a successful read).
  const RunIndex& runIndex() const { return m_runIndex; }
  StatusPanes* statusPanes() const { return m_status; }
  HelpWindow* helpWindow() const { return m_help.get(); }
  CKmDretva* worker() const { return m_worker.get(); }
  const QString& gnuplotPath() const { return m_gnuplotPath; }
  const QString& configurationPath() const { return m_configurationPath; }
  const QString& temporaryDirectory() const { return m_temporaryDirectory; }
  bool useConfiguration() const { return m_useConfiguration != 0; }
  int parallelRuns() const { return m_parallelRuns; }
  // The options as the sheet edits them; applyOptions() takes them over as a confirmed sheet
  // does (the worker priority at once).
  Options options() const;
  void applyOptions(const Options& options);
  // Gnuplot for the results commands; tests put a fake in its place.
  ResultsGnuplot* resultsGnuplot() const { return m_gnuplotForResults.get(); }
  void setResultsGnuplot(std::unique_ptr<ResultsGnuplot> gnuplot);
  // Gnuplot for the analysis; without one it plots through the results plots' frame.
  void setAnalysisGnuplot(std::unique_ptr<AnalysisGnuplot> gnuplot);
  // Opens a finished report in the desktop's browser; tests put a recording fake in its place.
  using DesktopOpener = std::function<bool(const QUrl&)>;
  void setDesktopOpener(DesktopOpener opener);
  // The analysis dialog while it is open (tests drive it from inside its modal loop).
  CAnalizaDlg* openAnalysis() const { return m_openAnalysis; }

  // Loads a parameter file into the record and the controls. On a file that cannot be read the
  // message is shown and the window keeps its experiment. Returns whether it loaded.
  bool loadParameters(const QString& path, const QString& projectName);

  // A run in progress stops after its current iteration.
  void requestStop() { m_stopRequest = true; }

 public slots:
  void onLoadParameters();    // 1000
  void onSaveParameters();    // 1018
  void onChooseOutputFile();  // 1030
  void onStartEvolution();    // 1001: starts a run, or stops the run in progress
  void onShowResults();       // 1039: the output file, one run of it or the latest result
  void onAnalysis();          // 1044: the analysis of the output file's series
  void onSweepReport();       // "Izvještaj o rezultatima...": the report beside the output file
  void onAbout();
  void onHelpContents();
  void onOptions();  // 1038 and the menu item "&Opcije"

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building (ckmdlg_controls.cpp).
  void createControls();
  void createMenu();
  QWidget* createFilesGroup();
  QWidget* createModeGroup();
  QWidget* createSelectionGroups();
  QWidget* createBoundsGroup();
  QWidget* createTestFunctionGroup();
  // A grid of two columns whose cell editor opens on double-click and Enter; `which` is 1 for
  // the bounds grid, 2 for the data points.
  CMSFlexGrid* createGrid(int id, int which, QWidget* parent);
  QWidget* createParameterGroup();
  QWidget* createOtherParameterGroup();
  QWidget* createPrintFormatGroup();
  QWidget* createProgressGroup();
  QWidget* createResultsGroup();
  QWidget* createRunButtons();
  QLineEdit* makeEdit(int id, int characters);
  QLabel* makeLabel(int id, const QString& text);
  SpinButton* makeSpin(int id, QLineEdit* buddy, int min, int max);
  QWidget* withSpin(QLineEdit* edit, SpinButton* spin);
  void registerControl(int id, QWidget* widget);
  void initialiseSpinRanges();
  void setP3SpinRanges(const P3SpinRanges& ranges);

  // The experiment in the controls (ckmdlg_experiment.cpp).
  void setUpDefaultExperiment();
  void writeRecordToControls();
  ValidationInput inputFromControls() const;
  void validateOnFocusLoss();
  void validateGuarded();
  void runValidation();
  void applyValidationResult(const ValidationResult& result);
  void applyValueLabels(const ValueLabels& labels);
  void applyFunctionEnabling(bool dimension, bool dataPoints);
  void refreshIterationScale();
  void onModeChosen(Mode mode);
  void applyModeVisibility();
  void onSelectionChosen(bool tournament);
  void applySelectionControls();
  void onRepresentationChosen(Representation representation);
  void applyRepresentationControls();
  void onEnterReleased();
  void showMessages(const std::vector<std::string>& texts);
  static bool isFocusValidated(const QWidget* widget);
  // Takes over what the fields hold before a command uses the experiment: validates as leaving
  // the focused field would, and when an absolute P3 or P4 field holds a typed value.
  void commitPendingEdit();
  bool absoluteFieldsEdited() const;

  // Grids (ckmdlg_grids.cpp).
  void fillBoundsGrid();
  void fillDataPointGrid();
  void resizeBoundsRows(int previousRows);
  void resizeDataPointRows(int previousRows);
  void onGridOpenEditor(int grid);
  void layoutGridColumns();
  int narrowestGridWidth(const CMSFlexGrid* grid) const;

  // Project commands (ckmdlg_project.cpp).
  // Whether the command that asked may go on.
  bool askToSaveChanges();
  enum class SaveOutcome { Saved, Cancelled, Failed };
  SaveOutcome saveParameters();
  void setProjectName(const QString& name);
  QString dialogDirectory() const;
  void rememberDialogDirectory(const QString& path);

  // The run (ckmdlg_run.cpp).
  // How to open the output file: replaced or extended when it exists (the user is asked);
  // nothing when the user cancels or it cannot be written (the user has been told).
  std::optional<OutputFile::OpenMode> chooseOutputMode(const QString& path);
  void enterRunningState();
  // `written`: everything reached the file.
  void leaveRunningState(bool written);
  // One run after the other, on this thread.
  void runExperiment(OutputFile& output);
  // `workers` runs at once, on other threads.
  void runInParallel(SweepFile& file, int workers);
  void setRunControls(bool running);
  void writeP3Fields();
  // The values that may change during a run go to the running engine; the total work follows.
  void refreshRunSettings();
  // The experiment as the user set it: during a tournament run, with the P3 values the run has
  // zeroed in the record (what saving the parameters writes).
  Experiment experimentAsSet() const;

  // Show results (ckmdlg_results.cpp).
  // Brings the run index up to date, then lets the user choose a run; the selection dialog's
  // result, or -1 when the index could not be read (the user has been told why).
  int chooseRun(int displayMode, const QString& file);
  // Brings the run index up to date from `file`, showing the reading in `progress`; on failure
  // closes `progress`, shows the reader's message and returns false.
  bool readRunIndex(const QString& file, std::unique_ptr<CPorukaDlg>& progress);

  void openHelpTopic(const QString& page);
  // A window that is not maximised and reaches past the work area is fitted into it, frame
  // included.
  void fitFrameToWorkArea();

  DialogService& m_dialogs;

  // Members of the window, in the order the program keeps them.
  int m_workerPriority = kDefaultWorkerPriority;
  int m_useConfiguration = 1;
  int m_parallelRuns = 1;  // runs of a series computed at once
  QString m_projectName;
  QString m_gnuplotPath;
  QString m_configurationPath;
  std::unique_ptr<CKmDretva> m_worker;
  bool m_running = false;
  bool m_stopRequest = false;
  bool m_closeAfterRun = false;  // the window was closed during the run: close when it ends
  bool m_analysisEnabledBeforeRun = false;
  bool m_modified = false;
  bool m_validationGuard = false;
  int m_gridBeingEdited = 0;       // 1 bounds, 2 data points
  bool m_runIndexCurrent = false;  // the run index was read and not marked out of date since
  bool m_enterPressed = false;
  bool m_fitAfterRestore = false;  // restored from maximised: fit the frame at the next resize
  QString m_lastDialogDirectory;
  QString m_temporaryDirectory;

  // The live record: a run in progress reads it between two iterations, so it is only ever
  // assigned to, never replaced.
  Experiment m_record;
  RunValues m_runValues;

  // One engine for the program's whole life: its random source is seeded once, at start-up.
  std::unique_ptr<Engine> m_engine;
  RunController* m_controller = nullptr;  // the run in progress (on the stack of the start command)
  std::optional<TournamentSave> m_p3AsSet;  // the P3 values a tournament run in progress zeroed

  // Controls by their ids.
  QHash<int, QWidget*> m_controls;
  std::array<QLineEdit*, kIntFieldCount> m_intEdits{};
  QLineEdit* m_parameterFileEdit = nullptr;  // 1002
  QLineEdit* m_outputFileEdit = nullptr;     // 1031
  QLineEdit* m_printFormatEdit = nullptr;    // 1026
  QCheckBox* m_bestOnly = nullptr;           // 1046
  QRadioButton* m_modeSingle = nullptr;      // 1049
  QRadioButton* m_modeSeries1 = nullptr;     // 1050
  QRadioButton* m_modeSeries2 = nullptr;     // 1051
  QRadioButton* m_elimination = nullptr;     // 1004
  QRadioButton* m_tournament = nullptr;      // 1005
  QRadioButton* m_binary = nullptr;          // 1011
  QRadioButton* m_floatingPoint = nullptr;   // 1012
  QRadioButton* m_resultsText = nullptr;     // 1096
  QRadioButton* m_resultsGnuplot = nullptr;  // 1097
  QLabel* m_totalLength = nullptr;           // 1054
  QLabel* m_p4ColumnLabel = nullptr;         // 1123
  QLabel* m_runLabel = nullptr;              // 1052
  QLabel* m_resultIndicator = nullptr;       // 1053
  QProgressBar* m_runProgress = nullptr;     // 1032
  QProgressBar* m_totalProgress = nullptr;   // 1081
  QLabel* m_timeLeft = nullptr;              // the estimated time left, beside 1081
  IterationScale* m_scale = nullptr;
  QPushButton* m_startButton = nullptr;     // 1001
  QPushButton* m_resultsButton = nullptr;   // 1039
  QPushButton* m_analysisButton = nullptr;  // 1044
  QPushButton* m_optionsButton = nullptr;   // 1038
  CMSFlexGrid* m_boundsGrid = nullptr;      // 1017
  CMSFlexGrid* m_dataGrid = nullptr;        // 1029
  StatusPanes* m_status = nullptr;          // 59138
  QAction* m_optionsAction = nullptr;
  QAction* m_reportAction = nullptr;
  DesktopOpener m_openOnDesktop;  // QDesktopServices::openUrl when empty
  std::unique_ptr<HelpWindow> m_help;
  std::unique_ptr<ResultsGnuplot> m_gnuplotForResults;
  std::unique_ptr<AnalysisGnuplot> m_analysisGnuplot;
  CAnalizaDlg* m_openAnalysis = nullptr;
  RunIndex m_runIndex;
};

}  // namespace kelmo
