// The main window driven as a user drives it: the start-up state, every control of the window,
// mode switching, selection and representation, and validation after leaving a field, a spin
// button and the Enter key.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "gui/app/ckmdretva.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/main_window/iteration_scale.h"
#include "gui/main_window/spin_button.h"
#include "gui/main_window/status_panes.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

using Typed = QList<std::pair<int, QString>>;

namespace {

// Message texts are compared verbatim, "\r\n" line ends and all, so any change to the program's
// wording must be made here as well.
const QString kM1 =
    "Nedozvoljena vrijednost broja mutacija po iteraciji!\r\n"
    "Stvarna vrijednost mora biti za 2 manja od veličine populacije\r\n"
    "(Kod niza eksperimenata to mora biti zadovoljeno za obje veličine populacije)";
const QString kMinAboveMax = "Minimalna vrijednost ne moze biti veca od maksimalne!";
const QString kMutationWarning = "Broj mutacija po iteraciji je veci od velicine populacije!";

// Reads the visible caption by widget kind; any other kind gives an empty string, which is why
// captionless rows in the control table skip the text check.
QString text(QWidget* window, int id) {
  QWidget* widget = control(window, id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return QString();
}

// isVisibleTo is measured against the window, so it reflects mode switching however the window
// itself is shown.
bool visible(QWidget* window, int id) { return control(window, id)->isVisibleTo(window); }
bool enabled(QWidget* window, int id) { return control(window, id)->isEnabled(); }

// click() sends the button's signals as a user click would, with no mouse events or coordinates
// involved.
void click(QWidget* window, int id) { control<QAbstractButton>(window, id)->click(); }

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithTheDefaultExperiment();
  void everyControlHasItsIdAndText_data();
  void everyControlHasItsIdAndText();
  void modeShowsAndHidesTableRows_data();
  void modeShowsAndHidesTableRows();
  void seriesModeLowersMinimaAboveMaxima();
  void tournamentRaisesP4AndDisablesP3();
  void representationEnablesP2Fields();
  void leavingAFieldValidates_data();
  void leavingAFieldValidates();
  void failedExchangeKeepsTextAndReturnsFocus();
  void functionNumberEnablesDimensionAndDataPoints();
  void dimensionAddsBoundRowsWithZeros();
  void iterationScaleFollowsI();
  void spinButtonStepsAndValidates();
  void enterValidatesOutsideGridsOnly();
  void unchangedValidationLeavesProjectUnmodified();
  void fieldLeftAfterAGuardedValidationIsValidated();
  void rejectedFunctionNumberKeepsTheDimension();
  void everyAltLetterReachesOneControlOrMenu();
  void cleanupTestCase() { m_shared.reset(); }

 private:
  // Reset in cleanupTestCase, after the last row has used it.
  std::unique_ptr<Session> m_shared;  // one window for the table of controls
};

void MainWindowTest::startsWithTheDefaultExperiment() {
  Session s;
  QWidget* w = s.w();
  QCOMPARE(w->windowTitle(), QString("Kelmo - default"));
  QCOMPARE(s.window->projectName(), QString("default"));
  QVERIFY(s.dialogs.messages.empty());
  QVERIFY(!s.window->isModified());
  // The whole record must equal a default-constructed Experiment.
  QCOMPARE(s.window->experiment(), Experiment{});
  // Series 1, elimination selection, binary representation and text display start selected.
  QVERIFY(control<QRadioButton>(w, 1050)->isChecked());
  QVERIFY(control<QRadioButton>(w, 1004)->isChecked());
  QVERIFY(control<QRadioButton>(w, 1011)->isChecked());
  QVERIFY(control<QRadioButton>(w, 1096)->isChecked());
  QCOMPARE(text(w, 1026), QString(" R: B x=V, f(x)=F."));
  QCOMPARE(text(w, 1002), QString());
  QCOMPARE(text(w, 1031), QString());
  // Matches the dimension times P2 min and max: 1 × 26 here, and 4 × 26 = 104 once the dimension
  // is 4.
  QCOMPARE(text(w, 1054), QString("26 / 26"));
  // Counts derived from percentages of a P1 of 10: P3 50 % gives 5, and P4 30 % gives 3 in the
  // label 1138.
  QCOMPARE(text(w, 1062), QString("5-5"));
  QCOMPARE(text(w, 1063), QString("5-5"));
  QCOMPARE(text(w, 1138), QString("3-3"));
  // Each pair is an id and its starting text: P1, P2, P3 and P4 as min, max and step, then I, J,
  // function number, dimension, O and point count.
  const QList<std::pair<int, QString>> fields = {
      {1024, "10"},  {1066, "10"}, {1067, "10"}, {1023, "26"}, {1064, "26"}, {1065, "1"},
      {1022, "50"},  {1040, "50"}, {1045, "10"}, {1021, "30"}, {1035, "30"}, {1037, "10"},
      {1019, "100"}, {1020, "1"},  {1025, "7"},  {1013, "1"},  {1027, "1"},  {1028, "0"}};
  for (const auto& [id, value] : fields) QCOMPARE(text(w, id), value);

  auto* bounds = control<CMSFlexGrid>(w, 1017);
  QCOMPARE(bounds->Rows(), 1);
  QCOMPARE(bounds->TextAt(0, 0), QString("-1.000000"));
  QCOMPARE(bounds->TextAt(0, 1), QString("1.000000"));
  QCOMPARE(control<CMSFlexGrid>(w, 1029)->Rows(), 0);
  // Function 7 leaves the dimension, the point count and the point grid disabled.
  QVERIFY(!enabled(w, 1013));
  QVERIFY(!enabled(w, 1028));
  QVERIFY(!enabled(w, 1029));

  // The status bar is found by id like every other control.
  StatusPanes* status = s.window->statusPanes();
  QCOMPARE(status->objectName(), QString("59138"));
  QCOMPARE(status->paneText(4), QString("Broj evaluacija = 0"));
  QCOMPARE(status->paneText(5), QString("Vrsta: 00 h 00 min 00 sec (0 %)"));
  QCOMPARE(status->paneText(6), QString("Ukupno: 00 h 00 min 00 sec (0 %)"));
  for (int pane = 0; pane < 4; ++pane) QCOMPARE(status->paneText(pane), QString());
  QStringList scale;
  for (int id = 1056; id <= 1061; ++id) scale << text(w, id);
  // Six marks spread evenly from 0 to I = 100.
  QCOMPARE(scale, (QStringList{"0", "20", "40", "60", "80", "100"}));

  // Later commands exist but wait for their parts; the start button is live.
  QVERIFY(enabled(w, 1001));
  QVERIFY(enabled(w, 1038));
  QVERIFY(enabled(w, 1039));
  QVERIFY(enabled(w, 1044));
  // The window reports no run while its worker already reports running at start-up.
  QVERIFY(!s.window->isRunning());
  QVERIFY(s.window->worker()->isRunning());
}

void MainWindowTest::everyControlHasItsIdAndText_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("caption");
  // Captions are compared verbatim, '&' mnemonics, "\n" breaks and the runs of spaces in 1122 and
  // 1123 included.
  const QList<std::pair<int, QString>> captions = {
      {1098, "Datoteke"},
      {1000, "&Učitaj paramtere"},
      {1018, "&Spremi parametre"},
      {1030, "&Izlazna datoteka"},
      {1100, "Način rada programa"},
      {1049, "&Jedan eksperiment"},
      {1050, "&Niz eksperimenata 1"},
      {1051, "Niz eksperimenata &2"},
      {1038, "&Opcije"},
      {1101, "Vrsta selekcije"},
      {1004, "&Eliminacijska"},
      {1005, "&Turnirska"},
      {1102, "Prikaz"},
      {1011, "&Binarni"},
      {1012, "&Pokretna točka"},
      {1103, "Granice"},
      {1117, "Donja"},
      {1118, "Gornja"},
      {1104, "Ispitna funkcija"},
      {1119, "Broj točaka"},
      {1001, "Po&kreni\nevoluciju !"},
      {1044, "&Analiza"},
      {1105, "Parametri"},
      {1124, "Min"},
      {1125, "Max"},
      {1126, "Korak"},
      {1120, "P1"},
      {1121, "P2"},
      {1122, "%P1          P3"},
      {1123, "%P1          P4"},
      {1106, "Ostali parametri"},
      {1128, "Redni broj funkcije"},
      {1131, "Dimenzija problema"},
      {1129, "Broj iteracija"},
      {1130, "Broj vrsta"},
      {1132, "Ukupna (min/max) dimenzija :"},
      {1107, "Format ispisa"},
      {1046, "Ispis samo najboljeg rezultata ili svakih"},
      {1133, "%"},
      {1108, "Tijek evolucija"},
      {1052, "Vrsta"},
      {1134, "Iteracija"},
      {1135, "Ukupno"},
      {1109, "Prikaz rezultata"},
      {1096, "Tekstualno"},
      {1097, "Gnuplot"},
      {1039, "Prikaži\n&rezultate"},
  };
  for (const auto& [id, caption] : captions) {
    QTest::newRow(qPrintable(QString::number(id))) << id << caption;
  }
  // Controls without a caption of their own: edits, spin buttons, value labels, scale, bars,
  // grids and the status bar.
  const int others[] = {1002, 1031, 1028, 1024, 1066, 1067, 1023, 1064, 1065, 1022, 1040, 1045,
                        1084, 1034, 1021, 1035, 1037, 1033, 1036, 1025, 1013, 1019, 1020, 1026,
                        1027, 1082, 1083, 1085, 1079, 1080, 1090, 1074, 1076, 1077, 1075, 1078,
                        1069, 1071, 1072, 1070, 1073, 1086, 1062, 1063, 1136, 1137, 1138, 1139,
                        1054, 1053, 1127, 1056, 1057, 1058, 1059, 1060, 1061, 1110, 1111, 1112,
                        1113, 1114, 1115, 1116, 1032, 1081, 1017, 1029, 59138};
  // For these rows only the uniqueness of the id is checked.
  for (int id : others) QTest::newRow(qPrintable(QString::number(id))) << id << QString();
}

