// The auxiliary dialogs and the small pieces of the main window that have rules of their own:
// status pane edges, iteration scale, grid column width, file-dialog filters, worker priorities.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "gui/app/ckmdretva.h"
#include "gui/dialogs/caboutdlg.h"
#include "gui/dialogs/cpomocnidlg.h"
#include "gui/dialogs/cporukadlg.h"
#include "gui/dialogs/dialog_service.h"
#include "gui/dialogs/system_info.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/main_window/iteration_scale.h"
#include "gui/main_window/status_panes.h"
#include "support/window_driver.h"

using namespace kelmo;
using kelmo::test::control;
using kelmo::test::onNextModal;

// Exercises the question box, the progress window, the about box and the pure layout and mapping
// helpers of the main window.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void questionReturnsTheButtonPressed_data();
  void questionReturnsTheButtonPressed();
  void questionShowsCallersTexts();
  void progressWindowShowsPercentOfUpperEnd();
  void progressWindowCollectsCancelOnce();
  void progressWindowDisablesItsOwnerWhileShown();
  void aboutBoxShowsMemoryAndDisk();
  void statusPaneEdgesAreFractionsOfTheWidth();
  void iterationScaleTexts_data();
  void iterationScaleTexts();
  void gridColumnWidthRule();
  void fileFiltersKeepTheirTextsAndMatchEverything();
  void workerPrioritiesMapToQtPriorities();
};

// Buttons 6 and 7 return their own ids. Odustani is 2, and Escape and the close box also return 2.
void DialogsTest::questionReturnsTheButtonPressed_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("expected");
  QTest::newRow("first") << "6" << 6;
  QTest::newRow("second") << "7" << 7;
  QTest::newRow("Odustani") << "2" << 2;
  QTest::newRow("Escape") << "escape" << 2;
  QTest::newRow("close box") << "close" << 2;
}

void DialogsTest::questionReturnsTheButtonPressed() {
  QFETCH(QString, button);
  QFETCH(int, expected);
  CPomocniDlg dialog(nullptr, "KM", "text", kIconSaveQuestion, "Da", "Ne");
  // The callback runs once exec has shown the modal box, and closes it the way the row names.
  onNextModal([button](QWidget* modal) {
    if (button == "escape") {
      QTest::keyClick(modal, Qt::Key_Escape);
    } else if (button == "close") {
      modal->close();
    } else {
      control<QPushButton>(modal, button.toInt())->click();
    }
  });
  QCOMPARE(dialog.exec(), expected);
}

void DialogsTest::questionShowsCallersTexts() {
  CPomocniDlg dialog(nullptr, "C:/out.izl", "Izlazna datoteka\r\nsadrži", kIconOutputFileQuestion,
                     "Obriši stare", "Dodaj nove");
  QCOMPARE(dialog.windowTitle(), QString("C:/out.izl"));
  // The caller's "\r\n" is shown as a plain line break.
  QCOMPARE(control<QLabel>(&dialog, 1052)->text(), QString("Izlazna datoteka\nsadrži"));
  QCOMPARE(control<QPushButton>(&dialog, 6)->text(), QString("Obriši stare"));
  QCOMPARE(control<QPushButton>(&dialog, 7)->text(), QString("Dodaj nove"));
  QCOMPARE(control<QPushButton>(&dialog, 2)->text(), QString("Odustani"));
  QVERIFY(!control<QLabel>(&dialog, 1053)->pixmap().isNull());
}

void DialogsTest::progressWindowShowsPercentOfUpperEnd() {
  CPorukaDlg progress;
  // Before any range is set, the label reads " 0 %", with a leading space.
  QCOMPARE(control<QLabel>(&progress, 1004)->text(), QString(" 0 %"));
  QCOMPARE(control<QLabel>(&progress, 1052)->text(), QString("Molim pričekajte..."));
  progress.create(nullptr);
  progress.setRange(0, 200);
  // With range 0..200, position 50 shows 25%. setPosition returns the previous position: 0 here,
  // then 50.
  QCOMPARE(progress.setPosition(50), 0);
  QCOMPARE(control<QLabel>(&progress, 1004)->text(), QString("25%"));
  QCOMPARE(progress.setPosition(120), 50);
  QCOMPARE(control<QLabel>(&progress, 1004)->text(), QString("60%"));
  QCOMPARE(control<QProgressBar>(&progress, 1003)->value(), 120);
  progress.destroy();
}

void DialogsTest::progressWindowCollectsCancelOnce() {
  CPorukaDlg progress;
  progress.create(nullptr);
  QVERIFY(!progress.checkCancel());
  auto* cancel = control<QPushButton>(&progress, 2);
  QCOMPARE(cancel->text(), QString("Prekini"));
  cancel->click();
  // Two clicks before a check count as one cancel: checkCancel reports it once and then clears it.
  cancel->click();
  QVERIFY(progress.checkCancel());
  QVERIFY(!progress.checkCancel());
  // Escape asks the same and leaves the window open.
  QTest::keyClick(&progress, Qt::Key_Escape);
  QVERIFY(progress.isVisible());
  // Escape counts as a cancel too.
  QVERIFY(progress.checkCancel());
  progress.destroy();
}

