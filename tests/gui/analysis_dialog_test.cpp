// The analysis dialog driven as the user drives it, on a small series written by the test: its
// initial state, the observed parameters, the master role, the linked lists, the ignore mark, the
// refusals of the plot and the hand-over to gnuplot (a recording fake, or the real one on the
// dumb terminal), and the "&Analiza" command of the main window.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "gui/analysis/analysis_gnuplot.h"
#include "gui/analysis/canalizadlg.h"
#include "gui/analysis/frame_analysis_gnuplot.h"
#include "gui/dialogs/cporukadlg.h"
#include "gui/gnuplot/gnuplot_console.h"
#include "gui/gnuplot/gnuplot_frame.h"
#include "gui/grid/cmsflexgrid.h"
#include "support/fake_dialogs.h"
#include "support/window_driver.h"

using namespace kelmo;
using kelmo::test::control;
using kelmo::test::FakeDialogs;

namespace {

struct Combination {
  int V_POP, BR_B, M, BR_MUT;
  const char* ana1;
  const char* ana2;
  const char* ana3;
};

// Two runs per combination. P1 15 and 150 share a prefix; M 5 meets 150 before 15.
const Combination kSeries[] = {
    {15, 8, 2, 1, "0.50", "40", "0.900000"},  {15, 8, 2, 3, "1.00", "25", "0.990000"},
    {150, 8, 5, 1, "0.00", "-1", "0.500000"}, {150, 8, 5, 3, "1.00", "10", "0.999000"},
    {15, 8, 5, 1, "0.50", "30", "0.800000"},  {15, 16, 2, 1, "1.00", "20", "0.970000"},
};

QByteArray seriesText() {
  QByteArray text;
  for (const Combination& c : kSeries) {
    for (int run = 1; run <= 2; ++run) {
      text += QStringLiteral("#PAR V_POP=%1, BR_B=%2, M=%3, BR_MUT=%4, VRSTA=%5/2\r\n")
                  .arg(c.V_POP)
                  .arg(c.BR_B)
                  .arg(c.M)
                  .arg(c.BR_MUT)
                  .arg(run)
                  .toLatin1();
      text += QByteArray("  100: run ") + QByteArray::number(run) + " of " +
              QByteArray::number(c.V_POP) + "\r\n";
    }
    text += QByteArray("#ANA1 ") + c.ana1 + "\r\n#ANA2 " + c.ana2 + "\r\n#ANA3 " + c.ana3 + "\r\n";
  }
  return text;
}

struct RecordingGnuplot final : AnalysisGnuplot {
  struct Plot {
    std::vector<TableRow> rows;
    Evaluation evaluation;
    PlotRanges ranges;
    std::int32_t largestANA2;
    std::string title;
  };
  void plotTable(QWidget*, const AnalysisPlotRequest& request) override {
    plots.push_back({request.rows, request.evaluation, request.ranges, request.largestANA2,
                     request.options.title});
  }
  void showRun(QWidget*, const QString& file, const SelectedRun& run,
               GnuplotOutputFormat) override {
    runs.push_back({file, run});
  }
  std::vector<Plot> plots;
  std::vector<std::pair<QString, SelectedRun>> runs;
};

QStringList itemTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QString selected(const QListWidget* list) {
  const auto items = list->selectedItems();
  return items.isEmpty() ? QString() : items.first()->text();
}

QStringList gridRows(CMSFlexGrid* grid) {
  QStringList rows;
  for (int r = 0; r < grid->Rows(); ++r) {
    rows << grid->TextAt(r, 1) + "|" + grid->TextAt(r, 2) + "|" + grid->TextAt(r, 3);
  }
  return rows;
}

QString fieldText(QWidget* dialog, int id) { return control<QLineEdit>(dialog, id)->text(); }

}  // namespace

class AnalysisDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void opensOnTheSeries();
  void evaluationsRankAndPage();
  void observedParametersSwapAndWrap();
  void masterRoleFollowsThePreference();
  void linkedListReselectsByPrefix();
  void strayClicksKeepTheListSelections();
  void ignoreMarkToggles();
  void selectedRunFollowsGridAndVrsta();
  void plotRefusals();
  void emptyTableRefusesPlotAndDisplay();
  void plotThroughTheFrameWritesItsFiles();
  void analysisCommandOfTheMainWindow();
  void doubleClickShowsTheRunAsText();
  void controlsScaleWithTheWindowAboveItsMinimum();

 private:
  CAnalizaDlg& open();
  QListWidget* list(int id) { return control<QListWidget>(m_dialog.get(), id); }
  QComboBox* combo(int id) { return control<QComboBox>(m_dialog.get(), id); }
  CMSFlexGrid* grid() { return control<CMSFlexGrid>(m_dialog.get(), 1017); }

  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_file;
  RunIndex m_index;
  FakeDialogs m_dialogs;
  RecordingGnuplot m_gnuplot;
  std::unique_ptr<CAnalizaDlg> m_dialog;
};

void AnalysisDialogTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  m_file = m_dir->filePath(QStringLiteral("serija.izl"));
  QFile file(m_file);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(seriesText());
  file.close();
  m_index = RunIndex();
  ReadProgress quiet;
  std::string message;
  QVERIFY2(m_index.read(QFile::encodeName(m_file).toStdString(), quiet, message), message.c_str());
  m_dialogs.clear();
  m_gnuplot = RecordingGnuplot();
}

void AnalysisDialogTest::cleanup() { m_dialog.reset(); }

CAnalizaDlg& AnalysisDialogTest::open() {
  m_dialog = std::make_unique<CAnalizaDlg>(m_dialogs, nullptr, m_file, m_index.records(), nullptr,
                                           &m_gnuplot);
  [[maybe_unused]] const bool initialised = m_dialog->initialise();
  return *m_dialog;
}

void AnalysisDialogTest::opensOnTheSeries() {
  CAnalizaDlg& d = open();
  QCOMPARE(d.windowTitle(), QStringLiteral("Analiza rezultata - ") + m_file);
  QVERIFY(control<QRadioButton>(&d, 1004)->isChecked());
  QCOMPARE(combo(1085)->currentText(), QStringLiteral("Veličina populacije"));
  QCOMPARE(combo(1086)->currentText(), QStringLiteral("Broj bitova"));
  QCOMPARE(combo(1087)->count(), 3);
  QCOMPARE(combo(1087)->currentText(), QStringLiteral("Prosjek broja pogodaka (%)"));

  // P3 is the master; P1 and P2 are observed, so their lists are off and unselected.
  QCOMPARE(d.master(), Parameter::M);
  QVERIFY(control<QRadioButton>(&d, 1012)->isChecked());
  QCOMPARE(itemTexts(list(1089)), (QStringList{"02", "05"}));
  QCOMPARE(selected(list(1089)), QStringLiteral("02"));
  QCOMPARE(itemTexts(list(1088)), (QStringList{"01", "03"}));
  QCOMPARE(selected(list(1088)), QStringLiteral("01"));
  QCOMPARE(itemTexts(list(1093)), (QStringList{"15"}));  // the P1 values met with M 2
  QVERIFY(!list(1093)->isEnabled());
  QVERIFY(!list(1095)->isEnabled());
  QVERIFY(!control<QRadioButton>(&d, 1011)->isEnabled());
  QVERIFY(selected(list(1093)).isEmpty());
  QCOMPARE(itemTexts(list(1095)), (QStringList{"08", "16"}));
  QCOMPARE(itemTexts(list(1092)), (QStringList{"1", "2"}));
  QCOMPARE(selected(list(1092)), QStringLiteral("1"));

  // The table of M 02, BR_MUT 01 over V_POP and BR_B, with the first row selected.
  QCOMPARE(gridRows(grid()), (QStringList{"15|8|50 %", "15|16|100 %"}));
  QCOMPARE(grid()->Row(), 0);
  QCOMPARE(d.options().title, std::string("M = 02, BR_MUT = 01"));
  QCOMPARE(d.options().xAxisTitle, std::string("Veličina populacije"));
  QCOMPARE(d.options().yAxisTitle, std::string("Broj bitova"));
  const QStringList ranges = {fieldText(&d, 1019), fieldText(&d, 1020), fieldText(&d, 1021),
                              fieldText(&d, 1022), fieldText(&d, 1023), fieldText(&d, 1024)};
  QCOMPARE(ranges, (QStringList{"15", "15", "8", "16", "0.50", "1.00"}));
  QVERIFY(!control<QLineEdit>(&d, 1023)->isEnabled());

  // The ranked list: six combinations, the three full hits first by parameter key.
  QCOMPARE(fieldText(&d, 1013), QStringLiteral("Rbr.\tP1\tP2\tP3\tP4\tVrijednost"));
  QCOMPARE(control<QLabel>(&d, 1053)->text(), QStringLiteral("6"));
  const QStringList lines = control<QPlainTextEdit>(&d, 1002)->toPlainText().split('\n');
  QCOMPARE(lines.size(), 6);
  QCOMPARE(lines.mid(0, 3), (QStringList{"1.\t15\t8\t2\t3\t100 %", "2.\t15\t16\t2\t1\t100 %",
                                         "3.\t150\t8\t5\t3\t100 %"}));
  QVERIFY(control<QLabel>(&d, 1098)->isHidden());
}

