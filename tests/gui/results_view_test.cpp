// The text results view: its scroll arithmetic, keys and thumbs, the colours of the tags, the
// lines it reads (whole file, one run's record, past the end of the file), the clipboard text
// and the files it cannot read.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <climits>
#include <memory>

#include "gui/results/crezdlg.h"
#include "gui/results/text_view_area.h"
#include "gui/results/text_view_metrics.h"
#include "support/fake_dialogs.h"

using namespace kelmo;
using namespace kelmo::test;

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(bytes);
  return path;
}

QStringList shownLines(const CRezDlg& view) {
  QStringList lines;
  for (std::int64_t i = 0; i < view.lines().lineCount(); ++i) {
    lines << QString::fromStdString(view.lines().text(i));
  }
  return lines;
}

enum class Ink { Black, Blue, Red };

Ink inkOf(const QColor& pixel) {
  if (pixel.blue() > pixel.red() + 40 && pixel.blue() > pixel.green() + 40) return Ink::Blue;
  if (pixel.red() > pixel.blue() + 40 && pixel.red() > pixel.green() + 40) return Ink::Red;
  return Ink::Black;
}

}  // namespace

class ResultsViewTest : public QObject {
  Q_OBJECT

 private slots:
  void scrollArithmetic_data();
  void scrollArithmetic();
  void keysAndThumbsScrollInLinesAndColumns();
  void tagsAreColoured();
  void linesAndClipboardText_data();
  void linesAndClipboardText();
  void recordViewPastTheEndShowsEmptyLines();
  void linesAcrossReadChunks();
  void filesThatCannotBeShown();
  void fileRewrittenWhileTheViewIsOpen_data();
  void fileRewrittenWhileTheViewIsOpen();
};

void ResultsViewTest::scrollArithmetic_data() {
  QTest::addColumn<qint64>("lines");
  QTest::addColumn<int>("clientHeight");
  QTest::addColumn<int>("lineHeight");
  QTest::addColumn<int>("verticalMax");
  QTest::addColumn<int>("page");
  QTest::addColumn<qint64>("textWidth");
  QTest::addColumn<int>("clientWidth");
  QTest::addColumn<int>("charWidth");
  QTest::addColumn<int>("horizontalMax");
  // One empty line height stays below the last line, as above the first.
  QTest::newRow("longer than the window")
      << 100LL << 95 << 10 << 93 << 9 << 700LL << 100 << 7 << 87;
  QTest::newRow("fits with both margins") << 8LL << 100 << 10 << 0 << 10 << 0LL << 600 << 7 << 0;
  QTest::newRow("one line short of fitting")
      << 9LL << 100 << 10 << 1 << 10 << 100LL << 105 << 7 << 2;
  QTest::newRow("empty file") << 0LL << 100 << 10 << 0 << 10 << 0LL << 100 << 7 << 0;
  // A window less than one line high still pages by one line.
  QTest::newRow("lower than a line") << 3LL << 5 << 10 << 5 << 1 << 70LL << 0 << 7 << 12;
  QTest::newRow("more lines than a scroll bar holds")
      << (1LL << 40) << 100 << 10 << INT_MAX << 10 << (1LL << 40) << 100 << 1 << INT_MAX;
}

void ResultsViewTest::scrollArithmetic() {
  QFETCH(qint64, lines);
  QFETCH(int, clientHeight);
  QFETCH(int, lineHeight);
  QFETCH(qint64, textWidth);
  QFETCH(int, clientWidth);
  QFETCH(int, charWidth);
  QTEST(text_view::verticalMaximum(lines, clientHeight, lineHeight), "verticalMax");
  QTEST(text_view::verticalPage(clientHeight, lineHeight), "page");
  QTEST(text_view::horizontalMaximum(textWidth, clientWidth, charWidth), "horizontalMax");
}

