// The pieces of a run's display: the iteration hook's bars, stop answer and event processing,
// the elapsed-time texts of the status panes, the estimate of the time left, and the seed taken
// from the environment.

#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "gui/app/start_seed.h"
#include "gui/run/gui_iteration_hook.h"
#include "gui/run/run_display.h"

using namespace kelmo;

class RunProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void hookSetsBarsStopsAndProcessesEvents();
  void elapsedTexts_data();
  void elapsedTexts();
  void timeLeftTexts_data();
  void timeLeftTexts();
  void seedFromTheEnvironment_data();
  void seedFromTheEnvironment();
};

void RunProgressTest::hookSetsBarsStopsAndProcessesEvents() {
  QProgressBar run;
  QProgressBar total;
  run.setRange(0, 100);
  total.setRange(0, 100);
  bool stop = false;
  GuiIterationHook hook(stop, &run, &total, 0);  // events at every look at the clock
  int delivered = 0;
  QTimer::singleShot(0, &run, [&] { ++delivered; });

  hook.iterationDone(49, 12);  // after the iteration numbered 49 of 100
  QCOMPARE(run.value(), 49);
  QCOMPARE(total.value(), 12);
  QCOMPARE(delivered, 1);

  // A smaller I or total work edited in during the run leaves the bars full.
  hook.iterationDone(130, 101);
  hook.showProgress();
  QCOMPARE(run.value(), 100);
  QCOMPARE(total.value(), 100);

  QVERIFY(!hook.stopRequested());
  stop = true;
  QVERIFY(hook.stopRequested());
}

void RunProgressTest::elapsedTexts_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<long>("seconds");
  QTest::addColumn<double>("percent");
  QTest::addColumn<QString>("expected");
  QTest::newRow("start") << "Vrsta" << 0L << 0.0 << "Vrsta: 00 h 00 min 00 sec (0 %)";
  QTest::newRow("1 h 2 min 5 s") << "Vrsta" << 3725L << 49.6 << "Vrsta: 01 h 02 min 05 sec (50 %)";
  QTest::newRow("hours beyond a day")
      << "Ukupno" << 360059L << 100.0 << "Ukupno: 100 h 00 min 59 sec (100 %)";
}

void RunProgressTest::elapsedTexts() {
  QFETCH(QString, label);
  QFETCH(long, seconds);
  QFETCH(double, percent);
  QFETCH(QString, expected);
  QCOMPARE(elapsedText(label, seconds, percent), expected);
}

void RunProgressTest::timeLeftTexts_data() {
  QTest::addColumn<double>("elapsed");
  QTest::addColumn<double>("done");
  QTest::addColumn<double>("total");
  QTest::addColumn<QString>("expected");
  QTest::newRow("nothing done yet") << 5.0 << 0.0 << 100.0 << "Preostalo: --";
  QTest::newRow("a quarter in 10 s") << 10.0 << 25.0 << 100.0 << "Preostalo: 00 h 00 min 30 sec";
  QTest::newRow("a third in an hour") << 3600.0 << 1.0 << 3.0 << "Preostalo: 02 h 00 min 00 sec";
  // An edit during the run can leave the work done above a smaller total.
  QTest::newRow("done beyond the total")
      << 60.0 << 120.0 << 100.0 << "Preostalo: 00 h 00 min 00 sec";
}

void RunProgressTest::timeLeftTexts() {
  QFETCH(double, elapsed);
  QFETCH(double, done);
  QFETCH(double, total);
  QFETCH(QString, expected);
  QCOMPARE(timeLeftText(elapsed, done, total), expected);
}

void RunProgressTest::seedFromTheEnvironment_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<bool>("set");
  QTest::addColumn<qint64>("seed");  // -1: none
  QTest::newRow("unset") << QByteArray() << false << qint64{-1};
  QTest::newRow("number") << QByteArray("7") << true << qint64{7};
  QTest::newRow("largest") << QByteArray("4294967295") << true << qint64{4294967295};
  QTest::newRow("too large") << QByteArray("4294967296") << true << qint64{-1};
  QTest::newRow("negative") << QByteArray("-1") << true << qint64{-1};
  QTest::newRow("not a number") << QByteArray("seven") << true << qint64{-1};
  QTest::newRow("empty") << QByteArray("") << true << qint64{-1};
}

void RunProgressTest::seedFromTheEnvironment() {
  QFETCH(QByteArray, value);
  QFETCH(bool, set);
  QFETCH(qint64, seed);
  if (set) {
    qputenv(kSeedVariable, value);
  } else {
    qunsetenv(kSeedVariable);
  }
  const auto found = seedFromEnvironment();
  qunsetenv(kSeedVariable);
  QCOMPARE(found.has_value(), seed >= 0);
  if (found) QCOMPARE(static_cast<qint64>(*found), seed);
}

QTEST_MAIN(RunProgressTest)
#include "run_progress_test.moc"
