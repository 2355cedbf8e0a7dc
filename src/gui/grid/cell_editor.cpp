#include "gui/grid/cell_editor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <algorithm>

#include "core/common/number_text.h"
#include "gui/grid/cmsflexgrid.h"

namespace kelmo {

namespace {
constexpr int kMaxEditorText = 99;
}

CellEditor::CellEditor(CMSFlexGrid* grid)
    : QDialog(grid, Qt::Dialog | Qt::FramelessWindowHint), m_grid(grid) {
  setModal(true);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("10000"));
  m_edit->setMaxLength(kMaxEditorText);
  connect(m_edit, &QLineEdit::returnPressed, this, &CellEditor::accept);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_edit);
}

void CellEditor::showEvent(QShowEvent* event) {
  // Cover the current cell of the grid.
  const int row = m_grid->Row();
  const int col = m_grid->Col();
  const QPoint topLeft = m_grid->mapToGlobal(QPoint(m_grid->ColPos(col), m_grid->RowPos(row)));
  const int width = std::max(m_grid->columnWidth(col), m_edit->minimumSizeHint().width());
  const int height = std::max(m_grid->rowHeight(row), m_edit->sizeHint().height());
  setGeometry(topLeft.x(), topLeft.y(), width, height);
  QDialog::showEvent(event);
  m_edit->setFocus();
}

void CellEditor::accept() {
  const QString text = m_edit->text();
  if (text.isEmpty()) return;
  m_value = leadingDouble(text.toStdString());
  QDialog::accept();
}

}  // namespace kelmo
