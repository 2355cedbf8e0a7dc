// The window on a 1280 x 800 screen: it starts at the size of the work area, cannot be made
// smaller than nine tenths of it, and at both sizes every control shows its whole caption.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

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

void LayoutTest::startsAtTheWorkAreaWithItsMinimum() {
  Session s;
  QCOMPARE(s.w()->frameGeometry(), QRect(0, 0, 1280, 800));
  QCOMPARE(s.w()->minimumSize(), QSize(1152, 720));
  s.w()->resize(900, 500);
  QCOMPARE(s.w()->size(), QSize(1152, 720));
}

void LayoutTest::everyCaptionIsWhole_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("modeButton");
  QTest::newRow("starting size") << QSize(1280, 800) << 1050;
  QTest::newRow("minimum size") << QSize(1152, 720) << 1050;
  QTest::newRow("minimum size, series 2") << QSize(1152, 720) << 1051;
  QTest::newRow("minimum size, one experiment") << QSize(1152, 720) << 1049;
}

void LayoutTest::everyCaptionIsWhole() {
  QFETCH(QSize, size);
  QFETCH(int, modeButton);
  Session s;
  control<QAbstractButton>(s.w(), modeButton)->click();
  s.w()->resize(size);
  QApplication::processEvents();
  QCOMPARE(s.w()->size(), size);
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
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  QVERIFY(checked > 80);
  // For a look at the arrangement: KELMO_LAYOUT_SHOTS=<folder> saves each case as a picture.
  if (const QString folder = qEnvironmentVariable("KELMO_LAYOUT_SHOTS"); !folder.isEmpty()) {
    s.w()->grab().save(folder + "/" + QTest::currentDataTag() + ".png");
  }
}

void LayoutTest::statusPanesSitAtTheirFractions() {
  Session s;
  s.w()->resize(1200, 760);
  QApplication::processEvents();
  StatusPanes* status = s.window->statusPanes();
  const int rights[] = {120, 240, 360, 480, 660, 912};
  for (int pane = 0; pane < 6; ++pane) {
    const QLabel* label = status->pane(pane);
    const int right = label->mapTo(s.w(), QPoint(label->width(), 0)).x();
    QVERIFY2(std::abs(right - rights[pane]) <= 3, qPrintable(QString::number(right)));
  }
  // The longest texts of the time panes fit at the minimum width.
  s.w()->resize(1152, 720);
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
  // A 1280 x 800 screen for the offscreen platform.
  QTemporaryDir dir;
  const QString config = dir.filePath("screen.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(R"({"screens": [{"name": "kelmo", "x": 0, "y": 0, "width": 1280, "height": 800,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
  QApplication app(argc, argv);
  LayoutTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "layout_test.moc"