void MainWindowTest::everyControlHasItsIdAndText() {
  QFETCH(int, id);
  QFETCH(QString, caption);
  // Made once, at the first row, and shared by every row, so the table costs one window and not
  // ninety.
  if (!m_shared) m_shared = std::make_unique<Session>();
  QWidget* w = m_shared->w();
  // The recursive search by object name must find exactly one widget: a duplicated or missing id
  // fails.
  QCOMPARE(w->findChildren<QWidget*>(QString::number(id)).size(), 1);
  if (!caption.isEmpty()) QCOMPARE(text(w, id), caption);
}

// Lists of ids that each mode must show and must hide.
void MainWindowTest::modeShowsAndHidesTableRows_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QList<int>>("shown");
  QTest::addColumn<QList<int>>("hidden");
  QTest::newRow("Jedan eksperiment")
      << 1049 << QList<int>{1066, 1083, 1064, 1080, 1040, 1076, 1063, 1035, 1071, 1138}
      << QList<int>{1124, 1125, 1126, 1024, 1082, 1023, 1022, 1062, 1084, 1075, 1021,
                    1137, 1033, 1067, 1065, 1045, 1136, 1034, 1037, 1139, 1036, 1073};
  QTest::newRow("Niz eksperimenata 1")
      << 1050 << QList<int>{1124, 1125, 1126, 1024, 1066, 1067, 1023, 1064, 1065, 1022,
                            1074, 1062, 1040, 1045, 1136, 1021, 1137, 1035, 1037, 1139}
      << QList<int>{1084, 1075, 1034, 1078, 1033, 1070, 1036, 1073};
  QTest::newRow("Niz eksperimenata 2")
      << 1051 << QList<int>{1124, 1125, 1126, 1024, 1067, 1023, 1065, 1084, 1075,
                            1034, 1078, 1033, 1070, 1036, 1073, 1040, 1063, 1035}
      << QList<int>{1022, 1062, 1045, 1136, 1021, 1137, 1037, 1139, 1074, 1077, 1069, 1072};
}

