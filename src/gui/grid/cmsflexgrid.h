#pragma once

// The grid of the bounds, the data points and the analysis table: a thin layer over QTableWidget
// that offers exactly the operations and events the windows use. Rows and columns count from 0,
// there are no header rows or columns, cells are never edited in the grid itself, and positions
// are pixels inside the control.

#include <QTableWidget>

namespace kelmo {

class CMSFlexGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit CMSFlexGrid(int columns, QWidget* parent = nullptr);

  int Rows() const { return rowCount(); }
  void SetRows(int rows);
  int Cols() const { return columnCount(); }

  int Row() const;
  int Col() const;
  void SetRow(int row);
  void SetCol(int col);
  // Far corner of the selection that starts at the current cell.
  void SetRowSel(int row);
  void SetColSel(int col);

  // Text of the current cell.
  QString Text() const;
  void SetText(const QString& text);
  QString TextAt(int row, int col) const;

  // Fill colour of the current cell as red + 256 * green + 65536 * blue.
  void SetCellBackColor(long bgr);

  void SetColWidth(int col, int pixels);
  // Top edge of the row / left edge of the column inside the control.
  int RowPos(int row) const;
  int ColPos(int col) const;

 signals:
  void DblClick();
  // A key released in the grid; only keys whose press the grid received are reported, so the
  // release of a key that closed a dialog opened from the grid does not come back here.
  void KeyUp(int key, Qt::KeyboardModifiers modifiers);
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
  void SelChange();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTableWidgetItem* itemAtCurrent();
  void applySelection();

  int m_row = 0;
  int m_col = 0;
  int m_rowSel = 0;
  int m_colSel = 0;
  int m_pressedKey = 0;
};

}  // namespace kelmo

namespace kelmo {

// Width of each of the two columns of the main window's grids for a grid window `widthPixels`
// wide: floor(w * 12 * (10 / bx) / 2.25) twips, with bx the horizontal dialog base unit.
int gridColumnTwips(int widthPixels, int baseUnitX);

// Twips (1/1440 inch) to pixels at the given logical resolution, truncated.
int twipsToPixels(int twips, int dotsPerInch);

}  // namespace kelmo
