// The options sheet driven as a user drives it: opened from button 1038 and the menu item with
// the window's options, cancelled, confirmed, the configuration switch, and the registration page
// acting at once.

#include "gui/options/options_sheet.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include "core/sweep/worker_pool.h"
#include "gui/app/ckmdretva.h"
#include "gui/options/copcije1.h"
#include "gui/options/copcije2.h"
#include "gui/options/copcije3.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

namespace {

// Walks every QAction below the window and picks the one whose object name is "32"; qFatal ends
// the whole run when it is absent, so callers always get an action back.
QAction* optionsAction(QWidget* window) {
  for (QAction* action : window->findChildren<QAction*>()) {
    if (action->objectName() == QLatin1String("32")) return action;
  }
  qFatal("menu item 32 not found");
}

// Opens the sheet with `open` and runs `act` on it; `act` ends it with ok() or cancel().
void withSheet(const std::function<void()>& open, const std::function<void(OptionsSheet*)>& act) {
  // Stays false unless the modal callback ran, so a command that never opens the sheet fails here
  // instead of passing with `act` never executed.
  bool seen = false;
  // The hook is registered before open() because the sheet runs modally and open() does not return
  // until it is closed; the callback runs while it is up.
  onNextModal([&](QWidget* modal) {
    auto* sheet = qobject_cast<OptionsSheet*>(modal);
    QVERIFY(sheet);
    seen = true;
    act(sheet);
    // A failed QVERIFY inside `act` returns from `act` early and leaves the sheet open; rejecting
    // it here lets the modal loop end so open() returns.
    if (sheet->isVisible()) sheet->reject();
  });
  open();
  QVERIFY(seen);
}

// Button id 1 confirms and id 2 cancels: the tests below rely on ok() applying the options to the
// window and cancel() leaving the window's options as they were.
void ok(OptionsSheet* sheet) { control<QPushButton>(sheet, 1)->click(); }
void cancel(OptionsSheet* sheet) { control<QPushButton>(sheet, 2)->click(); }

// The spin box is found by object name on the first page, not by a numeric id like the other
// controls.
QSpinBox* parallelRuns(OptionsSheet* sheet) {
  return sheet->page1()->findChild<QSpinBox*>(QStringLiteral("parallelRuns"));
}

// Returns the id held in the object name of the first checked radio button on page 1, e.g. 1004
// for the time-critical one; 0 means no button is checked.
int checkedPriority(OptionsSheet* sheet) {
  for (QRadioButton* button : sheet->page1()->findChildren<QRadioButton*>()) {
    if (button->isChecked()) return button->objectName().toInt();
  }
  return 0;
}

}  // namespace

// QtTest runs the private slots in declaration order, with initTestCase before the first and
// cleanupTestCase after the last.
class OptionsSheetTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase() { QDir::setCurrent(m_previousDirectory); }
  void opensWithTheWindowsOptions_data();
  void opensWithTheWindowsOptions();
  void cancelKeepsTheOptions();
  void okAppliesTheOptionsAndThePriorityAtOnce();
  void switchEnablesTheConfigurationControlsAndKeepsThePath();
  void registrationPageActsAtOnce();

 private:
  // A single directory serves every test here as the working directory and as both XDG homes, so
  // files written by the registration page land inside it; it is removed when the test object is
  // destroyed.
  QTemporaryDir m_dir;
  QString m_previousDirectory;
};

void OptionsSheetTest::initTestCase() {
  m_previousDirectory = QDir::currentPath();
  // Default paths on page 2 are built from the working directory, so the expected texts below
  // depend on this change.
  QVERIFY(QDir::setCurrent(m_dir.path()));
  // Pointing the XDG homes into the temporary directory keeps registration from touching the real
  // user's data; registrationPageActsAtOnce looks for its files under share/.
  qputenv("XDG_DATA_HOME", m_dir.filePath("share").toUtf8());
  qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
}

void OptionsSheetTest::opensWithTheWindowsOptions_data() {
  QTest::addColumn<bool>("fromMenu");
  // Both rows check the same expectations, so the button and the menu item must show the same
  // sheet with the same values.
  QTest::newRow("button 1038") << false;
  QTest::newRow("menu item &Opcije") << true;
}