void AnalysisDialogTest::evaluationsRankAndPage() {
  CAnalizaDlg& d = open();
  combo(1087)->setCurrentIndex(1);  // convergence: smallest first, no hit last
  QStringList lines = control<QPlainTextEdit>(&d, 1002)->toPlainText().split('\n');
  QCOMPARE(lines.first(), QStringLiteral("1.\t150\t8\t5\t3\t10"));
  QCOMPARE(gridRows(grid()), (QStringList{"15|8|40", "15|16|20"}));
  QVERIFY(!control<QLineEdit>(&d, 1024)->isEnabled());

  combo(1087)->setCurrentIndex(2);  // all results: largest first, the range fields on
  lines = control<QPlainTextEdit>(&d, 1002)->toPlainText().split('\n');
  QCOMPARE(lines.first(), QStringLiteral("1.\t150\t8\t5\t3\t0.999000"));
  QVERIFY(control<QLineEdit>(&d, 1023)->isEnabled());
  QVERIFY(control<QLineEdit>(&d, 1024)->isEnabled());

  // The order stays in the main window's run index for the next analysis.
  QCOMPARE(m_index.records().front().ANA3, 0.999f);

  // One page only: neither move changes it.
  const ListPage first = d.page();
  QCOMPARE(first, (ListPage{0, 6}));
  QTest::mouseClick(control<QPushButton>(&d, 1018), Qt::LeftButton);
  QCOMPARE(d.page(), first);
  QTest::mouseClick(control<QPushButton>(&d, 1030), Qt::LeftButton);
  QCOMPARE(d.page(), first);
}

// The parameter lists keep their selections as list boxes do: a click below the last item or a
// Ctrl+click on the selected item changes nothing, and the table stays.
void AnalysisDialogTest::strayClicksKeepTheListSelections() {
  CAnalizaDlg& d = open();
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  const QStringList table = gridRows(grid());
  for (int id : {1089, 1088, 1092}) {
    QListWidget* l = list(id);
    const QString chosen = selected(l);
    QVERIFY(!chosen.isEmpty());
    QWidget* area = l->viewport();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() / 2, area->height() - 3));
    QCOMPARE(selected(l), chosen);
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier,
                      l->visualItemRect(l->selectedItems().front()).center());
    QCOMPARE(selected(l), chosen);
  }
  QCOMPARE(gridRows(grid()), table);
}

void AnalysisDialogTest::observedParametersSwapAndWrap() {
  open();
  combo(1085)->setCurrentIndex(3);  // first: BR_MUT; second stays BR_B
  QCOMPARE(combo(1086)->currentIndex(), 1);
  combo(1086)->setCurrentIndex(3);  // second takes BR_MUT: the first wraps on to V_POP
  QCOMPARE(combo(1085)->currentIndex(), 0);
  QCOMPARE(combo(1086)->currentIndex(), 3);
  combo(1085)->setCurrentIndex(3);  // and back: the second moves on, wrapping to V_POP
  QCOMPARE(combo(1086)->currentIndex(), 0);

  // Observing BR_MUT and V_POP leaves BR_B and M fixed, each with a selection.
  QVERIFY(!list(1088)->isEnabled());
  QVERIFY(!list(1093)->isEnabled());
  QVERIFY(list(1095)->isEnabled());
  QCOMPARE(selected(list(1095)), QStringLiteral("08"));
  QCOMPARE(m_dialog->options().title, std::string("BR_B = 08, M = 02"));
  QCOMPARE(gridRows(grid()), (QStringList{"1|15|50 %", "3|15|100 %"}));
}

