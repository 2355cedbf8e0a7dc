#pragma once

// The choice of one run of a series by its parameter values: five sorted lists (population size,
// bits, individuals eliminated, mutations, run number), "Prikaži sve" for the whole output file
// and "Prikaži odabrano" for the chosen run, as text or through gnuplot. Enter closes it with
// kSelectionOk, Esc and the close box with kSelectionCancel.

#include <QDialog>
#include <memory>
#include <vector>

#include "core/runner/run_index.h"

class QListWidget;

namespace kelmo {

class CPorukaDlg;
class DialogService;
class ResultsGnuplot;

// Results of the dialog.
inline constexpr int kSelectionStopped = 0;  // "Prekini" while the lists were filled
inline constexpr int kSelectionOk = 1;
inline constexpr int kSelectionCancel = 2;

inline constexpr const char* kNoMatchingRun = "Nema rezultata za odabrane parametre!";

// The "Vrsta" list holds at most this many run numbers, whatever a damaged file claims.
inline constexpr int kMaxListedRuns = 10000;

class COdabirRezDlg : public QDialog {
  Q_OBJECT

 public:
  enum DisplayMode { ShowAsText = 0, ShowWithGnuplot = 1 };

  // `records` is the main window's run index (borrowed, not copied); `progress` is the window
  // the index was read with, or one not shown yet; the dialog closes it while it fills its
  // lists. `gnuplot` may be null: gnuplot display then shows nothing.
  COdabirRezDlg(DialogService& dialogs, QWidget* parent, DisplayMode mode,
                const QString& outputFile, const std::vector<RunRecord>& records,
                std::unique_ptr<CPorukaDlg> progress, ResultsGnuplot* gnuplot);
  ~COdabirRezDlg() override;

  // Fills the lists and selects the first item of each. False when the user pressed "Prekini".
  bool initialise();
  // initialise(), then the modal loop: kSelectionOk, kSelectionCancel or kSelectionStopped.
  int exec() override;

  void accept() override;
  void reject() override;

 public slots:
  void onShowAll();       // 1000 "Prikaži sve"
  void onShowSelected();  // 1001 "Prikaži odabrano"

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  DialogService& m_dialogs;
  DisplayMode m_mode;
  QString m_outputFile;
  const std::vector<RunRecord>& m_records;
  std::unique_ptr<CPorukaDlg> m_progress;
  ResultsGnuplot* m_gnuplot;
  bool m_initialised = false;
  // In the order the title names them: V_POP, BR_B, M, BR_MUT, run number.
  QListWidget* m_populationList;  // 1088
  QListWidget* m_bitsList;        // 1087
  QListWidget* m_eliminatedList;  // 1086
  QListWidget* m_mutationsList;   // 1085
  QListWidget* m_runList;         // 1089
};

}  // namespace kelmo
