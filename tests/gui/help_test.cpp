// Tooltips, context help (F1) and the help pages.

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "core/engine/print_format.h"
#include "core/gnuplot/shell_access.h"
#include "gui/help/help_window.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

namespace {

// Pages are read from the Qt resource prefix :/help/; a missing page yields an empty string, so
// every contains() check on it fails.
QString page(const QString& name) {
  QFile file(":/help/" + name);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// Actions are found by object name, which holds their numeric id, searching recursively under the
// window's menu bar.
QAction* menuAction(QWidget* window, const QString& id) {
  return window->findChild<QMenuBar*>()->findChild<QAction*>(id);
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  void onlyFunctionNumberAndPrintFormatHaveTooltips();
  void f1OpensTheTopicOfTheFocusedField_data();
  void f1OpensTheTopicOfTheFocusedField();
  void menuBarOpensContentsAndAbout();
  void functionPageHasEveryFunction();
  void formatPageHasEveryCode();
  void gnuplotFormatOfTheFormatPageRuns();
  void filePageDescribesBothFormats();
  void everyLinkedPageExists();
  void pagesSayWhatTheProgramDoes_data();
  void pagesSayWhatTheProgramDoes();
};

void HelpTest::onlyFunctionNumberAndPrintFormatHaveTooltips() {
  Session s;
  // Only the two fields with ids 1025 and 1026 carry this exact tooltip; every other child widget
  // must have none.
  const QString tip = "Kliknite na kontrolu i pritisnite F1 za pomoć";
  for (QWidget* widget : s.w()->findChildren<QWidget*>()) {
    const QString id = widget->objectName();
    if (id == "1025" || id == "1026") {
      QCOMPARE(widget->toolTip(), tip);
    } else {
      // The object name in the failure message points to the widget with an unexpected tooltip.
      QVERIFY2(widget->toolTip().isEmpty(), qPrintable(id));
    }
  }
}

void HelpTest::f1OpensTheTopicOfTheFocusedField_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("topic");  // empty: no help
  QTest::newRow("function number") << 1025 << HelpWindow::kFunctionTopic;
  QTest::newRow("print format") << 1026 << HelpWindow::kFormatTopic;
  // Iterations has no topic, so F1 there must not show the help window.
  QTest::newRow("iterations") << 1019 << QString();
}

void HelpTest::f1OpensTheTopicOfTheFocusedField() {
  QFETCH(int, field);
  QFETCH(QString, topic);
  Session s;
  // The window is made active and waited for first, so the focus set next is live and F1 goes to
  // the chosen field.
  s.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.w()));
  QWidget* edit = control(s.w(), field);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_F1);
  if (topic.isEmpty()) {
    // Either no help window was ever created, or it exists but stays hidden.
    QVERIFY(!s.window->helpWindow() || !s.window->helpWindow()->isVisible());
    return;
  }
  QVERIFY(s.window->helpWindow());
  QVERIFY(s.window->helpWindow()->isVisible());
  QCOMPARE(s.window->helpWindow()->currentPage(), topic);
  // A topic that is selected but whose page did not load would leave the browser empty.
  QVERIFY(!s.window->helpWindow()->browser()->toPlainText().isEmpty());
  // Closing it keeps this help window from carrying into the next data row's session.
  s.window->helpWindow()->close();
}

void HelpTest::menuBarOpensContentsAndAbout() {
  Session s;
  // The help entry of the menu bar is found by its id 65535; triggering it must open the contents
  // page.
  QAction* help = menuAction(s.w(), "65535");
  QCOMPARE(help->text(), QString("Pomoć"));
  help->trigger();
  QCOMPARE(s.window->helpWindow()->currentPage(), HelpWindow::kContents);
  QVERIFY(s.window->helpWindow()->browser()->toPlainText().contains("Kelmo – pomoć"));
  s.window->helpWindow()->close();

  // The ids 16, 32 and 101 must stay bound to these exact captions, mnemonic ampersands included.
  QCOMPARE(menuAction(s.w(), "16")->text(), QString("O programu"));
  QCOMPARE(menuAction(s.w(), "32")->text(), QString("&Opcije"));
  QVERIFY(menuAction(s.w(), "32")->isEnabled());
  QCOMPARE(menuAction(s.w(), "101")->text(), QString("O progr&amu..."));
  QString aboutTitle;
  // The handler reads the title and closes the modal, so trigger() can return.
  onNextModal([&aboutTitle](QWidget* modal) {
    aboutTitle = modal->windowTitle();
    modal->close();
  });
  menuAction(s.w(), "16")->trigger();
  QVERIFY(aboutTitle.contains("Kelmo"));
}

