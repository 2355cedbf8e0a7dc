#pragma once
// Dialog 148 "Analiza rezultata": the ranked list of every combination of a series, the table of
// two observed parameters with the other two fixed, and the plots of that table and of its runs.
// It works on the main window's run index and reorders it in place when it sorts, so the order
// carries into the next analysis of the same file.
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/analysis/analysis_data.h"
#include "core/analysis/analysis_table.h"
#include "core/analysis/ranked_list.h"
#include "core/analysis/run_display.h"
#include "core/gnuplot/gnuplot_options.h"
#include "core/runner/run_index.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kelmo {

class AnalysisGnuplot;
class CMSFlexGrid;
class CPorukaDlg;
class DialogService;

inline constexpr const char* kNothingToAnalyse =
    "Nema nikakvih rezultata za analizu!\nMolim specificirajte izlaznu datoteku";
inline constexpr const char* kCannotCreateDialog = "Ne mogu kreirati dijalog!";

class CAnalizaDlg : public QDialog {
  Q_OBJECT

 public:
  // Context-menu commands of the grid.
  enum MenuCommand { kIgnore = 100, kShowAsText = 101, kShowWithGnuplot = 102 };

  // `records` is the main window's run index (borrowed); `progress` the window it was read with,
  // shown or not; the dialog closes it when its initialisation ends. `gnuplot` may be null: the
  // plots then do nothing.
  CAnalizaDlg(DialogService& dialogs, QWidget* parent, const QString& outputFile,
              std::vector<RunRecord>& records, std::unique_ptr<CPorukaDlg> progress,
              AnalysisGnuplot* gnuplot);
  ~CAnalizaDlg() override;

  // Builds the index, fills the lists, sorts and builds the table. False when the user pressed
  // "Prekini" in the progress window.
  bool initialise();
  // initialise(), then the modal loop; 0 at once after "Prekini".
  int exec() override;

  const std::vector<TableRow>& table() const { return m_table; }
  const GnuplotOptions& options() const { return m_options; }
  GnuplotOptions& options() { return m_options; }
  ListPage page() const { return m_page; }
  Parameter master() const { return m_master; }
  const std::optional<SelectedRun>& selectedRun() const { return m_selected; }
  QListWidget* parameterList(Parameter parameter) const;

  // Handlers of the controls, public so tests drive them as the user would.
  void onPageForward();  // 1018 "+100"
  void onPageBack();     // 1030 "-100"
  void onPlotTable();    // 1001 "Pokreni &Gnuplot"
  void onOptions();      // 1000
  void resolveSelectedRun();
  void showSelectedRun();  // double-click: as text or with gnuplot, as 1004/1005 say
  void showSelectedAsText();
  void showSelectedWithGnuplot();
  void toggleIgnored();  // "Ignoriraj" on the grid's current row
  // The grid's pop-up menu for its current row; null while the table is empty.
  std::unique_ptr<QMenu> createContextMenu();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void createControls();
  QListWidget* makeList(int id);
  QLineEdit* makeEdit(int id);
  QLabel* makeLabel(int id, const QString& text);
  void place(QWidget* widget, int x, int y, int width, int height);
  void layoutControls();

  bool buildIndex();
  void sort();
  void writeListText();
  void masterFill(Parameter master);
  void filterLinkedLists(Parameter master);
  void rebuildTable();
  void buildTableAndGrid();
  void onObservedChanged(bool first);
  void onParameterListChanged(Parameter parameter);
  void onMasterChosen(Parameter parameter);
  void onGridMouseDown(Qt::MouseButton button, int x, int y);
  Parameter observed(bool first) const;
  Evaluation evaluation() const;
  void closeProgress();

  DialogService& m_dialogs;
  QString m_outputFile;
  std::vector<RunRecord>& m_records;
  std::unique_ptr<CPorukaDlg> m_progress;
  AnalysisGnuplot* m_gnuplot;
  bool m_initialised = false;

  AnalysisData m_data;
  std::vector<TableRow> m_table;
  ListPage m_page;
  GnuplotOptions m_options;
  Parameter m_master = Parameter::M;
  std::optional<SelectedRun> m_selected;
  QString m_runDescription;

  // Template rectangles (x, y, width, height) of every control, scaled on each resize.
  struct Placement {
    QPointer<QWidget> widget;
    QRect rect;
  };
  std::vector<Placement> m_placements;

  std::array<QListWidget*, 4> m_lists{};     // 1093, 1095, 1089, 1088 by parameter index
  std::array<QRadioButton*, 4> m_showAll{};  // 1011, -, 1012, 1049 "Prikaži sve"
  QListWidget* m_runList = nullptr;          // 1092 "Vrsta"
  QComboBox* m_firstObserved = nullptr;      // 1085
  QComboBox* m_secondObserved = nullptr;     // 1086
  QComboBox* m_evaluation = nullptr;         // 1087
  CMSFlexGrid* m_grid = nullptr;             // 1017
  std::array<QLineEdit*, 6> m_ranges{};      // 1019, 1020, 1021, 1022, 1023, 1024
  QPushButton* m_plotButton = nullptr;       // 1001
  QPushButton* m_optionsButton = nullptr;    // 1000
  QRadioButton* m_asText = nullptr;          // 1004
  QRadioButton* m_withGnuplot = nullptr;     // 1005
  QLineEdit* m_listHeader = nullptr;         // 1013
  QPlainTextEdit* m_list = nullptr;          // 1002
  QPushButton* m_forward = nullptr;          // 1018
  QPushButton* m_back = nullptr;             // 1030
  QLabel* m_count = nullptr;                 // 1053
  QLabel* m_sorting = nullptr;               // 1098
};

// The smallest size the dialog may be resized to: 65 % of the work area's width by 85 % of its
// height, each truncated.
QSize analysisMinimumSize(const QRect& workArea);

}  // namespace kelmo