void AnalysisDialogTest::masterRoleFollowsThePreference() {
  CAnalizaDlg& d = open();
  // The first observed parameter takes BR_B, so the second moves on to M, the master: the role
  // passes to P1 (P3's first choice), which gets all its values.
  combo(1085)->setCurrentIndex(1);
  QCOMPARE(combo(1086)->currentIndex(), 2);
  QCOMPARE(d.master(), Parameter::V_POP);
  QVERIFY(control<QRadioButton>(&d, 1011)->isChecked());
  QVERIFY(!control<QRadioButton>(&d, 1012)->isEnabled());
  QCOMPARE(itemTexts(list(1093)), (QStringList{"15", "150"}));
  QCOMPARE(selected(list(1093)), QStringLiteral("15"));
  QVERIFY(list(1093)->isEnabled());
  QCOMPARE(gridRows(grid()), (QStringList{"8|2|50 %", "8|5|50 %", "16|2|100 %"}));

  // Now observing P1 too passes the role on by P1's list: P3 is observed, so P4.
  combo(1085)->setCurrentIndex(0);
  QCOMPARE(d.master(), Parameter::BR_MUT);
  QVERIFY(control<QRadioButton>(&d, 1049)->isChecked());
  QCOMPARE(itemTexts(list(1088)), (QStringList{"01", "03"}));

  // "Prikaži sve" of a fixed parameter takes the role directly.
  combo(1085)->setCurrentIndex(1);  // BR_B and M observed; V_POP fixed again
  control<QRadioButton>(&d, 1011)->click();
  QCOMPARE(d.master(), Parameter::V_POP);
  list(1093)->setCurrentRow(1);  // 150: BR_MUT refilled with what 150 met
  QCOMPARE(itemTexts(list(1088)), (QStringList{"01", "03"}));
  QCOMPARE(d.options().title, std::string("V_POP = 150, BR_MUT = 01"));
  QCOMPARE(gridRows(grid()), (QStringList{"8|5|0 %"}));
}

void AnalysisDialogTest::linkedListReselectsByPrefix() {
  CAnalizaDlg& d = open();
  combo(1086)->setCurrentIndex(3);  // V_POP and BR_MUT observed
  combo(1085)->setCurrentIndex(1);  // BR_B and BR_MUT observed: V_POP fixed at 15
  QCOMPARE(d.master(), Parameter::M);
  QCOMPARE(selected(list(1093)), QStringLiteral("15"));
  // M 05 met 150 before 15: the remembered "15" selects the first text that begins with it.
  list(1089)->setCurrentRow(1);
  QCOMPARE(itemTexts(list(1093)), (QStringList{"150", "15"}));
  QCOMPARE(selected(list(1093)), QStringLiteral("150"));
  QCOMPARE(d.options().title, std::string("V_POP = 150, M = 05"));
}

void AnalysisDialogTest::ignoreMarkToggles() {
  CAnalizaDlg& d = open();
  grid()->SetRow(1);
  grid()->SetCol(3);
  for (int expected : {1, 0}) {
    std::unique_ptr<QMenu> menu = d.createContextMenu();
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0]->text(), QStringLiteral("Ignoriraj"));
    QVERIFY(actions[1]->isSeparator());
    QCOMPARE(actions[2]->text(), QStringLiteral("Prikaži tekstualno"));
    QCOMPARE(actions[3]->text(), QStringLiteral("Prikaži Gnuplot-om"));
    QCOMPARE(actions[0]->isChecked(), expected == 0);
    actions[0]->trigger();
    QCOMPARE(d.table()[1].ignored, expected);
    QCOMPARE(d.table()[0].ignored, 0);
    QCOMPARE(grid()->item(1, 3)->background().color(),
             expected ? QColor(Qt::red) : QColor(Qt::white));
  }
  // A rebuild starts every row unmarked again.
  d.toggleIgnored();
  list(1088)->setCurrentRow(1);
  list(1088)->setCurrentRow(0);
  QCOMPARE(d.table()[1].ignored, 0);
}

void AnalysisDialogTest::selectedRunFollowsGridAndVrsta() {
  CAnalizaDlg& d = open();
  QVERIFY(d.selectedRun());
  const SelectedRun first = *d.selectedRun();
  QCOMPARE((std::array{first.V_POP, first.BR_B, first.M, first.BR_MUT, first.run}),
           (std::array{15, 8, 2, 1, 1}));
  QCOMPARE(first.resultOffset,
           std::int64_t{seriesText().indexOf("\r\n") + 2});  // after its "#PAR" line
  QCOMPARE(first.resultLines, 1);

  list(1092)->setCurrentRow(1);
  grid()->SetRow(1);
  d.resolveSelectedRun();
  const SelectedRun second = *d.selectedRun();
  QCOMPARE((std::array{second.BR_B, second.run}), (std::array{16, 2}));

  // With "Gnuplot-om" a double-click hands the run to gnuplot.
  control<QRadioButton>(&d, 1005)->setChecked(true);
  d.showSelectedRun();
  QCOMPARE(m_gnuplot.runs.size(), std::size_t{1});
  QCOMPARE(m_gnuplot.runs[0].first, m_file);
  QCOMPARE(m_gnuplot.runs[0].second.resultOffset, second.resultOffset);
}

