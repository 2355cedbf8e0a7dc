// Dialog 152: its controls and texts, how it shows a record, "<=>", and what accepting or closing
// stores.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/gnuplot/cgnuplotopcijedlg.h"
#include "support/window_driver.h"

using namespace kelmo;
using kelmo::test::control;

// Each slot builds its own GnuplotOptions, default or hand-set, and binds a dialog to it, so the
// record can be compared after accepting or closing; no state is shared between slots.
class GnuplotOptionsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsCarryTheirIdsAndTexts();
  void showsTheRecord();
  void acceptStoresEveryControl();
  void acceptKeepsFieldsWithoutANumber_data();
  void acceptKeepsFieldsWithoutANumber();
  void swapExchangesTheRotations();
  void closingStoresNothing_data();
  void closingStoresNothing();
};

// Looks up every control by its numeric id and checks its type and text; the other slots reach the
// same controls through these ids.
void GnuplotOptionsDialogTest::controlsCarryTheirIdsAndTexts() {
  GnuplotOptions record;
  CGnuplotOpcijeDlg dialog(record);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Gnuplot 2D i 3D opcije"));
  const std::pair<int, const char*> checks[] = {
      {1046, "Mreža"},     {1082, "Skrivanje nevidljivih bridova"},
      {1083, "Legenda"},   {1094, "Konture na površini"},
      {1161, "Točke"},     {1162, "Linije"},
      {1163, "Izglađeno"}, {1158, "Točke"},
      {1159, "Linije"}};
  for (const auto& [id, text] : checks) {
    QCOMPARE(control<QCheckBox>(&dialog, id)->text(), QString::fromUtf8(text));
  }
  const std::pair<int, const char*> radios[] = {
      {1004, "windows (prikaz samo ne ekranu)"},
      {1005, "cgm (prikaz na ekranu i snimanje u .cgm datoteku za Word)"},
      {1011, "gif (prikaz na ekranu i snimanje u .gif datoteku)"},
      {1012, "corel (prikaz na ekranu i snimanje u .eps datoteku za Corel)"},
      {1049, "pcl5 (prikaz na ekranu i ispis na HP laserski pisač)"}};
  for (const auto& [id, text] : radios) {
    QCOMPARE(control<QRadioButton>(&dialog, id)->text(), QString::fromUtf8(text));
  }
  // The results are dropped because these fields are only looked up here by id and type; their
  // texts are checked in showsTheRecord and acceptStoresEveryControl.
  for (int id : {1002, 1025, 1026, 1013, 1019, 1020, 1021, 1022, 1023, 1024}) {
    control<QLineEdit>(&dialog, id);
  }
  QCOMPARE(control<QPushButton>(&dialog, 1000)->text(), QStringLiteral("<=>"));
  QCOMPARE(control<QPushButton>(&dialog, 1)->text(), QStringLiteral("Prihvati"));
  // Because the accept button is the dialog's default button, Enter in a field accepts the dialog.
  QVERIFY(control<QPushButton>(&dialog, 1)->isDefault());
  QStringList groups;
  // The comparison is order-sensitive, so it also fixes the order in which findChildren returns
  // the group boxes.
  for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) groups << box->title();
  QCOMPARE(groups, (QStringList{"Izgled 2D/3D grafa", "3D iscrtavanje", "3D pogled", "3D parametri",
                                "2D/3D parametri", "3D stilovi", "2D stilovi",
                                "Izlazni formati (vrijedi i za prikaz rezultata)"}));
}