void OptionsSheetTest::opensWithTheWindowsOptions() {
  QFETCH(bool, fromMenu);
  // gnuplot is found on PATH; otherwise it is looked for in the working directory.
  const QByteArray path = qgetenv("PATH");
  // The empty PATH is seen only while the Session is built; it is restored right after so later
  // code and tests see the real PATH.
  qputenv("PATH", "/nonexistent");
  Session s;
  qputenv("PATH", path);
  // The expected default paths are the working directory, a slash, and the file name.
  const QString working = QDir::currentPath() + "/";
  const auto open = [&] {
    if (fromMenu) {
      optionsAction(s.w())->trigger();
    } else {
      control<QPushButton>(s.w(), 1038)->click();
    }
  };
  withSheet(open, [&](OptionsSheet* sheet) {
    QCOMPARE(sheet->windowTitle(), QString("Opcije"));
    QStringList tabs;
    for (int i = 0; i < sheet->tabs()->count(); ++i) tabs << sheet->tabs()->tabText(i);
    QCOMPARE(tabs, (QStringList{"KM &Dretva", "&Staze", "&Registracija"}));
    QCOMPARE(sheet->findChild<QDialogButtonBox*>()->buttons().size(), 2);  // no Apply, no Help

    QStringList priorities;
    for (QRadioButton* b : sheet->page1()->findChildren<QRadioButton*>()) {
      priorities << b->objectName() + " " + b->text();
    }
    // The order is that of findChildren, pairing each button's id with its label.
    QCOMPARE(priorities,
             (QStringList{"1004 THREAD_PRIORITY_TIME_CRITICAL", "1005 THREAD_PRIORITY_HIGHEST",
                          "1011 THREAD_PRIORITY_ABOVE_NORMAL", "1012 THREAD_PRIORITY_NORMAL",
                          "1049 THREAD_PRIORITY_BELOW_NORMAL", "1050 THREAD_PRIORITY_LOWEST"}));
    QCOMPARE(checkedPriority(sheet), 1004);
    // One run at a time, up to one per core this process may use.
    QCOMPARE(parallelRuns(sheet)->value(), 1);
    QCOMPARE(parallelRuns(sheet)->minimum(), 1);
    // The upper bound follows the core count from the worker pool, so the test holds on any
    // machine.
    QCOMPARE(parallelRuns(sheet)->maximum(), coreCount());

    COpcije2* paths = sheet->page2();
    QCOMPARE(control<QLineEdit>(paths, 1002)->text(), working + "gnuplot");
    QCOMPARE(control<QLineEdit>(paths, 1013)->text(), working + "SET.PLT");
    // The gnuplot path cannot be typed; it changes only through button 1000, as
    // cancelKeepsTheOptions shows.
    QVERIFY(control<QLineEdit>(paths, 1002)->isReadOnly());
    QVERIFY(control<QCheckBox>(paths, 1046)->isChecked());
    // With box 1046 checked, the configuration button 1001 and field 1013 are enabled; the switch
    // test shows both follow the box.
    QVERIFY(control(paths, 1001)->isEnabled() && control(paths, 1013)->isEnabled());
    QCOMPARE(control<QPushButton>(paths, 1000)->text(), QString("Pronađi &Gnuplot"));
    QCOMPARE(control<QPushButton>(paths, 1001)->text(), QString("Pronađi &konfig"));

    QStringList registration;
    // Page 3 holds two register/deregister pairs, 1000/1001 and 1018/1030;
    // registrationPageActsAtOnce shows the first pair acting on the MIME package and 1018 on the
    // desktop file.
    for (int id : {1000, 1001, 1018, 1030}) {
      registration << control<QPushButton>(sheet->page3(), id)->text();
    }
    QCOMPARE(registration,
             (QStringList{"Registriraj", "Deregistriraj", "Registriraj", "Deregistriraj"}));
    cancel(sheet);
  });
  // After cancel the window still has its defaults, gnuplot in the working directory and the
  // configuration in use.
  QCOMPARE(s.window->gnuplotPath(), working + "gnuplot");
  QVERIFY(s.window->useConfiguration());
}