void MainWindowTest::modeShowsAndHidesTableRows() {
  QFETCH(int, mode);
  QFETCH(QList<int>, shown);
  QFETCH(QList<int>, hidden);
  Session s;
  // Start from another mode so that the switch itself is tested.
  click(s.w(), mode == 1051 ? 1049 : 1051);
  click(s.w(), mode);
  for (int id : shown) QVERIFY2(visible(s.w(), id), qPrintable(QString::number(id)));
  for (int id : hidden) QVERIFY2(!visible(s.w(), id), qPrintable(QString::number(id)));
  // 1049, 1050 and 1051 map to the three modes.
  QCOMPARE(s.window->mode(),
           mode == 1049 ? Mode::Single : (mode == 1050 ? Mode::Series1 : Mode::Series2));
  // A mode switch on its own raises no message.
  QVERIFY(s.dialogs.messages.empty());
}

void MainWindowTest::seriesModeLowersMinimaAboveMaxima() {
  Session s;
  click(s.w(), 1049);
  // One experiment accepts a minimum above the maximum ...
  typeAndLeave(s.w(), 1064, "10");
  typeAndLeave(s.w(), 1023, "20");
  QVERIFY(s.dialogs.messages.empty());
  // ParamRow is min, max and step.
  QCOMPARE(s.window->experiment().p2, (ParamRow{20, 10, 1}));
  // ... which the first series lowers to the maximum.
  click(s.w(), 1050);
  // The series mode lowers only the minimum (20 to 10), keeps max and step, and updates the field,
  // all without a message.
  QCOMPARE(s.window->experiment().p2, (ParamRow{10, 10, 1}));
  QCOMPARE(text(s.w(), 1023), QString("10"));
  QVERIFY(s.dialogs.messages.empty());
}