void AnalysisDialogTest::plotRefusals() {
  CAnalizaDlg& d = open();
  struct Case {
    int field;
    QString text;
    QString message;
  };
  const Case cases[] = {
      {1020, "10", "Jedna od donjih granica je veća od gornje!"},  // X Max below X Min
      {1021, "20", "Jedna od donjih granica je veća od gornje!"},  // Y Min above Y Max
      {1023, "2", "Jedna od donjih granica je veća od gornje!"},   // compared for any evaluation
  };
  for (const Case& c : cases) {
    auto* field = control<QLineEdit>(&d, c.field);
    const QString before = field->text();
    field->setText(c.text);
    m_dialogs.clear();
    QTest::mouseClick(control<QPushButton>(&d, 1001), Qt::LeftButton);
    QCOMPARE(m_dialogs.messageTexts(), QStringList{c.message});
    QVERIFY(m_gnuplot.plots.empty());
    field->setText(before);
  }
  QTest::mouseClick(control<QPushButton>(&d, 1001), Qt::LeftButton);
  QCOMPARE(m_gnuplot.plots.size(), std::size_t{1});
  const RecordingGnuplot::Plot& plot = m_gnuplot.plots[0];
  QCOMPARE(plot.rows.size(), std::size_t{2});
  QCOMPARE((std::array{plot.ranges.xMin, plot.ranges.xMax, plot.ranges.yMin, plot.ranges.yMax}),
           (std::array{15, 15, 8, 16}));
  QCOMPARE(plot.largestANA2, 40);
  QCOMPARE(plot.title, std::string("M = 02, BR_MUT = 01"));
}

void AnalysisDialogTest::emptyTableRefusesPlotAndDisplay() {
  CAnalizaDlg& d = open();
  combo(1086)->setCurrentIndex(3);  // V_POP and BR_MUT observed: BR_B and M fixed
  list(1095)->setCurrentRow(1);     // BR_B 16 ...
  list(1089)->setCurrentRow(1);     // ... never ran with M 05
  QVERIFY(d.table().empty());
  QCOMPARE(grid()->Rows(), 0);
  for (int id : {1019, 1020, 1021, 1022}) QCOMPARE(fieldText(&d, id), QString());
  QVERIFY(!d.createContextMenu());

  QTest::mouseClick(control<QPushButton>(&d, 1001), Qt::LeftButton);
  QCOMPARE(m_dialogs.messageTexts(),
           QStringList{"Nemoguće je prikazati rezultate 2D ili 3D grafom!"});
  control<QRadioButton>(&d, 1005)->setChecked(true);
  d.showSelectedRun();
  d.showSelectedWithGnuplot();
  QVERIFY(m_gnuplot.plots.empty());
  QVERIFY(m_gnuplot.runs.empty());
}

void AnalysisDialogTest::plotThroughTheFrameWritesItsFiles() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
  QVERIFY2(!program.isEmpty(), "gnuplot is not installed (scripts/install-deps.sh)");
  const QString temporary = m_dir->filePath(QStringLiteral("tmp"));
  QVERIFY(QDir().mkpath(temporary));
  GnuplotFrame frame(m_dialogs, {[program] {
                                   return GnuplotPaths{program.toStdString(), "", false};
                                 },
                                 [temporary] { return temporary; }});
  frame.setTerminal(QStringLiteral("dumb"));
  FrameAnalysisGnuplot gnuplot(m_dialogs, frame);
  m_dialog = std::make_unique<CAnalizaDlg>(m_dialogs, nullptr, m_file, m_index.records(), nullptr,
                                           &gnuplot);
  QVERIFY(m_dialog->initialise());
  // Two points cannot carry the smoothed curve of the default options.
  m_dialog->onPlotTable();
  QCOMPARE(
      m_dialogs.messageTexts(),
      QStringList{"Nemoguće je prikazati izglađenu krivulju kroz samo dvije točke!\r\nAko ipak "
                  "želite prikaz, isključite u opcijama prikaz izglađenih krivulja."});
  QVERIFY(frame.consoles().empty());
  m_dialogs.clear();
  m_dialog->options().smoothed2D = 0;
  m_dialog->onPlotTable();
  QVERIFY2(m_dialogs.messages.empty(), qPrintable(m_dialogs.messageTexts().join('/')));
  const QStringList data = QDir(temporary).entryList({"KMD*"}, QDir::Files);
  const QStringList scripts = QDir(temporary).entryList({"KMP*"}, QDir::Files);
  QCOMPARE(data.size(), 1);
  QCOMPARE(scripts.size(), 1);
  QFile script(QDir(temporary).filePath(scripts[0]));
  QVERIFY(script.open(QIODevice::ReadOnly));
  const QByteArray text = script.readAll();
  // One X value: a 2D curve over BR_B, naming the data file by its full path.
  QVERIFY2(text.contains("plot '" + QDir(temporary).filePath(data[0]).toUtf8() + "'"), text);
  QVERIFY(text.contains("set xlabel \"Broj bitova\""));
  QCOMPARE(frame.consoles().size(), std::size_t{1});

  // The run display passes one script at the screen format.
  m_dialog->showSelectedWithGnuplot();
  QVERIFY2(m_dialogs.messages.empty(), qPrintable(m_dialogs.messageTexts().join('/')));
  QCOMPARE(frame.consoles().size(), std::size_t{2});
  QCOMPARE(QDir(temporary).entryList({"KMP*"}, QDir::Files).size(), 2);
}