// Only three fields are set and the rest stay at their defaults, so the texts expected below are
// defaults: 10 rows, norm 5, x rotation 60 and z scale "1.00".
void GnuplotOptionsDialogTest::showsTheRecord() {
  GnuplotOptions record;
  record.title = "Naslov č";
  record.overallScale = 1.234f;
  record.outputFormat = GnuplotOutputFormat::Gif;
  CGnuplotOpcijeDlg dialog(record);
  QVERIFY(control<QCheckBox>(&dialog, 1046)->isChecked());
  QVERIFY(!control<QCheckBox>(&dialog, 1083)->isChecked());
  QVERIFY(control<QCheckBox>(&dialog, 1163)->isChecked());
  QCOMPARE(control<QLineEdit>(&dialog, 1002)->text(), QStringLiteral("Naslov č"));
  QCOMPARE(control<QLineEdit>(&dialog, 1013)->text(), QStringLiteral("10"));
  QCOMPARE(control<QLineEdit>(&dialog, 1020)->text(), QStringLiteral("5"));
  QCOMPARE(control<QLineEdit>(&dialog, 1021)->text(), QStringLiteral("60"));
  // The scale is shown with two decimals, so 1.234 appears as "1.23".
  QCOMPARE(control<QLineEdit>(&dialog, 1023)->text(), QStringLiteral("1.23"));
  QCOMPARE(control<QLineEdit>(&dialog, 1024)->text(), QStringLiteral("1.00"));
  QVERIFY(control<QRadioButton>(&dialog, 1011)->isChecked());

  // Accepting unchanged stores the scale as shown; everything else comes back as it was.
  const GnuplotOptions before = record;
  QTest::mouseClick(control<QPushButton>(&dialog, 1), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // The text "1.23" is read back as 1.23f; resetting just this field lets the whole-record
  // comparison check every other field.
  QCOMPARE(record.overallScale, 1.23f);
  record.overallScale = before.overallScale;
  QVERIFY(record == before);
}

// Flips every check box and fills every text field, so each expected value differs from a default
// GnuplotOptions and any field the dialog failed to store would break the comparison.
void GnuplotOptionsDialogTest::acceptStoresEveryControl() {
  GnuplotOptions record;
  CGnuplotOpcijeDlg dialog(record);
  for (int id : {1046, 1082, 1083, 1094, 1161, 1162, 1163, 1158, 1159}) {
    auto* check = control<QCheckBox>(&dialog, id);
    check->setChecked(!check->isChecked());
  }
  // "30x" stores 30 and " 1e1" stores 10.0, so a leading number is read even with trailing text, a
  // leading space or an exponent.
  const std::pair<int, const char*> texts[] = {
      {1002, "Dobrota"}, {1025, "V_POP"}, {1026, "BR_B"}, {1013, "20"},  {1019, "30x"},
      {1020, "-2"},      {1021, "45"},    {1022, "0"},    {1023, "2.5"}, {1024, " 1e1"}};
  for (const auto& [id, text] : texts) control<QLineEdit>(&dialog, id)->setText(text);
  control<QRadioButton>(&dialog, 1049)->setChecked(true);
  dialog.accept();

  GnuplotOptions expected;
  expected.grid = 0;
  expected.hiddenLines = 0;
  expected.key = 1;
  expected.contours = 1;
  expected.points2D = 0;
  expected.lines2D = 1;
  expected.smoothed2D = 0;
  expected.points3D = 1;
  expected.lines3D = 0;
  expected.title = "Dobrota";
  expected.xAxisTitle = "V_POP";
  expected.yAxisTitle = "BR_B";
  expected.dgrid3dRows = 20;
  expected.dgrid3dColumns = 30;
  expected.dgrid3dNorm = -2;  // no limits: stored as typed
  expected.rotationX = 45;
  expected.rotationZ = 0;
  expected.overallScale = 2.5f;
  expected.zAxisScale = 10.0f;
  expected.outputFormat = GnuplotOutputFormat::Printer;
  QVERIFY(record == expected);
}

// Each row puts text with no leading number into one numeric field; accept must leave that field's
// record value unchanged.
void GnuplotOptionsDialogTest::acceptKeepsFieldsWithoutANumber_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("text");
  QTest::newRow("rows cleared") << 1013 << "";
  QTest::newRow("norm text") << 1020 << "pet";
  QTest::newRow("rotation sign only") << 1022 << "-";
  QTest::newRow("scale text") << 1024 << "x1.5";
}

void GnuplotOptionsDialogTest::acceptKeepsFieldsWithoutANumber() {
  QFETCH(int, id);
  QFETCH(QString, text);
  GnuplotOptions record;
  // The starting values are non-default, so a field that is reset to its default instead of kept
  // would also fail.
  record.dgrid3dRows = 7;
  record.dgrid3dNorm = 3;
  record.rotationZ = 15;
  record.zAxisScale = 2.0f;
  const GnuplotOptions before = record;
  CGnuplotOpcijeDlg dialog(record);
  control<QLineEdit>(&dialog, id)->setText(text);
  dialog.accept();
  QVERIFY(record == before);
}

// The "<=>" button swaps the two rotation fields and rewrites the numbers without padding, so "075
// " comes back as "75".
void GnuplotOptionsDialogTest::swapExchangesTheRotations() {
  GnuplotOptions record;
  CGnuplotOpcijeDlg dialog(record);
  auto* x = control<QLineEdit>(&dialog, 1021);
  auto* z = control<QLineEdit>(&dialog, 1022);
  auto* swap = control<QPushButton>(&dialog, 1000);
  x->setText(QStringLiteral("075 "));
  QTest::mouseClick(swap, Qt::LeftButton);
  // The z field still held its default of 30, so one press gives x 30 and z 75, and a second press
  // restores the order.
  QCOMPARE(x->text(), QStringLiteral("30"));
  QCOMPARE(z->text(), QStringLiteral("75"));
  QTest::mouseClick(swap, Qt::LeftButton);
  QCOMPARE(x->text(), QStringLiteral("75"));
  QCOMPARE(z->text(), QStringLiteral("30"));
  // A field without a number: the texts change places as they are.
  z->setText(QStringLiteral("abc"));
  QTest::mouseClick(swap, Qt::LeftButton);
  QCOMPARE(x->text(), QStringLiteral("abc"));
  QCOMPARE(z->text(), QStringLiteral("75"));
  QCOMPARE(record.rotationX, 60);  // nothing stored before accepting
}

// Both rows end the dialog without the accept button: one presses Escape and the other closes the
// window.
void GnuplotOptionsDialogTest::closingStoresNothing_data() {
  QTest::addColumn<bool>("escape");
  QTest::newRow("Escape") << true;
  QTest::newRow("close box") << false;
}

void GnuplotOptionsDialogTest::closingStoresNothing() {
  QFETCH(bool, escape);
  GnuplotOptions record;
  CGnuplotOpcijeDlg dialog(record);
  // The dialog is shown so that the key press and close() reach a visible window; QDialog turns
  // both into reject.
  dialog.show();
  control<QCheckBox>(&dialog, 1046)->setChecked(false);
  control<QLineEdit>(&dialog, 1013)->setText(QStringLiteral("99"));
  control<QRadioButton>(&dialog, 1005)->setChecked(true);
  if (escape) {
    QTest::keyClick(&dialog, Qt::Key_Escape);
  } else {
    dialog.close();
  }
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  // Every edit made above is dropped, so the record still equals a default one.
  QVERIFY(record == GnuplotOptions{});
}

QTEST_MAIN(GnuplotOptionsDialogTest)
#include "gnuplot_options_dialog_test.moc"