void MainWindowTest::tournamentRaisesP4AndDisablesP3() {
  Session s;
  typeAndLeave(s.w(), 1066, "100");  // so that 1 % still counts one mutation
  typeAndLeave(s.w(), 1021, "5");
  typeAndLeave(s.w(), 1037, "1");
  // Elimination accepts a P4 minimum of 5 % with step 1.
  QCOMPARE(s.window->experiment().p4Percent, (ParamRow{5, 30, 1}));
  QVERIFY(s.dialogs.messages.empty());

  click(s.w(), 1005);
  // Tournament raises P4 to its lower limit of 10 % and sets the step to 10, leaving the maximum
  // of 30 alone.
  QCOMPARE(s.window->experiment().p4Percent, (ParamRow{10, 30, 10}));
  QCOMPARE(text(s.w(), 1021), QString("10"));
  QCOMPARE(text(s.w(), 1037), QString("10"));
  // The caption shows the P4 minimum percentage where "P1" stood.
  QCOMPARE(text(s.w(), 1123), QString("%10          P4"));
  // A follows the selection kind: 0 for tournament, 1 for elimination.
  QCOMPARE(s.window->experiment().A, 0);
  // Tournament disables the P3 fields and count labels together.
  for (int id : {1062, 1063, 1136, 1022, 1084, 1040, 1045, 1034}) QVERIFY(!enabled(s.w(), id));
  QCOMPARE(text(s.w(), 1138), QString("1-3"));  // counts at the base 10
  QCOMPARE(text(s.w(), 1137), QString("1-3"));

  click(s.w(), 1004);
  // Returning to elimination keeps the raised P4 values.
  QCOMPARE(s.window->experiment().p4Percent, (ParamRow{10, 30, 10}));
  QCOMPARE(text(s.w(), 1123), QString("%P1          P4"));
  QCOMPARE(s.window->experiment().A, 1);
  // 1084 and 1034 are left out here because series 1 hides them (see modeShowsAndHidesTableRows).
  for (int id : {1062, 1063, 1136, 1022, 1040, 1045}) QVERIFY(enabled(s.w(), id));
  QVERIFY(s.dialogs.messages.empty());
}