void HelpTest::functionPageHasEveryFunction() {
  const QString text = page(HelpWindow::kFunctionTopic);
  // The optima must appear verbatim, written with the decimal comma the page uses.
  for (const char* optimum :
       {"2,850274", "4,771199", "3,8650132", "45,555967", "5,747734", "2,987384", "4,632549"}) {
    QVERIFY2(text.contains(optimum), optimum);
  }
  for (int number : {0, 1, 2, 3, 4, 5, 6, 7, 10, 20, 21, 22, 25, 30}) {
    // Each function number must sit in a table cell of its own; a number that only appears in
    // running text does not count.
    QVERIFY2(text.contains(QString("<td>%1</td>").arg(number)),
             qPrintable(QString::number(number)));
  }
  // The dimension formulas are matched verbatim, spaces included.
  for (const char* dimension : {"2 + 3k", "11 + 3k", "1 + 3k"}) QVERIFY(text.contains(dimension));
}

void HelpTest::formatPageHasEveryCode() {
  const QString text = page(HelpWindow::kFormatTopic);
  for (const char* code : {"R", "F", "V", "W", "B", "L", "D", "N", "$n", "[ … ]"}) {
    // Each print-format code has to start a table row, so a code that is only mentioned elsewhere
    // on the page fails.
    QVERIFY2(text.contains(QString("<tr><td>%1</td>").arg(code)), code);
  }
  // The example output lines are compared character for character, leading spaces included.
  QVERIFY(text.contains("   12: 0101 x=-0.333333, f(x)=0.711325"));
  QVERIFY(text.contains("0.500000 +-0.250000 0.750000"));
}

// The page's print format for the Gnuplot display writes lines the real gnuplot runs, and Kelmo
// hands them over without a question.
void HelpTest::gnuplotFormatOfTheFormatPageRuns() {
  const QString text = page(HelpWindow::kFormatTopic);
  // The page has to say in plain words that the results go to Gnuplot as commands.
  QVERIFY(text.contains(QStringLiteral("predaje Gnuplotu <b>kao naredbe</b>")));
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("<pre class=\"gnuplot-format\">([^<]*)</pre>")).match(text);
  QVERIFY(match.hasMatch());
  const std::string format = match.captured(1).toStdString();
  CJedinka individual;
  // x[0] = 0.5 and fitness = iteration / 100 give 0.12 for iteration 12 and 1.0 for iteration 100,
  // which feeds the expected line below.
  individual.x[0] = 0.5;
  // A header line, and after the loop the closing analysis lines, surround the results so the
  // script looks like a whole result file.
  std::string lines = "#PAR V_POP=10, BR_B=26, M=5, BR_MUT=3, VRSTA=1/1\n";
  for (int iteration : {12, 100}) {
    individual.fitness = iteration / 100.0;
    appendResultLine(lines, format, individual, PrintContext{1, 26, iteration, "proba.ul"});
  }
  lines += "#ANA1 1.00\n#ANA2 14\n#ANA3 1.000000\n";
  // The first result must appear as inline plot data (iteration 12, fitness 0.120000) closed by
  // 'e' and followed by the pause.
  QVERIFY2(lines.find("plot '-' with points\n  12 0.120000\ne\npause -1 \"dalje\"\n") !=
               std::string::npos,
           lines.c_str());
  // No shell access may be found, so these lines go to Gnuplot without the program asking first.
  QVERIFY(!findShellAccess(lines));
  QTemporaryDir dir;
  QFile script(dir.filePath(QStringLiteral("rez.izl")));
  QVERIFY(script.open(QIODevice::WriteOnly));
  script.write(QByteArray::fromStdString(lines));
  script.close();
  // The dumb terminal, and the pauses answered by the end of input.
  QProcess gnuplot;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("GNUTERM"), QStringLiteral("dumb"));
  gnuplot.setProcessEnvironment(environment);
  // With standard input at the null device, each pause -1 reads end of input and the run goes on.
  gnuplot.setStandardInputFile(QProcess::nullDevice());
  gnuplot.start(QStringLiteral("gnuplot"), {script.fileName()});
  // Waits at most 20 s; a missing gnuplot binary fails here.
  QVERIFY2(gnuplot.waitForFinished(20000), "gnuplot is not installed or did not end");
  // Gnuplot's error output becomes the failure message.
  QVERIFY2(gnuplot.exitCode() == 0, gnuplot.readAllStandardError().constData());
}