void DialogsTest::progressWindowDisablesItsOwnerWhileShown() {
  QWidget owner;
  owner.show();
  {
    CPorukaDlg progress;
    QVERIFY(progress.create(&owner));
    // While it is shown, the progress window disables its owner; destroy or the destructor enables
    // the owner again.
    QVERIFY(!owner.isEnabled());
    QVERIFY(progress.isEnabled());
    progress.destroy();
    QVERIFY(owner.isEnabled());
    QVERIFY(progress.create(&owner));
    QVERIFY(!owner.isEnabled());
  }  // destroying the object gives the owner back too
  QVERIFY(owner.isEnabled());

  // An owner that was disabled already stays disabled.
  owner.setEnabled(false);
  {
    CPorukaDlg progress;
    progress.create(&owner);
    progress.destroy();
  }
  // An owner that was disabled before create is not enabled when the window goes.
  QVERIFY(!owner.isEnabled());
}

void DialogsTest::aboutBoxShowsMemoryAndDisk() {
  CAboutDlg about(nullptr);
  const QString memory = control<QLabel>(&about, 1143)->text();
  QVERIFY2(QRegularExpression("^\\d+ KB$").match(memory).hasMatch(), qPrintable(memory));
  const QString disk = control<QLabel>(&about, 1144)->text();
  QVERIFY2(QRegularExpression("^\\d+ KB slobodno na /").match(disk).hasMatch(), qPrintable(disk));
  QVERIFY(about.findChildren<QLabel*>().size() > 2);
  // 10000 × 8 × 512 bytes is 40,960,000 bytes, which is 40000 KB.
  QCOMPARE(freeDiskText(10000ull * 8 * 512, "/home"), QString("40000 KB slobodno na /home"));
  // A path that cannot be queried gives "Nepoznato" instead of a number.
  QCOMPARE(freeDiskText("/no/such/directory/at/all"), QString("Nepoznato"));
}

void DialogsTest::statusPaneEdgesAreFractionsOfTheWidth() {
  const auto edges = statusPaneEdges(1000);
  // The edges sit at 10, 20, 30, 40, 55 and 76 % of the width.
  QCOMPARE(std::vector<int>(edges.begin(), edges.end()),
           (std::vector<int>{100, 200, 300, 400, 550, 760}));
  const auto odd = statusPaneEdges(1279);
  // Fractions are truncated: 1279 × 0.55 = 703.45 gives 703, and 1279 × 0.76 = 972.04 gives 972.
  QCOMPARE(std::vector<int>(odd.begin(), odd.end()),
           (std::vector<int>{127, 255, 383, 511, 703, 972}));
}

void DialogsTest::iterationScaleTexts_data() {
  QTest::addColumn<int>("iterations");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("100") << 100 << QStringList{"0", "20", "40", "60", "80", "100"};
  // 7 / 5 gives an integer step of 1, so the marks are 0..4, but the last mark is the total 7.
  QTest::newRow("7") << 7 << QStringList{"0", "1", "2", "3", "4", "7"};
  QTest::newRow("5000000") << 5000000 << QStringList{"0",       "1.0e+06", "2.0e+06",
                                                     "3.0e+06", "4.0e+06", "5.0e+06"};
  // 999999 / 5 = 199999, and 4 × 199999 = 799996; the end stays 999999 in integer form rather than
  // exponent form.
  QTest::newRow("999999 stays %d")
      << 999999 << QStringList{"0", "199999", "399998", "599997", "799996", "999999"};
}

void DialogsTest::iterationScaleTexts() {
  QFETCH(int, iterations);
  QFETCH(QStringList, expected);
  const auto texts = kelmo::iterationScaleTexts(iterations);
  QCOMPARE(QStringList(texts.begin(), texts.end()), expected);
}

void DialogsTest::gridColumnWidthRule() {
  QCOMPARE(gridColumnTwips(200, 8), 1333);
  // A twip is 1/1440 inch, so 1333 × 96 / 1440 = 88.87, truncated to 88 pixels.
  QCOMPARE(twipsToPixels(1333, 96), 88);
}

void DialogsTest::fileFiltersKeepTheirTextsAndMatchEverything() {
  // Each "text|pattern" pair becomes "text (pattern)", with "*.*" turned into "*"; the closing
  // "||" adds no filter.
  QCOMPARE(qtNameFilters("Ulazne datoteke (*.ul)|*.ul|Sve datoteke (*.*)|*.*||"),
           (QStringList{"Ulazne datoteke (*.ul) (*.ul)", "Sve datoteke (*.*) (*)"}));
  QCOMPARE(displayText("a\r\nb"), QString("a\nb"));
}

void DialogsTest::workerPrioritiesMapToQtPriorities() {
  QCOMPARE(workerPriority(15), QThread::TimeCriticalPriority);
  QCOMPARE(workerPriority(2), QThread::HighestPriority);
  QCOMPARE(workerPriority(1), QThread::HighPriority);
  QCOMPARE(workerPriority(0), QThread::NormalPriority);
  QCOMPARE(workerPriority(-1), QThread::LowPriority);
  QCOMPARE(workerPriority(-2), QThread::LowestPriority);
  CKmDretva worker;
  // QThread applies a priority only to a running thread, so the worker is started before its
  // priority is set.
  worker.start();
  worker.setWorkerPriority(-2);
  QCOMPARE(worker.priority(), QThread::LowestPriority);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
