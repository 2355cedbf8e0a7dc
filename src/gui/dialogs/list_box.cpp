#include "gui/dialogs/list_box.h"

namespace kelmo {

ListBox::ListBox(int id, QWidget* parent) : QListWidget(parent) {
  setObjectName(QString::number(id));
  setSelectionMode(QAbstractItemView::SingleSelection);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
  // No item under the pointer, or a deselection: the selection stays as it is.
  if (!index.isValid() || command.testFlag(QItemSelectionModel::Deselect) ||
      command.testFlag(QItemSelectionModel::Toggle)) {
    return QItemSelectionModel::NoUpdate;
  }
  return command;
}

}  // namespace kelmo