void OptionsSheetTest::cancelKeepsTheOptions() {
  Session s;
  const QString gnuplot = s.window->gnuplotPath();
  // The fake file dialog answers each open request with the next queued path.
  s.dialogs.openAnswers = {"/opt/gp/bin/gnuplot"};
  withSheet([&] { optionsAction(s.w())->trigger(); },
            [&](OptionsSheet* sheet) {
              control<QRadioButton>(sheet->page1(), 1050)->click();
              parallelRuns(sheet)->setValue(coreCount());
              // The chosen path shows in field 1002 at once, yet cancel must discard it along with
              // the priority and run count changes.
              control<QPushButton>(sheet->page2(), 1000)->click();
              QCOMPARE(control<QLineEdit>(sheet->page2(), 1002)->text(),
                       QString("/opt/gp/bin/gnuplot"));
              cancel(sheet);
            });
  // Exactly one open request means the gnuplot button asked once.
  QCOMPARE(s.dialogs.openRequests.size(), std::size_t{1});
  const FileDialogRequest& request = s.dialogs.openRequests.front();
  QCOMPARE(request.title, QString("Odaberite Gnuplot izvršnu datoteku"));
  QCOMPARE(request.filter, QString("Izvrsne datoteke|*|Sve datoteke (*.*)|*.*||"));
  // This directory carries a trailing slash, unlike the project save dialog, whose directory is
  // compared without one.
  QCOMPARE(request.directory, QDir::currentPath() + "/");
  QCOMPARE(s.window->gnuplotPath(), gnuplot);
  // The priority stays the default belonging to button 1004, although 1050 was clicked.
  QCOMPARE(s.window->worker()->priority(), QThread::TimeCriticalPriority);
  QCOMPARE(s.window->parallelRuns(), 1);

  // Reopening shows the window's stored values, so nothing from the cancelled sheet leaked into
  // them.
  withSheet([&] { control<QPushButton>(s.w(), 1038)->click(); },
            [&](OptionsSheet* sheet) {
              QCOMPARE(checkedPriority(sheet), 1004);
              QCOMPARE(control<QLineEdit>(sheet->page2(), 1002)->text(), gnuplot);
              cancel(sheet);
            });
}

void OptionsSheetTest::okAppliesTheOptionsAndThePriorityAtOnce() {
  Session s;
  const QString gnuplot = s.window->gnuplotPath();
  // An empty answer stands for a cancelled dialog, so the gnuplot path stays; the second answer,
  // with a space in it, goes to the configuration request.
  s.dialogs.openAnswers = {"", "/home/ana/moj set.plt"};
  withSheet([&] { control<QPushButton>(s.w(), 1038)->click(); },
            [&](OptionsSheet* sheet) {
              control<QRadioButton>(sheet->page1(), 1012)->click();
              control<QPushButton>(sheet->page2(), 1000)->click();  // cancelled: path stays
              control<QPushButton>(sheet->page2(), 1001)->click();
              // The box starts checked, so this click turns the configuration off, which is why
              // useConfiguration is false afterwards.
              control<QCheckBox>(sheet->page2(), 1046)->click();
              parallelRuns(sheet)->setValue(coreCount());
              ok(sheet);
            });
  // Confirming sets the worker thread's priority immediately, not on the next run.
  QCOMPARE(s.window->worker()->priority(), QThread::NormalPriority);
  QCOMPARE(s.window->parallelRuns(), coreCount());
  // back() is the configuration request because it was the last dialog opened.
  QCOMPARE(s.dialogs.openRequests.back().title,
           QString("Odaberite konfiguracijsku datoteku za Gnuplot"));
  QCOMPARE(s.dialogs.openRequests.back().filter,
           QString("Konfiguracijske datoteke (*.plt)|*.plt|Sve datoteke (*.*)|*.*||"));
  QCOMPARE(s.window->gnuplotPath(), gnuplot);
  QCOMPARE(s.window->configurationPath(), QString("/home/ana/moj set.plt"));
  QVERIFY(!s.window->useConfiguration());

  // The second opening must show the applied values; choosing 1050 then moves the worker to the
  // lowest priority.
  withSheet([&] { control<QPushButton>(s.w(), 1038)->click(); },
            [&](OptionsSheet* sheet) {
              QCOMPARE(checkedPriority(sheet), 1012);
              QCOMPARE(parallelRuns(sheet)->value(), coreCount());
              control<QRadioButton>(sheet->page1(), 1050)->click();
              ok(sheet);
            });
  QCOMPARE(s.window->worker()->priority(), QThread::LowestPriority);
}