void MainWindowTest::representationEnablesP2Fields() {
  Session s;
  click(s.w(), 1012);
  QCOMPARE(s.window->experiment().representation, Representation::FloatingPoint);
  // Floating point disables the P2 fields and the total-dimension label.
  for (int id : {1023, 1064, 1065, 1054}) QVERIFY(!enabled(s.w(), id));
  click(s.w(), 1011);
  QCOMPARE(s.window->experiment().representation, Representation::Binary);
  for (int id : {1023, 1064, 1065, 1054}) QVERIFY(enabled(s.w(), id));
  // After the round trip back to binary the project is still unmodified.
  QVERIFY(!s.window->isModified());
}

// Each row types values into fields one after another (leaving each) and checks the messages
// and one field afterwards.
void MainWindowTest::leavingAFieldValidates_data() {
  QTest::addColumn<int>("modeButton");
  QTest::addColumn<Typed>("typed");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<int>("checkedField");
  QTest::addColumn<QString>("checkedText");

  // P3 min 90 % of P1 min 10 is 9, above 10 - 2 = 8, so M1 is shown and 50 comes back.
  QTest::newRow("P3 min count above P1 min - 2: M1, previous value back")
      << 1050 << Typed{{1022, "90"}} << QStringList{kM1} << 1022 << "50";
  // P2 max 10 below its min 26 is refused in series 1, and 26 comes back.
  QTest::newRow("P2 max below min in series 1: message, both back")
      << 1050 << Typed{{1064, "10"}} << QStringList{kMinAboveMax} << 1064 << "26";
  QTest::newRow("P2 max below min in one experiment: accepted")
      << 1049 << Typed{{1064, "10"}} << QStringList{} << 1064 << "10";
  // Raising P1 min to 20 above its max of 10 is refused, and 10 comes back.
  QTest::newRow("P1 max below min in series 1")
      << 1050 << Typed{{1024, "20"}} << QStringList{kMinAboveMax} << 1024 << "10";
  QTest::newRow("O -5 accepted") << 1050 << Typed{{1027, "-5"}} << QStringList{} << 1027 << "-5";
  // The range in the prompt runs from -2147483647 up to 100.
  QTest::newRow("O 101: outside the exchange range, previous value back")
      << 1050 << Typed{{1027, "101"}}
      << QStringList{"Unesite cijeli broj između -2147483647 i 100."} << 1027 << "1";
  // P4 max 150 % only warns; the value stays.
  QTest::newRow("P4 max 150: warning only")
      << 1050 << Typed{{1035, "150"}} << QStringList{kMutationWarning} << 1035 << "150";
  // J is limited to 1 .. 30.
  QTest::newRow("J outside 1..30: the integer prompt, previous value back")
      << 1050 << Typed{{1020, "31"}} << QStringList{"Unesite cijeli broj između 1 i 30."} << 1020
      << "1";
}

void MainWindowTest::leavingAFieldValidates() {
  QFETCH(int, modeButton);
  QFETCH(Typed, typed);
  QFETCH(QStringList, messages);
  QFETCH(int, checkedField);
  QFETCH(QString, checkedText);
  Session s;
  click(s.w(), modeButton);
  // The messages from the mode click are cleared, so only those from typing are counted.
  s.dialogs.clear();
  // Fields are typed and left in row order; each leave validates on its own.
  for (const auto& [id, value] : typed) typeAndLeave(s.w(), id, value);
  QCOMPARE(s.dialogs.messageTexts(), messages);
  QCOMPARE(text(s.w(), checkedField), checkedText);
}

