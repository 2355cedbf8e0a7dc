// The bounds grid (1017) and the data-point grid (1029): filling them from the record, following
// DIM and the data-point count, and the in-place editor over the current cell.

#include "core/common/number_text.h"
#include "gui/grid/cell_editor.h"
#include "gui/grid/cmsflexgrid.h"
#include "gui/main_window/ckmdlg.h"

namespace kelmo {

namespace {

// The horizontal dialog base unit of the system font the column rule was made for.
constexpr int kDialogBaseUnitX = 8;

QString fixedText(double value) { return QString::fromStdString(formatFixed(value)); }

void setCell(CMSFlexGrid* grid, int row, int col, double value) {
  grid->SetRow(row);
  grid->SetCol(col);
  grid->SetText(fixedText(value));
}

}  // namespace

void CKmDlg::fillBoundsGrid() {
  m_boundsGrid->SetRows(m_record.DIM);
  for (int i = 0; i < m_record.DIM; ++i) {
    setCell(m_boundsGrid, i, 0, m_record.lower[static_cast<std::size_t>(i)]);
    setCell(m_boundsGrid, i, 1, m_record.upper[static_cast<std::size_t>(i)]);
  }
  m_boundsGrid->SetRow(0);
  m_boundsGrid->SetCol(0);
}

void CKmDlg::fillDataPointGrid() {
  m_dataGrid->SetRows(m_record.dataPointCount);
  for (int i = 0; i < m_record.dataPointCount; ++i) {
    const DataPoint& point = m_record.dataPoints[static_cast<std::size_t>(i)];
    setCell(m_dataGrid, i, 0, point.t);
    setCell(m_dataGrid, i, 1, point.y);
  }
  m_dataGrid->SetRow(0);
  m_dataGrid->SetCol(0);
}

// Rows that remain keep their texts; every added row shows its (zero) values.
void CKmDlg::resizeBoundsRows(int previousRows) {
  m_boundsGrid->SetRows(m_record.DIM);
  for (int i = std::max(previousRows, 0); i < m_record.DIM; ++i) {
    setCell(m_boundsGrid, i, 0, m_record.lower[static_cast<std::size_t>(i)]);
    setCell(m_boundsGrid, i, 1, m_record.upper[static_cast<std::size_t>(i)]);
  }
}

void CKmDlg::resizeDataPointRows(int previousRows) {
  m_dataGrid->SetRows(m_record.dataPointCount);
  for (int i = std::max(previousRows, 0); i < m_record.dataPointCount; ++i) {
    const DataPoint& point = m_record.dataPoints[static_cast<std::size_t>(i)];
    setCell(m_dataGrid, i, 0, point.t);
    setCell(m_dataGrid, i, 1, point.y);
  }
}

void CKmDlg::onGridOpenEditor(int grid) {
  CMSFlexGrid* target = grid == 1 ? m_boundsGrid : m_dataGrid;
  // An empty grid has no cell to edit (double-click and Enter alike).
  if (target->Rows() <= 0) return;
  m_gridBeingEdited = grid;

  CellEditor editor(target);
  if (editor.exec() != QDialog::Accepted) return;

  const int row = target->Row();
  const int col = target->Col();
  if (row < 0 || row >= target->Rows()) return;
  const double value = editor.value();
  target->SetText(fixedText(value));
  const auto index = static_cast<std::size_t>(row);
  if (grid == 1) {
    if (col == 0) m_record.lower[index] = value;
    if (col == 1) m_record.upper[index] = value;
  } else {
    if (col == 0) m_record.dataPoints[index].t = value;
    if (col == 1) m_record.dataPoints[index].y = value;
    refreshRunSettings();  // a run in progress fits its model to the new points
  }
  m_modified = true;
}

// The narrowest grid whose columns, sized by the column rule below, still show a whole bound
// such as "-1.000000" (with the cell's margins).
int CKmDlg::narrowestGridWidth(const CMSFlexGrid* grid) const {
  constexpr int kCellMargins = 10;
  const int needed = grid->fontMetrics().horizontalAdvance(fixedText(-1.0)) + kCellMargins;
  int width = 60;
  while (twipsToPixels(gridColumnTwips(width, kDialogBaseUnitX), logicalDpiX()) < needed) ++width;
  return width;
}

void CKmDlg::layoutGridColumns() {
  const int twips = gridColumnTwips(m_boundsGrid->width(), kDialogBaseUnitX);
  const int pixels = twipsToPixels(twips, logicalDpiX());
  for (CMSFlexGrid* grid : {m_boundsGrid, m_dataGrid}) {
    grid->SetColWidth(0, pixels);
    grid->SetColWidth(1, pixels);
  }
}

}  // namespace kelmo