void OptionsSheetTest::switchEnablesTheConfigurationControlsAndKeepsThePath() {
  FakeDialogs dialogs;
  // The sheet is built directly from an Options value and fake dialogs, with no window; a priority
  // value of -1 checks button 1049.
  OptionsSheet sheet(dialogs, Options{-1, "/usr/bin/gnuplot", "/cfg/SET.PLT", false}, "kelmo");
  QCOMPARE(checkedPriority(&sheet), 1049);
  COpcije2* page = sheet.page2();
  auto* box = control<QCheckBox>(page, 1046);
  QVERIFY(!box->isChecked());
  // With the box unchecked, both the configuration button and field are disabled, but the field
  // still shows the stored path.
  QVERIFY(!control(page, 1001)->isEnabled() && !control(page, 1013)->isEnabled());
  QCOMPARE(control<QLineEdit>(page, 1013)->text(), QString("/cfg/SET.PLT"));

  box->click();
  QVERIFY(control(page, 1001)->isEnabled() && control(page, 1013)->isEnabled());
  // options() follows the box immediately, before any confirmation.
  QVERIFY(sheet.options().useConfiguration);
  box->click();
  QVERIFY(!control(page, 1001)->isEnabled() && !control(page, 1013)->isEnabled());
  // Turning the switch off again keeps the configuration path; only the flag changes.
  QCOMPARE(sheet.options().configurationPath, QString("/cfg/SET.PLT"));
  QVERIFY(!sheet.options().useConfiguration);

  // A value of none of the six buttons selects none.
  OptionsSheet odd(dialogs, Options{7, "", "", true}, "kelmo");
  QCOMPARE(checkedPriority(&odd), 0);
  // The unmatched value is returned by options() as given, not replaced by one of the six.
  QCOMPARE(odd.options().workerPriority, 7);
}

void OptionsSheetTest::registrationPageActsAtOnce() {
  Session s;
  // The package path lies under the XDG_DATA_HOME set in initTestCase.
  const QString package = m_dir.filePath("share/mime/packages/kelmo-ul.xml");
  withSheet([&] { control<QPushButton>(s.w(), 1038)->click(); },
            [&](OptionsSheet* sheet) {
              COpcije3* page = sheet->page3();
              // Registration takes effect while the sheet is still open, without ok().
              control<QPushButton>(page, 1000)->click();
              QVERIFY(QFileInfo::exists(package));
              control<QPushButton>(page, 1001)->click();
              QVERIFY(!QFileInfo::exists(package));
              // Successful registration and deregistration show no message.
              QCOMPARE(s.dialogs.messageTexts(), QStringList());
              // Deregistering a second time, with nothing registered, shows the one message
              // checked below.
              control<QPushButton>(page, 1001)->click();
              QCOMPARE(s.dialogs.messageTexts(), QStringList{"Ne mogu izvršiti deregistraciju!"});
              // 1018 is clicked and the sheet cancelled; the desktop file must still exist, so
              // cancel does not undo registration.
              control<QPushButton>(page, 1018)->click();
              cancel(sheet);
            });
  QVERIFY(QFileInfo::exists(m_dir.filePath("share/applications/kelmo-izl.desktop")));
}

// QTEST_MAIN creates the application object and runs the slots; the .moc include is needed because
// the Q_OBJECT class sits in this .cpp file.
QTEST_MAIN(OptionsSheetTest)
#include "options_sheet_test.moc"