void ResultsViewTest::keysAndThumbsScrollInLinesAndColumns() {
  QTemporaryDir dir;
  QByteArray text;
  for (int i = 0; i < 200; ++i) text += QByteArray(150, char('a' + i % 26)) + "\r\n";
  FakeDialogs dialogs;
  CRezDlg view(dialogs, nullptr, writeFile(dir, "long.izl", text));
  QVERIFY(view.create());
  view.resize(400, 300);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  TextViewArea* area = view.area();
  QScrollBar* vertical = area->verticalScrollBar();
  QScrollBar* horizontal = area->horizontalScrollBar();
  const QSize client = area->viewport()->size();
  QCOMPARE(vertical->maximum(), 202 - client.height() / area->lineHeight());
  QCOMPARE(horizontal->maximum(),
           2 + (150 * area->charWidth() - client.width()) / area->charWidth());

  QTest::keyClick(area, Qt::Key_Down);
  QCOMPARE(area->verticalPosition(), 1);
  QTest::keyClick(area, Qt::Key_PageDown);
  QCOMPARE(area->verticalPosition(), 1 + client.height() / area->lineHeight());
  QTest::keyClick(area, Qt::Key_End);
  QCOMPARE(area->verticalPosition(), vertical->maximum());
  QTest::keyClick(area, Qt::Key_PageDown);
  QCOMPARE(area->verticalPosition(), vertical->maximum());
  QTest::keyClick(area, Qt::Key_Home);
  QCOMPARE(area->verticalPosition(), 0);
  // Left and Right move eight columns, never one.
  QTest::keyClick(area, Qt::Key_Right);
  QTest::keyClick(area, Qt::Key_Right);
  QCOMPARE(area->horizontalPosition(), 16);
  QTest::keyClick(area, Qt::Key_Left);
  QCOMPARE(area->horizontalPosition(), 8);
  QTest::keyClick(area, Qt::Key_Left);
  QTest::keyClick(area, Qt::Key_Left);
  QCOMPARE(area->horizontalPosition(), 0);

  // The vertical thumb scrolls while it is dragged, the horizontal one when it is released.
  vertical->setSliderDown(true);
  vertical->setSliderPosition(5);
  QCOMPARE(area->verticalPosition(), 5);
  vertical->setSliderDown(false);
  horizontal->setSliderDown(true);
  horizontal->setSliderPosition(5);
  QCOMPARE(area->horizontalPosition(), 0);
  horizontal->setSliderDown(false);
  QCOMPARE(area->horizontalPosition(), 5);

  // A taller window keeps the position within its smaller maximum.
  vertical->setValue(vertical->maximum());
  view.resize(400, 2000);
  QTest::qWait(0);
  QCOMPARE(area->verticalPosition(), vertical->maximum());
  QCOMPARE(vertical->maximum(), 202 - area->viewport()->height() / area->lineHeight());

  // An area less than one line high still pages by one line.
  TextViewArea low;
  low.setLines(&view.lines());
  low.resize(400, 300);
  low.show();
  low.resize(400, low.height() - low.viewport()->height() + low.lineHeight() / 2);
  QTest::qWait(0);
  QVERIFY(low.viewport()->height() < low.lineHeight());
  QTest::keyClick(&low, Qt::Key_PageDown);
  QTest::keyClick(&low, Qt::Key_PageDown);
  QCOMPARE(low.verticalPosition(), 2);
  QTest::keyClick(&low, Qt::Key_PageUp);
  QCOMPARE(low.verticalPosition(), 1);
}

void ResultsViewTest::tagsAreColoured() {
  QTemporaryDir dir;
  // Each line a run of the same character, so its band is all ink of one colour.
  const QByteArray text =
      "#PARXXXXXXXXXXXX\r\n"
      "XXXXXXXXXXXXXXXX\r\n"
      "#ANA1XXXXXXXXXXX\r\n"
      "#XYZXXXXXXXXXXXX\r\n"
      "#ANAXXXXXXXXXXXX\r\n"
      "XXXXXXXXXXXXXXXX\r\n";
  FakeDialogs dialogs;
  CRezDlg view(dialogs, nullptr, writeFile(dir, "tags.izl", text));
  QVERIFY(view.create());
  view.resize(400, 300);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  TextViewArea* area = view.area();
  const QImage image = area->viewport()->grab().toImage();
  const QList<Ink> expected = {Ink::Blue, Ink::Black, Ink::Red, Ink::Black, Ink::Red, Ink::Black};
  for (int line = 0; line < expected.size(); ++line) {
    // The first line sits one line height below the top, one character right of the edge.
    const int top = area->lineHeight() * (1 + line);
    const QRect band(area->charWidth(), top, 16 * area->charWidth(), area->lineHeight());
    int ink = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
      for (int x = band.left(); x <= band.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        // Anti-aliased edges blend the ink with white, which keeps its hue; the faintest of them
        // say nothing.
        if (std::min({pixel.red(), pixel.green(), pixel.blue()}) > 200) continue;
        const Ink seen = inkOf(pixel);
        QVERIFY2(seen == expected[line],
                 qPrintable(QString("line %1 pixel %2").arg(line).arg(pixel.name())));
        ++ink;
      }
    }
    QVERIFY2(ink > 20, qPrintable(QString("line %1 has no ink").arg(line)));
  }
  // Left of the text and above it the window is blank.
  for (int y = 0; y < area->lineHeight(); ++y) QCOMPARE(image.pixelColor(40, y), QColor(Qt::white));
}