void MainWindowTest::failedExchangeKeepsTextAndReturnsFocus() {
  Session s;
  s.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.w()));
  click(s.w(), 1005);  // tournament: P4 percentages 10 .. 100
  s.dialogs.clear();

  auto* p4Min = control<QLineEdit>(s.w(), 1021);
  p4Min->setFocus();
  type(p4Min, "5");
  // Moving focus with a tab reason is what counts as leaving the field.
  control<QLineEdit>(s.w(), 1019)->setFocus(Qt::TabFocusReason);  // leave the field
  QCOMPARE(s.dialogs.messageTexts(), QStringList{"Unesite cijeli broj između 10 i 100."});
  // The integer prompt comes as a warning.
  QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Warning);
  // Focus goes back to the refused field.
  QCOMPARE(QApplication::focusWidget(), p4Min);
  QCOMPARE(p4Min->text(), QString("30"));  // the tournament rule put the previous value back
  QCOMPARE(s.window->experiment().p4Percent.min, 30);

  // Text that is not a number gets the prompt and keeps the record's value; with a function
  // number of 10 or more nothing writes the values back, so the field keeps the text.
  typeAndLeave(s.w(), 1025, "10");
  s.dialogs.clear();
  typeAndLeave(s.w(), 1019, "abc");
  QCOMPARE(s.dialogs.messageTexts(), QStringList{"Unesite cijeli broj između 1 i 2147483647."});
  // The record keeps I = 100 while the field keeps the typed text.
  QCOMPARE(s.window->experiment().I, 100);
  QCOMPARE(text(s.w(), 1019), QString("abc"));
}

void MainWindowTest::functionNumberEnablesDimensionAndDataPoints() {
  Session s;
  // Function 10 enables the dimension but not the data points.
  typeAndLeave(s.w(), 1025, "10");
  QVERIFY(enabled(s.w(), 1013));
  QVERIFY(!enabled(s.w(), 1028));
  typeAndLeave(s.w(), 1013, "3");
  // Function 5 forces the dimension back to 1 and the bounds grid to one row.
  typeAndLeave(s.w(), 1025, "5");
  QVERIFY(!enabled(s.w(), 1013));
  QCOMPARE(text(s.w(), 1013), QString("1"));  // forced back to one variable
  QCOMPARE(control<CMSFlexGrid>(s.w(), 1017)->Rows(), 1);
  // Function 25 enables the dimension, the point count and the point grid together.
  typeAndLeave(s.w(), 1025, "25");
  QVERIFY(enabled(s.w(), 1013));
  QVERIFY(enabled(s.w(), 1028));
  QVERIFY(enabled(s.w(), 1029));
  typeAndLeave(s.w(), 1028, "2");
  auto* points = control<CMSFlexGrid>(s.w(), 1029);
  QCOMPARE(points->Rows(), 2);
  // New point rows start at zeros.
  QCOMPARE(points->TextAt(1, 1), QString("0.000000"));
  // Function 9 disables the point fields again.
  typeAndLeave(s.w(), 1025, "9");
  QVERIFY(!enabled(s.w(), 1028));
  QVERIFY(!enabled(s.w(), 1029));
  // None of these function changes raises a message.
  QVERIFY(s.dialogs.messages.empty());
}

void MainWindowTest::dimensionAddsBoundRowsWithZeros() {
  Session s;
  typeAndLeave(s.w(), 1025, "10");
  typeAndLeave(s.w(), 1013, "2");
  // Growing from 2 to 4 adds rows of zeros; row 0 keeps its default.
  typeAndLeave(s.w(), 1013, "4");
  auto* bounds = control<CMSFlexGrid>(s.w(), 1017);
  QCOMPARE(bounds->Rows(), 4);
  QCOMPARE(bounds->TextAt(0, 0), QString("-1.000000"));
  for (int row = 1; row < 4; ++row) {
    QCOMPARE(bounds->TextAt(row, 0), QString("0.000000"));
    QCOMPARE(bounds->TextAt(row, 1), QString("0.000000"));
  }
  QCOMPARE(s.window->experiment().upper[3], 0.0);
  // 4 × 26 = 104 for both minimum and maximum.
  QCOMPARE(text(s.w(), 1054), QString("104 / 104"));
  typeAndLeave(s.w(), 1013, "41");  // outside 1 .. 40
  QCOMPARE(s.dialogs.messageTexts(), QStringList{"Unesite cijeli broj između 1 i 40."});
  // The refused 41 leaves the grid at 4 rows.
  QCOMPARE(bounds->Rows(), 4);
}

