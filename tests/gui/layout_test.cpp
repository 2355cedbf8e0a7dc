// The window on a 1280 x 800 screen, or on the screen KELMO_TEST_SCREEN names ("1024x768"): it
// starts with its frame filling the work area, cannot be made smaller than nine tenths of it, and
// at both sizes every control shows its whole caption.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "gui/grid/cmsflexgrid.h"
#include "gui/main_window/status_panes.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

namespace {

// Inside every ancestor up to the window, so nothing of it is cut off.
bool fullyInside(const QWidget* widget) {
  for (const QWidget* ancestor = widget->parentWidget(); ancestor;
       ancestor = ancestor->parentWidget()) {
    const QRect mapped(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    if (!ancestor->rect().contains(mapped)) return false;
    if (ancestor->isWindow()) break;
  }
  return true;
}

// The caption's text fits the widget (a label's or button's size hint is what its text needs).
QString captionProblem(const QWidget* widget) {
  QSize needed;
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    if (label->text().isEmpty()) return {};
    needed = label->wordWrap() ? label->minimumSizeHint() : label->sizeHint();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    if (button->text().isEmpty()) return {};
    needed = button->sizeHint();
  } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
    needed = QSize(group->fontMetrics().horizontalAdvance(group->title()) + 16, 0);
  } else {
    return {};
  }
  if (widget->width() < needed.width() || widget->height() < needed.height()) {
    return QString("%1: %2x%3 < %4x%5")
        .arg(widget->objectName())
        .arg(widget->width())
        .arg(widget->height())
        .arg(needed.width())
        .arg(needed.height());
  }
  return {};
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void startsAtTheWorkAreaWithItsMinimum();
  void everyCaptionIsWhole_data();
  void everyCaptionIsWhole();
  void statusPanesSitAtTheirFractions();
};

QSize screenSize() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
QSize minimumWindowSize() {
  return {static_cast<int>(0.9 * screenSize().width()),
          static_cast<int>(0.9 * screenSize().height())};
}

// Maximised, the window manager fits the frame, title bar included, to the work area; restored,
// the window still keeps its frame inside the work area.
void LayoutTest::startsAtTheWorkAreaWithItsMinimum() {
  Session s;
  QApplication::processEvents();
  const QRect area(QPoint(0, 0), screenSize());
  QVERIFY(s.w()->isMaximized());
  QCOMPARE(s.w()->frameGeometry(), area);
  QCOMPARE(s.w()->minimumSize(), minimumWindowSize());
  s.w()->showNormal();
  QTRY_VERIFY2(area.contains(s.w()->frameGeometry()),
               qPrintable(QString("%1,%2 %3x%4")
                              .arg(s.w()->frameGeometry().x())
                              .arg(s.w()->frameGeometry().y())
                              .arg(s.w()->frameGeometry().width())
                              .arg(s.w()->frameGeometry().height())));
  s.w()->resize(600, 400);
  QCOMPARE(s.w()->size(), minimumWindowSize());
}

void LayoutTest::everyCaptionIsWhole_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("modeButton");
  QTest::newRow("starting size") << QSize() << 1050;
  QTest::newRow("minimum size") << minimumWindowSize() << 1050;
  QTest::newRow("minimum size, series 2") << minimumWindowSize() << 1051;
  QTest::newRow("minimum size, one experiment") << minimumWindowSize() << 1049;
}

void LayoutTest::everyCaptionIsWhole() {
  QFETCH(QSize, size);
  QFETCH(int, modeButton);
  Session s;
  control<QAbstractButton>(s.w(), modeButton)->click();
  if (size.isValid()) {
    s.w()->showNormal();
    s.w()->resize(size);
  }
  QApplication::processEvents();
  if (size.isValid()) QCOMPARE(s.w()->size(), size);
  QStringList problems;
  int checked = 0;
  for (QWidget* widget : s.w()->findChildren<QWidget*>()) {
    bool isId = false;
    widget->objectName().toInt(&isId);
    if (!isId || !widget->isVisibleTo(s.w())) continue;
    ++checked;
    if (!fullyInside(widget)) problems << widget->objectName() + " is cut off";
    const QString caption = captionProblem(widget);
    if (!caption.isEmpty()) problems << caption;
  }
  // For a look at the arrangement: KELMO_LAYOUT_SHOTS=<folder> saves each case as a picture.
  if (const QString folder = qEnvironmentVariable("KELMO_LAYOUT_SHOTS"); !folder.isEmpty()) {
    s.w()->grab().save(QString("%1/%2x%3 %4.png")
                           .arg(folder)
                           .arg(screenSize().width())
                           .arg(screenSize().height())
                           .arg(QTest::currentDataTag()));
  }
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  QVERIFY(checked > 80);
  // The bounds of the default experiment show whole in their columns.
  const auto* bounds = control<CMSFlexGrid>(s.w(), 1017);
  for (int col = 0; col < 2; ++col) {
    const int needed = bounds->fontMetrics().horizontalAdvance(bounds->TextAt(0, col)) + 6;
    QVERIFY2(bounds->columnWidth(col) >= needed,
             qPrintable(
                 QString("column %1: %2 < %3").arg(col).arg(bounds->columnWidth(col)).arg(needed)));
  }
}

void LayoutTest::statusPanesSitAtTheirFractions() {
  Session s;
  s.w()->showNormal();
  StatusPanes* status = s.window->statusPanes();
  if (screenSize() == QSize(1280, 800)) {
    s.w()->resize(1200, 760);
    QApplication::processEvents();
    const int rights[] = {120, 240, 360, 480, 660, 912};
    for (int pane = 0; pane < 6; ++pane) {
      const QLabel* label = status->pane(pane);
      const int right = label->mapTo(s.w(), QPoint(label->width(), 0)).x();
      QVERIFY2(std::abs(right - rights[pane]) <= 3, qPrintable(QString::number(right)));
    }
  }
  // The longest texts of the time panes fit at the minimum width.
  s.w()->resize(minimumWindowSize());
  QApplication::processEvents();
  status->setPaneText(5, "Vrsta: 00 h 00 min 00 sec (100 %)");
  status->setPaneText(6, "Ukupno: 00 h 00 min 00 sec (100 %)");
  status->setPaneText(4, "Broj evaluacija = 1234567");
  for (int pane = 4; pane < 7; ++pane) {
    const QLabel* label = status->pane(pane);
    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
  }
}

int main(int argc, char** argv) {
  // A 1280 x 800 screen for the offscreen platform, unless KELMO_TEST_SCREEN names another.
  int width = 1280;
  int height = 800;
  const QStringList named = qEnvironmentVariable("KELMO_TEST_SCREEN").split('x');
  if (named.size() == 2) {
    width = named[0].toInt();
    height = named[1].toInt();
  }
  QTemporaryDir dir;
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(QString(R"({"screens": [{"name": "kelmo", "x": 0, "y": 0, "width": %1, "height": %2,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(width)
                 .arg(height)
                 .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
  QApplication app(argc, argv);
  LayoutTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "layout_test.moc"