void ResultsViewTest::linesAndClipboardText_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<qint64>("totalBytes");
  QTest::addColumn<QString>("clipboard");
  // Two lines of two and one characters: eight bytes with the terminating null.
  QTest::newRow("CR LF") << QByteArray("ab\r\nc\r\n") << QStringList{"ab", "c"} << 7LL
                         << "ab\r\nc\r\n";
  QTest::newRow("LF and no last line end")
      << QByteArray("ab\nc") << QStringList{"ab", "c"} << 7LL << "ab\r\nc\r\n";
  QTest::newRow("empty file") << QByteArray() << QStringList{} << 0LL << "";
  QTest::newRow("empty lines") << QByteArray("\r\n\nx\r\n") << QStringList{"", "", "x"} << 7LL
                               << "\r\n\r\nx\r\n";
  QTest::newRow("Windows-1250 text") << QByteArray("Veli\xe8ina \x9a\r\n") << QStringList{} << 12LL
                                     << QString::fromUtf8("Veličina š\r\n");
}

void ResultsViewTest::linesAndClipboardText() {
  QFETCH(QByteArray, file);
  QFETCH(QStringList, lines);
  QFETCH(qint64, totalBytes);
  QFETCH(QString, clipboard);
  QTemporaryDir dir;
  FakeDialogs dialogs;
  const QString path = writeFile(dir, "out.izl", file);
  CRezDlg view(dialogs, nullptr, path);
  QVERIFY(view.create());
  QCOMPARE(view.windowTitle(), path);
  if (!lines.isEmpty()) QCOMPARE(shownLines(view), lines);
  QCOMPARE(view.lines().totalBytes(), totalBytes);

  QApplication::clipboard()->setText("something else");
  view.copyToClipboard();
  QCOMPARE(QApplication::clipboard()->text(), clipboard);
  QCOMPARE(dialogs.messageTexts(), QStringList{kClipboardDone});
}

void ResultsViewTest::recordViewPastTheEndShowsEmptyLines() {
  QTemporaryDir dir;
  const QByteArray par = "#PAR V_POP=10, BR_B=08, M=5, BR_MUT=3, VRSTA=1/1\r\n";
  const QString path = writeFile(dir, "run.izl", par + "  1: x\r\n  2: y\r\n");
  FakeDialogs dialogs;

  CRezDlg record(dialogs, nullptr, path, "V_POP=10", par.size(), 4);
  QVERIFY(record.create());
  QCOMPARE(record.windowTitle(), QString("V_POP=10"));
  QCOMPARE(shownLines(record), (QStringList{"  1: x", "  2: y", "", ""}));
  record.copyToClipboard();
  QCOMPARE(QApplication::clipboard()->text(), QString("  1: x\r\n  2: y\r\n\r\n\r\n"));

  // An offset beyond the end, and a record of no lines.
  CRezDlg beyond(dialogs, nullptr, path, "t", 1 << 20, 2);
  QVERIFY(beyond.create());
  QCOMPARE(shownLines(beyond), (QStringList{"", ""}));
  CRezDlg none(dialogs, nullptr, path, "t", par.size(), 0);
  QVERIFY(none.create());
  QCOMPARE(none.lines().lineCount(), 0);
}

