/*
 * Wraps a QTableWidget with a cursor (m_row, m_col) and a selection anchor (m_rowSel, m_colSel)
 * kept in its own fields and set through SetRow-style calls. SetRowSel and SetColSel select the
 * rectangle between cursor and anchor. Text and colour calls act on the cursor cell and create its
 * item when needed. Key, click and double-click events are re-emitted as signals. The helpers at
 * the end convert pixel widths to twips and back.
 */
#include "gui/grid/cmsflexgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace kelmo {

CMSFlexGrid::CMSFlexGrid(int columns, QWidget* parent) : QTableWidget(0, columns, parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);
  setWordWrap(false);
  // A negative row or column (no current cell) leaves the stored cursor as it was, but SelChange
  // still fires.
  connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    if (row >= 0) m_row = row;
    if (col >= 0) m_col = col;
    emit SelChange();
  });
}

// Negative counts become 0. A cursor past the last row moves onto it, or to 0 when the grid is
// empty: cursor 7 with SetRows(5) gives 4.
void CMSFlexGrid::SetRows(int rows) {
  setRowCount(rows < 0 ? 0 : rows);
  if (m_row >= rowCount()) m_row = rowCount() > 0 ? rowCount() - 1 : 0;
}

int CMSFlexGrid::Row() const { return m_row; }
int CMSFlexGrid::Col() const { return m_col; }

// The anchor collapses onto the cursor. m_row is written again after setCurrentCell so the asked
// value stands, whatever the currentCellChanged handler stored.
void CMSFlexGrid::SetRow(int row) {
  m_row = row;
  m_rowSel = row;
  if (row >= 0 && row < rowCount()) setCurrentCell(row, m_col);
  m_row = row;
}

void CMSFlexGrid::SetCol(int col) {
  m_col = col;
  m_colSel = col;
  // The current cell moves only when both the stored row and the new column lie inside the grid.
  if (m_row >= 0 && m_row < rowCount() && col >= 0 && col < columnCount()) {
    setCurrentCell(m_row, col);
  }
  m_col = col;
}

void CMSFlexGrid::SetRowSel(int row) {
  m_rowSel = row;
  applySelection();
}

void CMSFlexGrid::SetColSel(int col) {
  m_colSel = col;
  applySelection();
}

// Switches to ContiguousSelection, and the mode stays after. For example, cursor (2,1) and anchor
// (5,9) in a 4-column grid select rows 2-5 and columns 1-3.
void CMSFlexGrid::applySelection() {
  if (rowCount() == 0 || columnCount() == 0) return;
  const auto clampRow = [this](int r) { return std::clamp(r, 0, rowCount() - 1); };
  const auto clampCol = [this](int c) { return std::clamp(c, 0, columnCount() - 1); };
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  clearSelection();
  setRangeSelected(QTableWidgetSelectionRange(
                       clampRow(std::min(m_row, m_rowSel)), clampCol(std::min(m_col, m_colSel)),
                       clampRow(std::max(m_row, m_rowSel)), clampCol(std::max(m_col, m_colSel))),
                   true);
}

// The item is created enabled and selectable but not editable, so SetText and SetCellBackColor
// work on empty cells too.
QTableWidgetItem* CMSFlexGrid::itemAtCurrent() {
  if (m_row < 0 || m_row >= rowCount() || m_col < 0 || m_col >= columnCount()) return nullptr;
  QTableWidgetItem* cell = item(m_row, m_col);
  if (!cell) {
    cell = new QTableWidgetItem;
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(m_row, m_col, cell);
  }
  return cell;
}

QString CMSFlexGrid::Text() const { return TextAt(m_row, m_col); }

QString CMSFlexGrid::TextAt(int row, int col) const {
  const QTableWidgetItem* cell = item(row, col);
  return cell ? cell->text() : QString();
}

void CMSFlexGrid::SetText(const QString& text) {
  if (QTableWidgetItem* cell = itemAtCurrent()) cell->setText(text);
}

// Red is in bits 0-7, green in 8-15 and blue in 16-23, so 0x0000FF gives red.
void CMSFlexGrid::SetCellBackColor(long bgr) {
  if (QTableWidgetItem* cell = itemAtCurrent()) {
    cell->setBackground(QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                               static_cast<int>((bgr >> 16) & 0xFF)));
  }
}

void CMSFlexGrid::SetColWidth(int col, int pixels) { setColumnWidth(col, pixels); }

// The cell's position in the grid's own coordinates; CellEditor maps it to global coordinates to
// cover the cell.
int CMSFlexGrid::RowPos(int row) const { return viewport()->y() + rowViewportPosition(row); }

int CMSFlexGrid::ColPos(int col) const { return viewport()->x() + columnViewportPosition(col); }

void CMSFlexGrid::keyPressEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) m_pressedKey = event->key();
  QTableWidget::keyPressEvent(event);
}

void CMSFlexGrid::keyReleaseEvent(QKeyEvent* event) {
  // KeyUp fires once, for the release of the last key pressed without auto-repeat; releases of
  // other keys emit nothing.
  if (!event->isAutoRepeat() && event->key() == m_pressedKey) {
    m_pressedKey = 0;
    emit KeyUp(event->key(), event->modifiers());
  }
  QTableWidget::keyReleaseEvent(event);
}

void CMSFlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableWidget::mouseDoubleClickEvent(event);
  emit DblClick();
}

// The signal comes after the base handler, so its current-cell change has already reached m_row
// and m_col.
void CMSFlexGrid::mousePressEvent(QMouseEvent* event) {
  QTableWidget::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  emit MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

}  // namespace kelmo

namespace kelmo {

// Example: 100 px with baseUnitX 8 gives 100*12*1.25/2.25 = 666.7, truncated to 666.
int gridColumnTwips(int widthPixels, int baseUnitX) {
  return static_cast<int>(widthPixels * 12 * (10.0 / baseUnitX) / 2.25);
}

// There are 1440 twips to an inch, and integer division truncates: 666 twips at 96 dpi gives
// 63936/1440 = 44 px.
int twipsToPixels(int twips, int dotsPerInch) { return twips * dotsPerInch / 1440; }

}  // namespace kelmo
