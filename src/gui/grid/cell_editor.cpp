#include "gui/grid/cell_editor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <string>

#include "core/common/number_text.h"
#include "gui/grid/cmsflexgrid.h"

namespace kelmo {

namespace {

constexpr int kMaxEditorText = 99;

// A Croatian desktop writes "2,5": a comma right after the leading sign and digits stands where
// the decimal point would, and is read as one. The rest of the text is read as it stands.
std::string withDecimalPoint(std::string text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i < text.size() && text[i] == ',') text[i] = '.';
  return text;
}

}  // namespace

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
  m_value = leadingDouble(withDecimalPoint(text.toStdString()));
  QDialog::accept();
}

}  // namespace kelmo
