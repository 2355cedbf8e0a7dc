// The menu command "Izvještaj o rezultatima..." as the user drives it: the report written beside
// the output file and handed to the desktop (a recording fake here, so no browser starts), the
// question before an existing report is replaced, gnuplot that cannot start, and the progress
// window that keeps the window alive and cancels the report.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "gui/dialogs/cporukadlg.h"
#include "support/fake_dialogs.h"
#include "support/window_driver.h"

using namespace kelmo;
using kelmo::test::control;

namespace {

// Eight combinations of two runs over V_POP, M and BR_MUT (BR_B stays 8).
QByteArray seriesText() {
  QByteArray text;
  const char* shares[] = {"0.50", "1.00", "0.00", "0.50", "1.00", "0.50", "1.00", "0.00"};
  int k = 0;
  for (int vPop : {10, 20})
    for (int m : {2, 5})
      for (int brMut : {1, 3}) {
        for (int run = 1; run <= 2; ++run)
          text += QStringLiteral(
                      "#PAR V_POP=%1, BR_B=8, M=%2, BR_MUT=%3, VRSTA=%4/2\r\n  100: "
                      "x=0.1, f(x)=0.9\r\n")
                      .arg(vPop)
                      .arg(m)
                      .arg(brMut)
                      .arg(run)
                      .toLatin1();
        text += QByteArray("#ANA1 ") + shares[k++] + "\r\n#ANA2 40\r\n#ANA3 0.900000\r\n";
      }
  return text;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// PATH for the time of a test: the window looks gnuplot up when it starts.
class PathForTest {
 public:
  explicit PathForTest(const QByteArray& path) : m_saved(qgetenv("PATH")) { qputenv("PATH", path); }
  ~PathForTest() { qputenv("PATH", m_saved); }

 private:
  QByteArray m_saved;
};

QAction* reportAction(QWidget* window) {
  auto* menu = window->findChild<QMenu*>(QStringLiteral("systemMenu"));
  return menu ? menu->findChild<QAction*>(QStringLiteral("sweepReport"), Qt::FindDirectChildrenOnly)
              : nullptr;
}

}  // namespace

class SweepReportTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void entrySitsInTheProgramMenu();
  void withoutAnOutputFileTheMessage();
  void writesTheReportBesideTheOutputAndOpensIt();
  void asksBeforeReplacingAReport();
  void gnuplotThatCannotStartIsReported();
  void progressKeepsTheWindowAliveAndCancels();

 private:
  // A session whose output file is the series and whose desktop opener records the URLs.
  std::unique_ptr<test::Session> session();

  std::unique_ptr<QTemporaryDir> m_dir;
  QString m_output;
  QString m_report;
  QList<QUrl> m_opened;
};

void SweepReportTest::init() {
  m_dir = std::make_unique<QTemporaryDir>();
  m_output = m_dir->filePath(QStringLiteral("sweep.izl"));
  m_report = m_dir->filePath(QStringLiteral("sweep.html"));
  writeFile(m_output, seriesText());
  m_opened.clear();
}

std::unique_ptr<test::Session> SweepReportTest::session() {
  auto s = std::make_unique<test::Session>(QStringList{QStringLiteral("-i"), m_output});
  s->window->setDesktopOpener([this](const QUrl& url) {
    m_opened << url;
    return true;
  });
  return s;
}

void SweepReportTest::entrySitsInTheProgramMenu() {
  test::Session s;
  auto* menu = s.w()->findChild<QMenu*>(QStringLiteral("systemMenu"));
  QVERIFY(menu);
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text();
  QCOMPARE(texts, (QStringList{"&Opcije", "Izvještaj o rezultatima...", "O progr&amu..."}));
}

void SweepReportTest::withoutAnOutputFileTheMessage() {
  test::Session s;
  control<QLineEdit>(s.w(), 1031)->setText(QString());
  reportAction(s.w())->trigger();
  QCOMPARE(
      s.dialogs.messageTexts(),
      QStringList{"Nema nikakvih rezultata za analizu!\nMolim specificirajte izlaznu datoteku"});
}