void MainWindowTest::iterationScaleFollowsI() {
  Session s;
  const auto labels = [&] {
    QStringList texts;
    for (int id = 1056; id <= 1061; ++id) texts << text(s.w(), id);
    return texts;
  };
  const QList<std::pair<QString, QStringList>> cases{
      {"5000000", {"0", "1.0e+06", "2.0e+06", "3.0e+06", "4.0e+06", "5.0e+06"}},
      {"7", {"0", "1", "2", "3", "4", "7"}},
      {"100", {"0", "20", "40", "60", "80", "100"}}};
  for (const auto& [iterations, expected] : cases) {
    typeAndLeave(s.w(), 1019, iterations);
    QCOMPARE(labels(), expected);
  }
}

void MainWindowTest::spinButtonStepsAndValidates() {
  Session s;
  auto* runs = control<SpinButton>(s.w(), 1086);
  // The first QToolButton child steps up and the second steps down.
  QToolButton* up = runs->findChildren<QToolButton*>().at(0);
  QToolButton* down = runs->findChildren<QToolButton*>().at(1);
  QTest::mouseClick(up, Qt::LeftButton);
  QCOMPARE(text(s.w(), 1020), QString("2"));
  QCOMPARE(s.window->experiment().J, 2);
  // A spin step changes J, so the project is marked modified.
  QVERIFY(s.window->isModified());
  QTest::mouseClick(down, Qt::LeftButton);
  QTest::mouseClick(down, Qt::LeftButton);  // already at the lower end
  QCOMPARE(text(s.w(), 1020), QString("1"));
  QCOMPARE(s.window->experiment().J, 1);

  // A spin takes the other fields over too: P1 max up validates the typed P1 min.
  auto* p1Max = control<SpinButton>(s.w(), 1083);
  // Typed without leaving, so only the spin step below takes 11 over.
  type(control<QLineEdit>(s.w(), 1024), "11");
  p1Max->step(+1);
  QVERIFY(s.dialogs.messages.empty());
  // Max 10 + 1 = 11, min 11 taken from the field, step stays 10; since min does not exceed max, no
  // message.
  QCOMPARE(s.window->experiment().p1, (ParamRow{11, 11, 10}));
  // P3 50 % of 11 is 5.5, shown as 5.
  QCOMPARE(text(s.w(), 1062), QString("5-5"));

  // The P3 spin ranges follow the population: max % at P1 max 11 is (11 - 2) * 100 / 11 = 81.
  QCOMPARE(control<SpinButton>(s.w(), 1076)->maximum(), 81);
}

void MainWindowTest::enterValidatesOutsideGridsOnly() {
  Session s;
  s.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.w()));

  auto* iterations = control<QLineEdit>(s.w(), 1019);
  iterations->setFocus();
  type(iterations, "50");
  // Enter outside a grid validates at once, like leaving the field.
  QTest::keyClick(iterations, Qt::Key_Return);
  QCOMPARE(s.window->experiment().I, 50);
  // Enter also moves focus off the field.
  QVERIFY(!iterations->hasFocus());

  // In a grid Enter opens the cell editor and does not validate.
  type(iterations, "60");
  auto* bounds = control<CMSFlexGrid>(s.w(), 1017);
  bounds->setFocus();
  // The cell editor is dismissed with Escape, leaving the bounds unchanged.
  onNextModal([](QWidget* editor) { QTest::keyClick(editor, Qt::Key_Escape); });
  QTest::keyClick(bounds, Qt::Key_Return);
  // Enter in the grid opened the editor and did not validate the pending 60.
  QCOMPARE(s.window->experiment().I, 50);
  QVERIFY(s.dialogs.messages.empty());
}

void MainWindowTest::unchangedValidationLeavesProjectUnmodified() {
  Session s;
  // Retyping the value that is already there, then switching mode and back, changes nothing.
  typeAndLeave(s.w(), 1019, "100");
  click(s.w(), 1049);
  click(s.w(), 1050);
  QVERIFY(!s.window->isModified());
  // A real change to the print format marks the project modified and is stored as the typed
  // string.
  typeAndLeave(s.w(), 1026, " R: F.");
  QVERIFY(s.window->isModified());
  QCOMPARE(s.window->experiment().printFormat, std::string(" R: F."));
}

