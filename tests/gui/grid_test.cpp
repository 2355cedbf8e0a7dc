// The bounds and data-point grids of the main window and their in-place cell editor.

#include <QLineEdit>

#include "gui/grid/cell_editor.h"
#include "gui/grid/cmsflexgrid.h"
#include "support/window_driver.h"

using namespace kelmo;
using namespace kelmo::test;

namespace {

// Opens the editor on (row, col) of the grid with a double-click or Enter, and lets `answer`
// work the editor.
void editCell(CMSFlexGrid* grid, int row, int col, bool withEnter,
              std::function<void(QLineEdit*)> answer) {
  // Making (row, col) current comes first: the Enter path carries no position, so the key acts on
  // whichever cell is current.
  grid->SetRow(row);
  grid->SetCol(col);
  // The handler is armed before the key or double-click that opens the editor, so it is already
  // waiting when the modal editor appears; it receives that modal top-level widget.
  onNextModal([answer](QWidget* modal) {
    auto* editor = qobject_cast<CellEditor*>(modal);
    // On failure QVERIFY returns only from this lambda, so the test is marked failed and `answer`
    // never runs.
    QVERIFY(editor);
    answer(editor->edit());
  });
  if (withEnter) {
    QTest::keyClick(grid, Qt::Key_Return);
  } else {
    // visualItemRect is in viewport coordinates, which is why the double-click goes to viewport()
    // rather than to the grid itself.
    const QRect cell = grid->visualItemRect(grid->item(row, col));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }
}

// setText puts the whole text in at once rather than typing it key by key; the single key then
// accepts or cancels what is there.
void typeAndPress(QLineEdit* edit, const QString& text, Qt::Key key) {
  edit->setText(text);
  QTest::keyClick(edit, key);
}

}  // namespace

class GridTest : public QObject {
  Q_OBJECT

 private slots:
  void editedValueGoesToCellAndRecord_data();
  void editedValueGoesToCellAndRecord();
  void releaseOfTheClosingKeyDoesNotReopen();
  void emptyTextKeepsTheEditorOpenAndEscapeCancels();
  void editorCoversTheCurrentCell();
  void emptyDataPointGridOpensNoEditor();
  void dataPointsAreEditedInTheirOwnArrays();
  void gridRowsFollowDimensionAndPointCount();
};

// Each row gives the text typed into row 0 of the bounds grid, the six-decimal text the cell must
// then show, and the value the record must hold.
void GridTest::editedValueGoesToCellAndRecord_data() {
  QTest::addColumn<bool>("withEnter");
  QTest::addColumn<int>("col");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<double>("stored");
  QTest::newRow("upper bound, Enter") << true << 1 << "2.5"
                                      << "2.500000" << 2.5;
  // Reading stops at the first character that cannot continue a number: "-3e-1" gives -0.3 and
  // "xyz" is dropped. Column 0 is the lower bound.
  QTest::newRow("lower bound, double-click") << false << 0 << "-3e-1xyz"
                                             << "-0.300000" << -0.3;
  // Text with no leading number is accepted as 0.0 and shown as such, not refused.
  QTest::newRow("not a number stores 0.0") << true << 1 << "abc"
                                           << "0.000000" << 0.0;
  // A decimal comma where the point would stand is the point; elsewhere it ends the number.
  QTest::newRow("decimal comma") << true << 1 << "2,5"
                                 << "2.500000" << 2.5;
  // Leading space skipped, comma read as the point: -0,75 is -0.75, and e1 makes it -7.5.
  QTest::newRow("decimal comma, sign and exponent") << false << 0 << " -0,75e1"
                                                    << "-7.500000" << -7.5;
  // A point already came first, so the comma ends the number at 1.5 and ",25" is ignored.
  QTest::newRow("comma after the decimal point") << true << 1 << "1.5,25"
                                                 << "1.500000" << 1.5;
}

void GridTest::editedValueGoesToCellAndRecord() {
  QFETCH(bool, withEnter);
  QFETCH(int, col);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  QFETCH(double, stored);
  Session s;
  // 1017 is the object name of the bounds grid; row 0 is the only variable of the default
  // experiment.
  auto* bounds = control<CMSFlexGrid>(s.w(), 1017);
  editCell(bounds, 0, col, withEnter,
           [typed](QLineEdit* edit) { typeAndPress(edit, typed, Qt::Key_Return); });
  QCOMPARE(bounds->TextAt(0, col), shown);
  const Experiment& e = s.window->experiment();
  // Column 0 writes lower[0] and column 1 writes upper[0].
  QCOMPARE(col == 0 ? e.lower[0] : e.upper[0], stored);
  // The other bound must keep its default (-1 below, 1 above), so an edit never reaches the
  // neighbouring column.
  QCOMPARE(col == 0 ? e.upper[0] : e.lower[0], col == 0 ? 1.0 : -1.0);
  // Every row stores a value that differs from the default, so each accepted edit has to mark the
  // project modified.
  QVERIFY(s.window->isModified());
}

// The editor closes on the press of Enter; the release then reaches the grid, which must not
// take it for a new Enter.
void GridTest::releaseOfTheClosingKeyDoesNotReopen() {
  Session s;
  auto* bounds = control<CMSFlexGrid>(s.w(), 1017);
  editCell(bounds, 0, 0, true, [](QLineEdit* edit) { typeAndPress(edit, "3", Qt::Key_Return); });
  // The watch is armed only after the first editor has closed, so any modal it sees was opened by
  // the key release.
  bool reopened = false;
  QTimer* watch = onNextModal([&reopened](QWidget* modal) {
    reopened = true;
    // If the editor does reopen, Escape closes it so the test records the failure instead of
    // hanging on the modal.
    QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
  });
  // Only a release is sent, with no press, standing for the release of the Enter key that closed
  // the editor.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(bounds, &release);
  // The 50 ms wait lets any queued reaction to the release run while the watch is still armed.
  QTest::qWait(50);
  // Deleting the timer disarms the watch, so a later modal cannot set `reopened`.
  delete watch;
  QVERIFY(!reopened);
  QCOMPARE(bounds->TextAt(0, 0), QString("3.000000"));
}