void SweepReportTest::writesTheReportBesideTheOutputAndOpensIt() {
  auto s = session();
  reportAction(s->w())->trigger();
  QVERIFY2(s->dialogs.messages.empty(), qPrintable(s->dialogs.messageTexts().join('/')));
  QVERIFY(s->dialogs.questions.empty());
  QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_report)});
  const QByteArray page = readAll(m_report);
  QVERIFY(page.startsWith("<!DOCTYPE html>"));
  QVERIFY(page.contains("sweep.izl"));
  QVERIFY(page.contains("<section id=\"interakcije\">"));
  QVERIFY(page.contains("<svg"));
  // The window is the user's again, and nothing of the work folder is left in the folder.
  QVERIFY(s->w()->isEnabled());
  QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 2);
}

void SweepReportTest::asksBeforeReplacingAReport() {
  writeFile(m_report, "old report");
  auto s = session();
  s->dialogs.answers = {kAnswerSecond};
  reportAction(s->w())->trigger();
  QCOMPARE(s->dialogs.questions.size(), std::size_t{1});
  QVERIFY(s->dialogs.questions[0].text.contains(m_report));
  QCOMPARE(readAll(m_report), QByteArray("old report"));
  QVERIFY(m_opened.isEmpty());

  s->dialogs.answers = {kAnswerFirst};
  reportAction(s->w())->trigger();
  QVERIFY(readAll(m_report).startsWith("<!DOCTYPE html>"));
  QCOMPARE(m_opened.size(), 1);
}

void SweepReportTest::gnuplotThatCannotStartIsReported() {
  writeFile(m_report, "old report");
  // No gnuplot on PATH: the window falls back to one in the working folder, which is not there.
  PathForTest path(m_dir->path().toLocal8Bit());
  auto s = session();
  s->dialogs.answers = {kAnswerFirst};
  reportAction(s->w())->trigger();
  QCOMPARE(
      s->dialogs.messageTexts(),
      QStringList{"Ne mogu pokrenuti Gnuplot!\r\nMožda je pogrešna staza ili sve\r\nkomponente "
                  "Gnuplota nisu u stazi!!!"});
  QCOMPARE(readAll(m_report), QByteArray("old report"));
  QVERIFY(m_opened.isEmpty());
  QVERIFY(s->w()->isEnabled());
}

void SweepReportTest::progressKeepsTheWindowAliveAndCancels() {
  // A gnuplot that takes its time before it draws, and leaves a mark when it gets that far.
  const QString bin = m_dir->filePath(QStringLiteral("bin"));
  const QString mark = m_dir->filePath(QStringLiteral("drawing"));
  const QString gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
  QDir().mkpath(bin);
  writeFile(bin + "/gnuplot",
            "#!/bin/sh\nsleep 2\ntouch '" + mark.toLocal8Bit() + "'\nexec '" +
                gnuplot.toLocal8Bit() + "' \"$@\"\n",
            true);
  PathForTest path(bin.toLocal8Bit() + ":" + qgetenv("PATH"));
  auto s = session();

  // While the report is written the window handles its events, the progress window shows over
  // it, and "Prekini" ends the report.
  int ticks = 0;
  bool progressSeen = false;
  QTimer timer;
  timer.setInterval(20);
  connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* progress = qobject_cast<CPorukaDlg*>(top);
      if (!progress || !progress->isVisible()) continue;
      progressSeen = true;
      QVERIFY(!s->w()->isEnabled());
      if (ticks > 10) QTest::mouseClick(control<QPushButton>(progress, 2), Qt::LeftButton);
    }
  });
  timer.start();
  reportAction(s->w())->trigger();
  timer.stop();
  QVERIFY(progressSeen);
  QVERIFY2(ticks > 10, qPrintable(QString::number(ticks)));
  // The cancel ended gnuplot: the command did not wait for it to get to its drawing.
  QVERIFY(!QFile::exists(mark));
  QVERIFY(!QFile::exists(m_report));
  QVERIFY(s->dialogs.messages.empty());
  QVERIFY(m_opened.isEmpty());
  QVERIFY(s->w()->isEnabled());
}

QTEST_MAIN(SweepReportTest)
#include "sweep_report_test.moc"