void AnalysisDialogTest::analysisCommandOfTheMainWindow() {
  test::Session s;
  // No output file: the message, no dialog.
  control<QLineEdit>(s.w(), 1031)->setText(QString());
  QTest::mouseClick(control<QPushButton>(s.w(), 1044), Qt::LeftButton);
  QCOMPARE(
      s.dialogs.messageTexts(),
      QStringList{"Nema nikakvih rezultata za analizu!\nMolim specificirajte izlaznu datoteku"});

  auto recording = std::make_unique<RecordingGnuplot>();
  s.window->setAnalysisGnuplot(std::move(recording));
  control<QLineEdit>(s.w(), 1031)->setText(m_file);
  QStringList seen;
  test::onNextModal([&seen, &s](QWidget* modal) {
    CAnalizaDlg* analysis = s.window->openAnalysis();
    if (analysis == modal) {
      seen << analysis->windowTitle() << QString::number(analysis->table().size());
    }
    modal->close();
  });
  QTest::mouseClick(control<QPushButton>(s.w(), 1044), Qt::LeftButton);
  QCOMPARE(seen, (QStringList{"Analiza rezultata - " + m_file, "2"}));
  QVERIFY(!s.window->runIndexOutOfDate());
}

void AnalysisDialogTest::doubleClickShowsTheRunAsText() {
  open();
  QString title;
  test::onNextModal([&title](QWidget* modal) {
    title = modal->windowTitle();
    modal->close();
  });
  emit grid()->DblClick();
  QVERIFY2(title.contains("V_POP=15, BR_B=8, M=2, BR_MUT=1, VRSTA=1"), qPrintable(title));
  QVERIFY(m_dialogs.messages.empty());
}

void AnalysisDialogTest::controlsScaleWithTheWindowAboveItsMinimum() {
  QCOMPARE(analysisMinimumSize(QRect(0, 0, 1000, 800)), QSize(650, 680));
  QCOMPARE(analysisMinimumSize(QRect(0, 30, 1001, 770)), QSize(650, 680));  // to the edges
  CAnalizaDlg& d = open();
  const QSize minimum = analysisMinimumSize(QGuiApplication::primaryScreen()->availableGeometry());
  QCOMPARE(d.minimumSize(), minimum);
  d.resize(minimum / 2);
  QCOMPARE(d.size(), minimum);

  d.show();  // a hidden window takes its size change only when shown
  d.resize(1000, 700);
  const QRect small = grid()->geometry();
  d.resize(2000, 1400);
  const QRect large = grid()->geometry();
  QVERIFY2(std::abs(large.width() - 2 * small.width()) <= 2,
           qPrintable(QString::number(large.width())));
  QVERIFY(std::abs(large.top() - 2 * small.top()) <= 2);
  // The value column stays in view.
  const int columns = grid()->columnWidth(1) + grid()->columnWidth(2) + grid()->columnWidth(3);
  QVERIFY(columns <= grid()->viewport()->width());
  QVERIFY(grid()->columnWidth(3) > 0);
  QCOMPARE(grid()->columnWidth(0), 0);
}

QTEST_MAIN(AnalysisDialogTest)
#include "analysis_dialog_test.moc"