void GridTest::emptyTextKeepsTheEditorOpenAndEscapeCancels() {
  Session s;
  auto* bounds = control<CMSFlexGrid>(s.w(), 1017);
  bool stayedOpen = false;
  editCell(bounds, 0, 1, true, [&stayedOpen](QLineEdit* edit) {
    typeAndPress(edit, "", Qt::Key_Return);
    // This is read inside the handler, right after the empty Enter, while the editor would still
    // be on screen if it stayed open.
    stayedOpen = edit->window()->isVisible();
    // Escape after "7" must throw the typed text away: the cell, the record and the modified flag
    // all stay as they were.
    typeAndPress(edit, "7", Qt::Key_Escape);
  });
  QVERIFY(stayedOpen);
  QCOMPARE(bounds->TextAt(0, 1), QString("1.000000"));
  QCOMPARE(s.window->experiment().upper[0], 1.0);
  QVERIFY(!s.window->isModified());
}

void GridTest::editorCoversTheCurrentCell() {
  Session s;
  auto* bounds = control<CMSFlexGrid>(s.w(), 1017);
  QRect editorRect;
  editCell(bounds, 0, 1, false, [&editorRect](QLineEdit* edit) {
    // geometry() of the top-level editor window is in global coordinates.
    editorRect = edit->window()->geometry();
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  const QRect cell = bounds->visualItemRect(bounds->item(0, 1));
  // The cell centre is mapped from the viewport to global coordinates so it can be compared with
  // the editor rectangle.
  const QPoint cellCentre = bounds->viewport()->mapToGlobal(cell.center());
  QVERIFY2(editorRect.contains(cellCentre), "the editor is not over the cell");
}

void GridTest::emptyDataPointGridOpensNoEditor() {
  Session s;
  // With function number 20 the data-point grid is reached but still has no rows, since the point
  // count stays at its default of 0.
  typeAndLeave(s.w(), 1025, "20");
  auto* points = control<CMSFlexGrid>(s.w(), 1029);
  QCOMPARE(points->Rows(), 0);
  // Both a double-click and Enter on an empty grid must open nothing, so no modal widget may be
  // active afterwards.
  QTest::mouseDClick(points->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::keyClick(points, Qt::Key_Return);
  QVERIFY(!QApplication::activeModalWidget());
  // Changing the function number may mark the project modified; what matters is that the point
  // count is still zero.
  QVERIFY(!s.window->isModified() || s.window->experiment().dataPointCount == 0);
}

void GridTest::dataPointsAreEditedInTheirOwnArrays() {
  Session s;
  typeAndLeave(s.w(), 1025, "21");
  // A point count of 2 gives the data-point grid two rows.
  typeAndLeave(s.w(), 1028, "2");
  auto* points = control<CMSFlexGrid>(s.w(), 1029);
  editCell(points, 1, 0, true, [](QLineEdit* edit) { typeAndPress(edit, "4", Qt::Key_Return); });
  // Key_Enter is the keypad Enter; it must accept the edit just as Return does.
  editCell(points, 1, 1, false,
           [](QLineEdit* edit) { typeAndPress(edit, "-8,25", Qt::Key_Enter); });
  QCOMPARE(points->TextAt(1, 0), QString("4.000000"));
  QCOMPARE(points->TextAt(1, 1), QString("-8.250000"));
  // Column 0 and column 1 of row 1 both land in dataPoints[1], as its two fields.
  QCOMPARE(s.window->experiment().dataPoints[1], (DataPoint{4.0, -8.25}));
  // The untouched row stays at zeros, and the bounds are not written by point edits.
  QCOMPARE(s.window->experiment().dataPoints[0], (DataPoint{0.0, 0.0}));
  QCOMPARE(s.window->experiment().lower[0], -1.0);
}

void GridTest::gridRowsFollowDimensionAndPointCount() {
  Session s;
  typeAndLeave(s.w(), 1025, "21");
  typeAndLeave(s.w(), 1013, "3");
  auto* bounds = control<CMSFlexGrid>(s.w(), 1017);
  // Row 2 only exists after the dimension has become 3; its lower bound is set to 5.
  editCell(bounds, 2, 0, true, [](QLineEdit* edit) { typeAndPress(edit, "5", Qt::Key_Return); });
  typeAndLeave(s.w(), 1013, "2");
  // Lowering the dimension to 2 drops the third bound row.
  QCOMPARE(bounds->Rows(), 2);
  typeAndLeave(s.w(), 1013, "3");
  // The row that came back is a new row: zeros, in the grid and in the record.
  QCOMPARE(bounds->TextAt(2, 0), QString("0.000000"));
  // The 5 typed before is not brought back, in the record as well as in the grid.
  QCOMPARE(s.window->experiment().lower[2], 0.0);
  // Row 0 keeps its default through both resizes.
  QCOMPARE(bounds->TextAt(0, 0), QString("-1.000000"));

  typeAndLeave(s.w(), 1028, "3");
  // The data-point grid has one row per point, and a count of 0 leaves it with no rows.
  QCOMPARE(control<CMSFlexGrid>(s.w(), 1029)->Rows(), 3);
  typeAndLeave(s.w(), 1028, "0");
  QCOMPARE(control<CMSFlexGrid>(s.w(), 1029)->Rows(), 0);
}

QTEST_MAIN(GridTest)
#include "grid_test.moc"