// A radio button, spin button or Enter validates with the guard set; the guard covers only the
// focus changes of that handler, so a value typed afterwards is still taken over on leaving.
void MainWindowTest::fieldLeftAfterAGuardedValidationIsValidated() {
  Session s;
  click(s.w(), 1049);
  // The spin step validates with the guard set; the leave that follows must still validate on its
  // own.
  control<SpinButton>(s.w(), 1086)->step(+1);
  typeAndLeave(s.w(), 1019, "77");
  // The 77 was taken over, so the guard did not swallow the later leave.
  QCOMPARE(s.window->experiment().I, 77);
  QVERIFY(s.window->isModified());
}

// A function number outside 0 .. 100 is put back before it can force one variable.
void MainWindowTest::rejectedFunctionNumberKeepsTheDimension() {
  Session s;
  // Function 41 enables the dimension, so DIM 3 is accepted before the refused value is typed.
  typeAndLeave(s.w(), 1025, "41");
  typeAndLeave(s.w(), 1013, "3");
  s.dialogs.clear();
  typeAndLeave(s.w(), 1025, "-1");
  QCOMPARE(s.dialogs.messageTexts(), QStringList{"Unesite cijeli broj između 0 i 100."});
  // -1 is refused before it can change anything: function number, dimension, field texts, enabled
  // state and rows all stay.
  QCOMPARE(s.window->experiment().RBR_FJE, 41);
  QCOMPARE(s.window->experiment().DIM, 3);
  QCOMPARE(text(s.w(), 1025), QString("41"));
  QCOMPARE(text(s.w(), 1013), QString("3"));
  QVERIFY(enabled(s.w(), 1013));
  QCOMPARE(control<CMSFlexGrid>(s.w(), 1017)->Rows(), 3);
}

// Alt and a letter: each letter belongs to one control or one menu-bar entry (texts a run shows
// on the same buttons included), and the items of each menu have letters of their own.
void MainWindowTest::everyAltLetterReachesOneControlOrMenu() {
  Session s;
  QMap<QString, QSet<QString>> owners;
  const auto add = [&owners](const QString& caption, const QString& owner) {
    // QKeySequence::mnemonic returns Alt plus the letter after '&', or an empty sequence when the
    // text has none, which is then skipped.
    const QKeySequence key = QKeySequence::mnemonic(caption);
    // A set per letter, so one owner listed under the same letter twice still counts as one.
    if (!key.isEmpty()) owners[key.toString()].insert(owner);
  };
  for (QAbstractButton* button : s.w()->findChildren<QAbstractButton*>()) {
    add(button->text(), button->objectName());
  }
  for (QGroupBox* group : s.w()->findChildren<QGroupBox*>())
    add(group->title(), group->objectName());
  for (QLabel* label : s.w()->findChildren<QLabel*>()) {
    // A label counts only with a buddy, since its mnemonic then moves focus to that buddy.
    if (label->buddy()) add(label->text(), label->objectName());
  }
  // The texts these two buttons show during a run reuse their ids, so their letters must clash
  // with no other control.
  add("Pre&kini\nevoluciju !", "1001");
  add("Prikaži\n&rezultat", "1039");
  QMenuBar* bar = s.w()->findChild<QMenuBar*>();
  QVERIFY(bar);
  for (QAction* entry : bar->actions()) {
    // Menu-bar entries share the letter space with the controls of the window.
    add(entry->text(), "menu " + entry->text());
    if (!entry->menu()) continue;
    // Items are checked within their own menu only; they may reuse letters that controls or other
    // menus use.
    QMap<QString, QStringList> items;
    for (QAction* item : entry->menu()->actions()) {
      const QKeySequence key = QKeySequence::mnemonic(item->text());
      if (!key.isEmpty()) items[key.toString()] << item->text();
    }
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
      QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(", ")));
    }
  }
  for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
    QVERIFY2(it.value().size() == 1,
             qPrintable(it.key() + ": " + QStringList(it.value().values()).join(", ")));
  }
  // At least 15 distinct letters have to be found, so a search that finds nothing cannot pass.
  QVERIFY(owners.size() >= 15);
  // The options and About items still exist with their ids.
  QVERIFY(bar->findChild<QAction*>("32"));
  QVERIFY(bar->findChild<QAction*>("101"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