// The file is scanned in chunks of 1 MiB: a CR LF split between two chunks and lines longer than
// a chunk keep their lengths.
void ResultsViewTest::linesAcrossReadChunks() {
  constexpr int kChunk = 1 << 20;
  QTemporaryDir dir;
  const QByteArray text = QByteArray(kChunk - 1, 'a') + "\r\nb\r\n" + QByteArray(kChunk + 5, 'c');
  TextLines lines;
  QCOMPARE(lines.loadWholeFile(writeFile(dir, "long.izl", text).toStdString()),
           TextLines::Load::Ok);
  QCOMPARE(lines.lineCount(), 3);
  QCOMPARE(lines.length(0), kChunk - 1);
  QCOMPARE(lines.length(1), 1);
  QCOMPARE(lines.length(2), kChunk + 5);
  QCOMPARE(lines.longestLength(), kChunk + 5);
  QCOMPARE(lines.totalBytes(), qint64(kChunk - 1 + 1 + kChunk + 5 + 3 * 2));
  QCOMPARE(lines.text(0, kChunk - 3, 10), std::string("aa"));
  QCOMPARE(lines.text(1), std::string("b"));
  QCOMPARE(lines.text(2, kChunk, 100), std::string(5, 'c'));
}

void ResultsViewTest::filesThatCannotBeShown() {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  // No file name: the view does not open, and says nothing.
  CRezDlg unnamed(dialogs, nullptr, QString());
  QCOMPARE(unnamed.exec(), int(QDialog::Rejected));
  QVERIFY(dialogs.messages.empty());

  for (const QString& path : {dir.filePath("missing.izl"), dir.path()}) {
    dialogs.clear();
    CRezDlg view(dialogs, nullptr, path);
    QCOMPARE(view.exec(), int(QDialog::Rejected));
    QCOMPARE(dialogs.messageTexts(), QStringList{kViewCannotRead});
  }
}

void ResultsViewTest::fileRewrittenWhileTheViewIsOpen_data() {
  QTest::addColumn<bool>("wholeFile");
  QTest::addColumn<bool>("inPlace");  // truncated and written again, as kelmo-run does
  QTest::newRow("whole file, rewritten in place") << true << true;
  QTest::newRow("whole file, replaced by a new file") << true << false;
  QTest::newRow("record, rewritten in place") << false << true;
}

// Another program rewrites the file while the view is open (kelmo-run, or --resume, on the same
// output file): the view and "Kopiraj" keep showing what was read when the view opened.
void ResultsViewTest::fileRewrittenWhileTheViewIsOpen() {
  QFETCH(bool, wholeFile);
  QFETCH(bool, inPlace);
  QTemporaryDir dir;
  FakeDialogs dialogs;
  const QByteArray par = "#PAR V_POP=10, BR_B=8, M=5, BR_MUT=3, VRSTA=1/1\r\n";
  const QByteArray before = par + "   12: 0101 x=-0.333333, f(x)=0.711325\r\n   15: 0111\r\n";
  const QString path = writeFile(dir, "out.izl", before);
  std::unique_ptr<CRezDlg> view =
      wholeFile ? std::make_unique<CRezDlg>(dialogs, nullptr, path)
                : std::make_unique<CRezDlg>(dialogs, nullptr, path, "t", par.size(), 2);
  QVERIFY(view->create());
  const QStringList shown =
      wholeFile ? QStringList{QString::fromLatin1(par.chopped(2)),
                              "   12: 0101 x=-0.333333, f(x)=0.711325", "   15: 0111"}
                : QStringList{"   12: 0101 x=-0.333333, f(x)=0.711325", "   15: 0111"};
  QCOMPARE(shownLines(*view), shown);

  // Other lines at other places, and a shorter file.
  const QByteArray after = "#PAR V_POP=20, BR_B=16, M=10, BR_MUT=6, VRSTA=1/3\r\n 1: 1\r\n";
  if (inPlace) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(after);
  } else {
    QVERIFY(QFile::remove(path));
    writeFile(dir, "out.izl", after);
  }
  QCOMPARE(shownLines(*view), shown);
  view->copyToClipboard();
  QCOMPARE(QApplication::clipboard()->text(), shown.join("\r\n") + "\r\n");
  view->area()->resize(600, 300);
  view->area()->grab();  // painting reads the lines too
}

QTEST_MAIN(ResultsViewTest)
#include "results_view_test.moc"