void HelpTest::filePageDescribesBothFormats() {
  const QString text = page("datoteke.html");
  // The keys cover both the parameter file and the result file described on the page.
  for (const char* key : {"# RBR_FJE 7", "# G -1.000000 1.000000", "vVELPOP", "K_MUT",
                          "#PAR V_POP=", "#ANA1", "#ANA2", "#ANA3", "~tmpdata.tmp"}) {
    QVERIFY2(text.contains(key), key);
  }
}

void HelpTest::everyLinkedPageExists() {
  // Captures every href value; each target is looked up as it stands, as a resource under :/help/.
  const QRegularExpression link("href=\"([^\"]+)\"");
  for (const char* file :
       {"index.html", "funkcije.html", "format.html", "datoteke.html", "niz.html"}) {
    const QString name = file;
    const QString text = page(name);
    // An empty text means the page itself is missing from the resources.
    QVERIFY2(!text.isEmpty(), qPrintable(name));
    for (auto match = link.globalMatch(text); match.hasNext();) {
      const QString target = match.next().captured(1);
      QVERIFY2(QFile::exists(":/help/" + target), qPrintable(name + " -> " + target));
    }
  }
}

void HelpTest::pagesSayWhatTheProgramDoes_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("says");
  QTest::addColumn<QString>("mustNotSay");  // a claim the program does not keep
  // Line breaks inside the expected strings must match the page's source, so re-wrapping a
  // paragraph breaks the row.
  QTest::newRow("O = 0 prints every new best") << "format.html"
                                               << "uz 0 ispisuje se svaka nova\nnajbolja jedinka"
                                               << "0 znači ispis samo na kraju";
  QTest::newRow("a wrong print format is refused at start")
      << "format.html"
      << "evolucija se ne pokreće. Program radi\ndalje"
      << "i završava";
  QTest::newRow("last line is the population's best at the end")
      << "datoteke.html"
      << "najbolja jedinka u populaciji na kraju vrste"
      << "uvijek najbolja jedinka na kraju vrste";
  QTest::newRow("ANA3 averages the best values reached")
      << "datoteke.html"
      << "prosjek najboljih vrijednosti koje su vrste\ndosegle"
      << "prosječna najbolja vrijednost na kraju vrsta";
  QTest::newRow("results go to gnuplot as commands, checked first")
      << "format.html"
      << "navodi prvi takav redak i pita želite li ih ipak predati\nGnuplotu" << QString();
  // The parameter file's own comment on O is part of the format and stays as it is.
  QTest::newRow("file comment on O kept")
      << "datoteke.html"
      << "# O 1\tIspis svakih x posto ili 0 samo na kraju" << QString();
}

void HelpTest::pagesSayWhatTheProgramDoes() {
  QFETCH(QString, file);
  QFETCH(QString, says);
  QFETCH(QString, mustNotSay);
  const QString text = page(file);
  QVERIFY2(text.contains(says), qPrintable(says));
  if (!mustNotSay.isEmpty()) QVERIFY2(!text.contains(mustNotSay), qPrintable(mustNotSay));
}

QTEST_MAIN(HelpTest)
#include "help_test.moc"
